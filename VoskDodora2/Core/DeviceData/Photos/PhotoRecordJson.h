#pragma once

#include "Core/DeviceData/DeviceDates.h"
#include "Foundation/Date.h"
#include "Values/JSONValue.h"

#include <optional>

namespace vosk::PhotoRecordJson {

// The members photo and video records write alike: "id", "taken" (when
// known), "width", "height", "favorite" only when true, "latitude" and
// "longitude" when known.
struct Shared {
    QString id;
    std::optional<duzudevi::Date> created;
    int width = 0;
    int height = 0;
    bool isFavorite = false;
    std::optional<double> latitude;
    std::optional<double> longitude;
};

duzudevi::JSONValue::Object write(const Shared& record, const DeviceDates& dates);

} // namespace vosk::PhotoRecordJson
