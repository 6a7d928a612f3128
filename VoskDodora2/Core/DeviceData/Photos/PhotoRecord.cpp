/*
 * Copies a library asset's reportable fields into a PhotoRecord and writes it as JSON, leaving the
 * members shared with videos to PhotoRecordJson.
 */
#include "Core/DeviceData/Photos/PhotoRecord.h"

#include "Core/DeviceData/Photos/PhotoRecordJson.h"

namespace vosk {

PhotoRecord PhotoRecord::fromAsset(const PhotoAsset& asset)
{
    // The values fill the members by position, so their order must follow the declaration; width
    // and height would swap without a compile error.
    return {asset.id, asset.created, asset.width, asset.height, asset.isFavorite, asset.latitude, asset.longitude};
}

duzudevi::JSONValue::Object PhotoRecord::json(const DeviceDates& dates, std::optional<int> number, bool notShown) const
{
    duzudevi::JSONValue::Object object
        = PhotoRecordJson::write({id, created, width, height, isFavorite, latitude, longitude}, dates);
    if (number)
        object.emplace(QStringLiteral("number"), *number);
    if (notShown)
        object.emplace(QStringLiteral("not_shown"), true);
    return object;
}

} // namespace vosk
