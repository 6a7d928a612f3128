#pragma once

#include <chrono>

namespace tests {

// How long a shell test waits before it calls a wait a hang. Only a hang
// trips it, never a slow, loaded machine: tests do not measure speed.
inline constexpr std::chrono::minutes hangGuard{2};

} // namespace tests
