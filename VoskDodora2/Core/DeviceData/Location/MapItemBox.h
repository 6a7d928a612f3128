#pragma once

#include "Core/DeviceData/Location/MapCoordinate.h"

namespace vosk {

// A place resolved to a point that a route can start or end at. It carries a
// place from MapsStore::mapItem to MapsStore::routes; the integration never
// looks into it.
struct MapItemBox {
    MapCoordinate item;

    bool operator==(const MapItemBox&) const = default;
};

} // namespace vosk
