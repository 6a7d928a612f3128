#pragma once

#include <chrono>

namespace shelltests {

// How long a shell test waits before it calls a wait a hang, as the test
// helpers' runTask and waitUntil do by default. Only a hang trips it, never
// a slow, loaded machine: tests do not measure speed.
inline constexpr std::chrono::minutes hangGuard{2};
// The same for Qt's waits, which count milliseconds in an int.
inline constexpr int hangGuardMilliseconds = int(std::chrono::milliseconds(hangGuard).count());

} // namespace shelltests
