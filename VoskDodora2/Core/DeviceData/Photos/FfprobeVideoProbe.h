#pragma once

#include "Core/DeviceData/Photos/VideoProbe.h"

namespace vosk {

// The library's video reader: ffprobe in the media sandbox, one file at a time.
class FfprobeVideoProbe final : public VideoProbe {
public:
    std::optional<VideoFacts> probe(const QString& path) const override;
};

} // namespace vosk
