#include "Views/Animation/AmbientSchedule.h"

#include <cmath>

namespace vosk {

using duzudevi::Date;

std::int64_t AmbientSchedule::tickAtOrBefore(Date moment)
{
    const double seconds = moment.secondsSinceReference();
    auto tick = static_cast<std::int64_t>(std::floor(seconds / interval));
    // The division may land a hair off a grid point; the grid point's own
    // date decides which side the moment lies on.
    if (dateOfTick(tick) > moment)
        --tick;
    else if (dateOfTick(tick + 1) <= moment)
        ++tick;
    return tick;
}

Date AmbientSchedule::dateOfTick(std::int64_t tick)
{
    return Date::fromSecondsSinceReference(static_cast<double>(tick) * interval);
}

AmbientSchedule::Entries::Entries(Date start, bool isPaused)
    : m_start(start), m_isPaused(isPaused), m_tick(isPaused ? 0 : tickAtOrBefore(start))
{
}

std::optional<Date> AmbientSchedule::Entries::next()
{
    if (m_isPaused) {
        if (m_gaveStart)
            return std::nullopt;
        m_gaveStart = true;
        return m_start;
    }
    return dateOfTick(m_tick++);
}

} // namespace vosk
