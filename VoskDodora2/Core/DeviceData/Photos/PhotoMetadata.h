#pragma once

#include "Foundation/Date.h"

#include <optional>

namespace vosk {

// What a picture file's metadata says about it.
struct PhotoMetadata {
    // When it was taken, with the offset the camera wrote or else in this
    // computer's zone.
    std::optional<duzudevi::Date> taken;
    std::optional<double> latitude;
    std::optional<double> longitude;
    // Rated five stars, the desktop's usual mark of a favourite.
    bool isFavorite = false;

    bool operator==(const PhotoMetadata&) const = default;
};

} // namespace vosk
