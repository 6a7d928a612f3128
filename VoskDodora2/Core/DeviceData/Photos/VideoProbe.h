#pragma once

#include "Core/DeviceData/Photos/VideoFacts.h"

#include <QString>
#include <optional>

namespace vosk {

// Reads a video file's facts for the photo library's index. The library calls
// it on its own worker thread, one file at a time, so it may block.
class VideoProbe {
public:
    virtual ~VideoProbe() = default;
    // None when the file cannot be read as a video.
    virtual std::optional<VideoFacts> probe(const QString& path) const = 0;
};

} // namespace vosk
