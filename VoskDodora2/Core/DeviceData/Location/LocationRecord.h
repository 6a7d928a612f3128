#pragma once

#include "Foundation/Date.h"

#include <QString>

#include <optional>

namespace vosk {

// Where this computer was at one fix, and what the map service calls the
// place there.
struct LocationRecord {
    double latitude = 0;
    double longitude = 0;
    // Horizontal accuracy in meters, as the position source reports it;
    // negative when the source gives none.
    double accuracy = 0;
    // When the fix was taken (the source's own time, not the time asked).
    duzudevi::Date timestamp;
    // The one-line address from reverse geocoding; absent when it found none.
    std::optional<QString> address;

    bool operator==(const LocationRecord&) const = default;
};

} // namespace vosk
