#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>

namespace radureriredad {

// Seconds as the sleeps take them: a negative count is none, and a count is
// rounded up to whole milliseconds so a short wait never becomes no wait.
inline std::chrono::milliseconds sleepDuration(double seconds)
{
    return std::chrono::milliseconds(static_cast<long long>(std::ceil(std::max(seconds, 0.0) * 1000.0)));
}

} // namespace radureriredad
