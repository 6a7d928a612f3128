#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <chrono>

namespace vosk::AllowanceResetTiming {

// The next 00:00 UTC after the moment; a moment at midnight gives the next one.
QDateTime nextResetDate(const QDateTime& after);
// The refill itself when it falls between 08:00 and 22:00 in the zone (both
// ends included, seconds ignored), else the next 09:00 there: nobody is
// woken by a full bottle.
QDateTime deliveryDate(const QDateTime& refill, const QTimeZone& zone);
// The refill's day: whole days since 1970 for a refill at 00:00 UTC.
qint64 dayNumber(const QDateTime& refill);
// This installation's offset for the refill's day, 0 to 3599 seconds, so that
// not every installation posts in the same second.
std::chrono::seconds jitter(const QDateTime& refill, quint64 seed);
// When the notification of the refill is posted.
QDateTime fireTime(const QDateTime& refill, const QTimeZone& zone, quint64 seed);
// How long until the fire time, at least one second.
std::chrono::milliseconds triggerInterval(const QDateTime& fireTime, const QDateTime& now);

} // namespace vosk::AllowanceResetTiming
