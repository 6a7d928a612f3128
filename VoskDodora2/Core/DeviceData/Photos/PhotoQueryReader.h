#pragma once

#include "Core/DeviceData/DeviceDates.h"
#include "Core/DeviceData/Photos/PhotoQuery.h"
#include "Core/DeviceData/Photos/PhotosStore.h"
#include "Json/Json.h"

#include <QCoroTask>
#include <memory>

namespace vosk {

// The photo search a tool's arguments ask for: "limit" (required, at least
// 1), "from", "to" (a day given alone covers all of it, to the next
// midnight in the zone), "album" (an album's id, else its title ignoring
// case) and "favorites" (only a JSON true counts). Throws DeviceToolError
// with the sentence for the first argument that fails.
QCoro::Task<PhotoQuery> readPhotoQuery(duzudevi::Json arguments, DeviceDates dates, std::shared_ptr<PhotosStore> store);

} // namespace vosk
