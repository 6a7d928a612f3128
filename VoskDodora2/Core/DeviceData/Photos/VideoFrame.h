#pragma once

#include <QImage>

namespace vosk {

// One frame taken from a video.
struct VideoFrame {
    // The time asked for, in seconds from the start.
    double requested = 0;
    // The time of the frame delivered.
    double actual = 0;
    QImage image;

    bool operator==(const VideoFrame&) const = default;
};

} // namespace vosk
