/*
 * Fixes a wait as a point on the boot clock, then compares it with a new reading at each question.
 */
#include "Foundation/Deadline.h"

#include "Foundation/BootClock.h"

#include <algorithm>

namespace duzudevi {

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds longestDuration = std::chrono::hours(24 * 365 * 100);

} // namespace

Deadline::Deadline(std::chrono::nanoseconds bootTime)
    : m_bootTime(bootTime)
{
}

Deadline Deadline::after(std::chrono::milliseconds duration)
{
    // Clamping comes before the sum, so a negative duration has passed at once.
    return Deadline(BootClock::now() + std::clamp(duration, 0ms, longestDuration));
}

bool Deadline::hasPassed() const
{
    return BootClock::now() >= m_bootTime;
}

std::chrono::milliseconds Deadline::remaining() const
{
    const std::chrono::nanoseconds left = m_bootTime - BootClock::now();
    // With 0.2 ms left this gives 1 ms, not an early zero.
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(left), 0ms);
}

} // namespace duzudevi
