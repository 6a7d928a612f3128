/*
 * Reads CLOCK_BOOTTIME as one count: 2 s and 5 ns give 2000000005 ns.
 */
#include "Foundation/BootClock.h"

#include <ctime>

namespace duzudevi::BootClock {

std::chrono::nanoseconds now()
{
    timespec reading{};
    clock_gettime(CLOCK_BOOTTIME, &reading);
    return std::chrono::seconds(reading.tv_sec) + std::chrono::nanoseconds(reading.tv_nsec);
}

} // namespace duzudevi::BootClock
