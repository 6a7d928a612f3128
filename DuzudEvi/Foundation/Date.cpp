/*
 * Converts between Date's Unix seconds and the times of Qt and the system clock.
 */
#include "Foundation/Date.h"

#include <chrono>
#include <cmath>

namespace duzudevi {

Date Date::fromDateTime(const QDateTime& dateTime)
{
    return fromUnixSeconds(double(dateTime.toMSecsSinceEpoch()) / 1000.0);
}

Date Date::now()
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    return fromUnixSeconds(double(sinceEpoch.count()) / 1e6);
}

QDateTime Date::toDateTime() const
{
    // Rounds to the nearest millisecond, as a cast alone would cut off: 1.2346 s becomes 1235 ms,
    // not 1234.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(unixSeconds() * 1000.0)), Qt::UTC);
}

} // namespace duzudevi
