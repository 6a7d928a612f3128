/*
 * Works out when a refill's notification is posted without keeping any state: deliveryDate keeps
 * the refill or moves it to a morning, and fireTime adds an offset that depends on day and seed.
 */
#include "Core/Notifications/AllowanceResetTiming.h"

#include <algorithm>
#include <cmath>

namespace vosk::AllowanceResetTiming {

namespace {

constexpr int windowOpensAt = 8 * 60;
constexpr int windowClosesAt = 22 * 60;
const QTime morning(9, 0);
// The offset is added after the window check, so a refill at 22:00:00 can be posted as late as
// 22:59:59.
constexpr quint64 jitterRange = 3600;

} // namespace

QDateTime nextResetDate(const QDateTime& after)
{
    const QDateTime utc = after.toUTC();
    return QDateTime(utc.date().addDays(1), QTime(0, 0), QTimeZone::utc());
}

QDateTime deliveryDate(const QDateTime& refill, const QTimeZone& zone)
{
    const QDateTime local = refill.toTimeZone(zone);
    const int minutes = local.time().hour() * 60 + local.time().minute();
    if (minutes >= windowOpensAt && minutes <= windowClosesAt)
        return refill;
    // 03:00 waits for 09:00 the same day, 23:30 for 09:00 the next.
    const QDate day = local.time() < morning ? local.date() : local.date().addDays(1);
    const QDateTime delivery(day, morning, zone);
    // If the zone has no valid 09:00 that day, the refill moment itself is used.
    return delivery.isValid() ? delivery.toUTC() : refill;
}

qint64 dayNumber(const QDateTime& refill)
{
    // Rounds to the nearest midnight, so a refill at 23:59:58 UTC counts for the day about to
    // begin.
    return std::llround(double(refill.toMSecsSinceEpoch()) / 1000.0 / 86400.0);
}

std::chrono::seconds jitter(const QDateTime& refill, quint64 seed)
{
    // SplitMix64's output for the state seed + day × its increment.
    const quint64 day = quint64(dayNumber(refill));
    quint64 z = seed + (day + 1) * 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z = z ^ (z >> 31);
    return std::chrono::seconds(z % jitterRange);
}

QDateTime fireTime(const QDateTime& refill, const QTimeZone& zone, quint64 seed)
{
    return deliveryDate(refill, zone).addSecs(jitter(refill, seed).count());
}

std::chrono::milliseconds triggerInterval(const QDateTime& fireTime, const QDateTime& now)
{
    // A fire time already past gives a negative interval, which becomes one second.
    return std::max(std::chrono::milliseconds(now.msecsTo(fireTime)), std::chrono::milliseconds(1000));
}

} // namespace vosk::AllowanceResetTiming
