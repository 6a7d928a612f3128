#pragma once

#include <chrono>
#include <functional>

// The boot clock: monotonic, and it counts time spent suspended, so ages
// measured on it hold when the wall clock is set back or the machine sleeps.
namespace duzudevi::BootClock {

// Time since boot.
std::chrono::nanoseconds now();

// A reading of the boot clock; tests pass one they move by hand.
using Source = std::function<std::chrono::nanoseconds()>;

} // namespace duzudevi::BootClock
