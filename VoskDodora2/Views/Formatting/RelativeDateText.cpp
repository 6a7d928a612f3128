#include "Views/Formatting/RelativeDateText.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vosk::RelativeDateText {

namespace {

struct Unit {
    qint64 seconds;
    const char* one;
    const char* many;
    // The word for exactly one unit back and ahead; null where the count is said.
    const char* lastOne;
    const char* nextOne;
};

// Largest first.
constexpr std::array<Unit, 7> units{{
    {365 * 86400, "year", "years", "last year", "next year"},
    {30 * 86400, "month", "months", "last month", "next month"},
    {7 * 86400, "week", "weeks", "last week", "next week"},
    {86400, "day", "days", "yesterday", "tomorrow"},
    {3600, "hour", "hours", nullptr, nullptr},
    {60, "minute", "minutes", nullptr, nullptr},
    {1, "second", "seconds", nullptr, nullptr},
}};

// Whole seconds from the date to now; positive for a date in the past.
qint64 wholeSecondsAgo(duzudevi::Date date, duzudevi::Date now)
{
    const double seconds = now.secondsSince(date);
    if (!std::isfinite(seconds))
        return 0;
    // Far beyond any date a commit can carry; keeps the cast defined.
    return static_cast<qint64>(std::clamp(std::trunc(seconds), -1e15, 1e15));
}

QString counted(qint64 count, const Unit& unit)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? unit.one : unit.many));
}

} // namespace

QString named(duzudevi::Date date, duzudevi::Date now)
{
    const qint64 secondsAgo = wholeSecondsAgo(date, now);
    const bool isPast = secondsAgo > 0;
    const qint64 distance = isPast ? secondsAgo : -secondsAgo;
    for (const Unit& unit : units) {
        const qint64 count = distance / unit.seconds;
        if (count == 0)
            continue;
        if (count == 1 && unit.lastOne)
            return QLatin1String(isPast ? unit.lastOne : unit.nextOne);
        return isPast ? counted(count, unit) + QStringLiteral(" ago") : QStringLiteral("in ") + counted(count, unit);
    }
    return QStringLiteral("now");
}

} // namespace vosk::RelativeDateText
