#pragma once

namespace vosk {

// A point on the map, in degrees.
struct MapCoordinate {
    double latitude = 0;
    double longitude = 0;

    bool operator==(const MapCoordinate&) const = default;
};

} // namespace vosk
