/*
 * Copies a photo library asset into a plain video record and writes that record as JSON, leaving
 * the shared fields to the photo writer.
 */
#include "Core/DeviceData/Photos/VideoRecord.h"

#include "Core/DeviceData/Photos/PhotoRecordJson.h"

#include <cmath>

namespace vosk {

// The values are matched by position, so their order must follow the field order in VideoRecord.
VideoRecord VideoRecord::fromAsset(const PhotoAsset& asset)
{
    return {asset.id,       asset.created,    asset.width,    asset.height,
            asset.duration, asset.isFavorite, asset.latitude, asset.longitude};
}

duzudevi::JSONValue::Object VideoRecord::json(const DeviceDates& dates) const
{
    duzudevi::JSONValue::Object object
        = PhotoRecordJson::write({id, created, width, height, isFavorite, latitude, longitude}, dates);
    // std::round takes halves away from zero.
    object.emplace(QStringLiteral("duration_seconds"), std::round(duration * 100) / 100);
    return object;
}

} // namespace vosk
