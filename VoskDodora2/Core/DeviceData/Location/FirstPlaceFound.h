#pragma once

#include "Core/DeviceData/Location/MapCoordinate.h"
#include "Core/DeviceData/Location/PlaceRecord.h"

#include <QString>

#include <vector>

namespace vosk {

// Where a named place is: the first of the places a search found for its
// name. Throws DeviceToolError ("<service> found no place called <name>.")
// when the search found none.
MapCoordinate firstPlaceFound(const std::vector<PlaceRecord>& found, const QString& serviceName, const QString& name);

} // namespace vosk
