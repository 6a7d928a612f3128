/*
 * Writes the JSON members that photo and video records have in common, leaving out what is unknown
 * or merely false.
 */
#include "Core/DeviceData/Photos/PhotoRecordJson.h"

namespace vosk::PhotoRecordJson {

duzudevi::JSONValue::Object write(const Shared& record, const DeviceDates& dates)
{
    duzudevi::JSONValue::Object object;
    object.emplace(QStringLiteral("id"), record.id);
    if (record.created) {
        // The pattern ends in the zone's offset, so the text names one instant on its own, as in
        // 2024-05-03T14:07:09+02:00.
        const DeviceDateFormatter formatter = dates.formatter(QStringLiteral("yyyy-MM-dd'T'HH:mm:ssXXXXX"));
        object.emplace(QStringLiteral("taken"), formatter.string(*record.created));
    }
    object.emplace(QStringLiteral("width"), record.width);
    object.emplace(QStringLiteral("height"), record.height);
    if (record.isFavorite)
        object.emplace(QStringLiteral("favorite"), true);
    // A latitude without a longitude is no place, so the two are written together or not at all.
    if (record.latitude && record.longitude) {
        object.emplace(QStringLiteral("latitude"), *record.latitude);
        object.emplace(QStringLiteral("longitude"), *record.longitude);
    }
    return object;
}

} // namespace vosk::PhotoRecordJson
