#include "Core/Publishing/PublishVersionRequests.h"
