#include "Foundation/Deadline.h"

#include <algorithm>
#include <ctime>

namespace duzudevi {

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds longestDuration = std::chrono::hours(24 * 365 * 100);

// CLOCK_BOOTTIME: monotonic, and it counts time spent suspended.
std::chrono::nanoseconds bootTime()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

Deadline::Deadline(std::chrono::nanoseconds bootTime)
    : m_bootTime(bootTime)
{
}

Deadline Deadline::after(std::chrono::milliseconds duration)
{
    return Deadline(bootTime() + std::clamp(duration, 0ms, longestDuration));
}

bool Deadline::hasPassed() const
{
    return bootTime() >= m_bootTime;
}

std::chrono::milliseconds Deadline::remaining() const
{
    const std::chrono::nanoseconds left = m_bootTime - bootTime();
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(left), 0ms);
}

} // namespace duzudevi
