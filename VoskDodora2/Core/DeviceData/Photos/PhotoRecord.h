#pragma once

#include "Core/DeviceData/DeviceDates.h"
#include "Core/DeviceData/Photos/PhotoAsset.h"
#include "Values/JSONValue.h"
#include "Foundation/Date.h"

#include <QString>
#include <optional>

namespace vosk {

// One photo as the tools report it.
struct PhotoRecord {
    QString id;
    std::optional<duzudevi::Date> created;
    int width = 0;
    int height = 0;
    bool isFavorite = false;
    // Both none when the photo has no location.
    std::optional<double> latitude;
    std::optional<double> longitude;

    static PhotoRecord fromAsset(const PhotoAsset& asset);

    // "number" when given, "id", "taken" (in the dates' zone, when known),
    // "width", "height", "favorite" only when true, "latitude" and
    // "longitude" when known, "not_shown" only when the photo was not shown.
    duzudevi::JSONValue::Object json(const DeviceDates& dates, std::optional<int> number, bool notShown) const;

    bool operator==(const PhotoRecord&) const = default;
};

} // namespace vosk
