#include "Core/DeviceData/Photos/PhotoRecordJson.h"

#include "Core/DeviceData/Photos/SecondsText.h"

namespace vosk {

namespace {

using duzudevi::JSONValue;

const QString takenPattern = QStringLiteral("yyyy-MM-dd'T'HH:mm:ssXXXXX");

// The members a photo and a video share.
JSONValue::Object mediaJson(const QString& id, const std::optional<duzudevi::Date>& created, int width, int height,
                            bool isFavorite, const std::optional<double>& latitude,
                            const std::optional<double>& longitude, const DeviceDates& dates)
{
    JSONValue::Object object{{QStringLiteral("id"), id},
                             {QStringLiteral("width"), width},
                             {QStringLiteral("height"), height}};
    if (created)
        object.emplace(QStringLiteral("taken"), dates.formatter(takenPattern).string(*created));
    if (isFavorite)
        object.emplace(QStringLiteral("favorite"), true);
    if (latitude && longitude) {
        object.emplace(QStringLiteral("latitude"), *latitude);
        object.emplace(QStringLiteral("longitude"), *longitude);
    }
    return object;
}

} // namespace

JSONValue::Object photoRecordJson(const PhotoRecord& record, const DeviceDates& dates, std::optional<int> number,
                                  bool notShown)
{
    JSONValue::Object object = mediaJson(record.id, record.created, record.width, record.height, record.isFavorite,
                                         record.latitude, record.longitude, dates);
    if (number)
        object.emplace(QStringLiteral("number"), *number);
    if (notShown)
        object.emplace(QStringLiteral("not_shown"), true);
    return object;
}

JSONValue::Object videoRecordJson(const VideoRecord& record, const DeviceDates& dates)
{
    JSONValue::Object object = mediaJson(record.id, record.created, record.width, record.height, record.isFavorite,
                                         record.latitude, record.longitude, dates);
    object.emplace(QStringLiteral("duration_seconds"), roundedToHundredths(record.duration));
    return object;
}

} // namespace vosk
