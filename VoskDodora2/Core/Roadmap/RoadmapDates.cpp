/*
 * Reads and writes one date in either of the two forms a roadmap can have, chosen by the caller.
 */
#include "Core/Roadmap/RoadmapDates.h"

#include "Foundation/InternetDateTime.h"
#include "Json/JsonReader.h"

#include <QTimeZone>

#include <cmath>

namespace vosk {

duzudevi::Date readRoadmapDate(const duzudevi::JsonValueReader& value, RoadmapDates dates)
{
    if (dates == RoadmapDates::secondsSinceReference)
        return value.asDate();
    const std::optional<QDateTime> moment = duzudevi::parseInternetDateTime(value.asString());
    // The dereference below relies on this call leaving the function by an exception.
    if (!moment)
        value.fail(QStringLiteral("expected an ISO 8601 date"));
    return duzudevi::Date::fromDateTime(*moment);
}

duzudevi::Json roadmapDateJson(duzudevi::Date date, RoadmapDates dates)
{
    if (dates == RoadmapDates::secondsSinceReference)
        return date.secondsSinceReference();
    // Whole seconds: the form the file's readers accept.
    const auto seconds = qint64(std::floor(date.unixSeconds()));
    // The quoted Z is plain text, true only because the time is built in UTC.
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

} // namespace vosk
