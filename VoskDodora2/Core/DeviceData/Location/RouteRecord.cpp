/*
 * Writes a route as JSON in whole minutes and meters, with the optional members added after the
 * travel time.
 */
#include "Core/DeviceData/Location/RouteRecord.h"

#include <cmath>

namespace vosk {

namespace {

// std::llround rounds halves away from zero, as the answers promise.
qint64 whole(double value)
{
    return std::llround(value);
}

duzudevi::Json textList(const QStringList& texts)
{
    duzudevi::Json list = duzudevi::Json::array();
    for (const QString& text : texts)
        list.push_back(text);
    return list;
}

} // namespace

duzudevi::Json RouteRecord::toJson() const
{
    // The division is done on doubles and rounded once: 90 seconds are 1.5 minutes and read 2,
    // while 29 seconds read 0.
    duzudevi::Json object = {{"travel_time_minutes", whole(travelTime / 60)}};
    if (name)
        object["name"] = *name;
    // A distance of 0 is still written.
    if (distance)
        object["distance_meters"] = whole(*distance);
    if (!advisories.isEmpty())
        object["advisories"] = textList(advisories);
    if (hasTolls)
        object["has_tolls"] = true;
    if (!steps.isEmpty())
        object["steps"] = textList(steps);
    return object;
}

} // namespace vosk
