/*
 * Reduces a search result to its first record's coordinates and throws on an empty list, since
 * front() needs an element to read.
 */
#include "Core/DeviceData/Location/FirstPlaceFound.h"

#include "Core/DeviceData/DeviceToolError.h"

namespace vosk {

MapCoordinate firstPlaceFound(const std::vector<PlaceRecord>& found, const QString& serviceName, const QString& name)
{
    if (found.empty())
        throw DeviceToolError(serviceName + QStringLiteral(" found no place called ") + name + QStringLiteral("."));
    return MapCoordinate{found.front().latitude, found.front().longitude};
}

} // namespace vosk
