#pragma once

#include "Core/DeviceData/DeviceDates.h"
#include "Core/DeviceData/Photos/PhotoQuery.h"
#include "Json/Json.h"

#include <QCoroTask>

#include <memory>

namespace vosk {

class PhotosStore;

// Reads the search of find, find_videos and thumbnail_grid from the tool's
// arguments: limit (required, an integer of at least 1), from and to (a day
// given alone as "to" reaches to the next day's midnight), album (an id, or
// else a title in any letter case, among the store's albums) and favorites
// (only a JSON true). Throws DeviceToolError with the sentence for the model.
QCoro::Task<PhotoQuery> readPhotoQuery(duzudevi::Json arguments, DeviceDates dates, std::shared_ptr<PhotosStore> store);

} // namespace vosk
