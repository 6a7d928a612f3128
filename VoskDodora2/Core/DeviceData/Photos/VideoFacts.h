#pragma once

#include "Foundation/Date.h"

#include <optional>

namespace vosk {

// What a video file's own metadata says about it.
struct VideoFacts {
    std::optional<duzudevi::Date> created;
    // As shown, after the file's rotation is applied.
    int width = 0;
    int height = 0;
    // Seconds.
    double duration = 0;
    std::optional<double> latitude;
    std::optional<double> longitude;

    bool operator==(const VideoFacts&) const = default;
};

} // namespace vosk
