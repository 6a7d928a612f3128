#pragma once

#include "Core/DeviceData/DeviceDates.h"
#include "Core/DeviceData/Photos/PhotoAsset.h"
#include "Values/JSONValue.h"
#include "Foundation/Date.h"

#include <QString>
#include <optional>

namespace vosk {

// One video as the tools report it.
struct VideoRecord {
    QString id;
    std::optional<duzudevi::Date> created;
    int width = 0;
    int height = 0;
    // Seconds.
    double duration = 0;
    bool isFavorite = false;
    std::optional<double> latitude;
    std::optional<double> longitude;

    static VideoRecord fromAsset(const PhotoAsset& asset);

    // "id", "taken", "width", "height", "duration_seconds" (rounded to two
    // decimals, halves away from zero), "favorite", "latitude", "longitude"
    // as a photo's record writes them.
    duzudevi::JSONValue::Object json(const DeviceDates& dates) const;

    bool operator==(const VideoRecord&) const = default;
};

} // namespace vosk
