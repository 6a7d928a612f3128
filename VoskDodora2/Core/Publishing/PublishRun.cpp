#include "Core/Publishing/PublishRun.h"
