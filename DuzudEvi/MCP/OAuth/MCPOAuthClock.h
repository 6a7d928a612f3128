#pragma once

#include "Foundation/Date.h"

#include <functional>

namespace duzudevi {

// Where the OAuth code reads the present moment: token lifetimes count from
// it. Tests hand in a clock they move by hand.
using MCPOAuthClock = std::function<Date()>;

} // namespace duzudevi
