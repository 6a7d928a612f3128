#pragma once

#include "Core/DeviceData/DeviceDates.h"
#include "Core/DeviceData/Photos/PhotoRecord.h"
#include "Core/DeviceData/Photos/VideoRecord.h"
#include "Values/JSONValue.h"

#include <optional>

namespace vosk {

// A photo as the tools report it: "id", "taken" in the zone when known,
// "width", "height", "favorite" only when true, "latitude" and "longitude"
// only when known; "number" when given and "not_shown" when it was not shown.
duzudevi::JSONValue::Object photoRecordJson(const PhotoRecord& record, const DeviceDates& dates,
                                            std::optional<int> number = std::nullopt, bool notShown = false);

// A video as the tools report it: as a photo, with "duration_seconds"
// rounded to two decimals.
duzudevi::JSONValue::Object videoRecordJson(const VideoRecord& record, const DeviceDates& dates);

} // namespace vosk
