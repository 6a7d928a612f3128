#pragma once

#include "Core/DeviceData/Location/MapCoordinate.h"

#include <QString>

#include <variant>

namespace vosk {

// What a place argument of the maps tools means: a point, a text to search
// for, or the person's own position.
struct NamedPlace {
    QString text;
    bool operator==(const NamedPlace&) const = default;
};
struct CurrentPlace {
    bool operator==(const CurrentPlace&) const = default;
};
using MapPlace = std::variant<MapCoordinate, NamedPlace, CurrentPlace>;

} // namespace vosk
