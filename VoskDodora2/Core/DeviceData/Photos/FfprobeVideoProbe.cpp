/*
 * Reads a video's facts through VideoProbeReport on the calling thread, turning a user-facing
 * failure into an empty result; other exceptions pass through.
 */
#include "Core/DeviceData/Photos/FfprobeVideoProbe.h"

#include "Core/DeviceData/Photos/VideoProbeReport.h"
#include "Foundation/UserFacingError.h"

namespace vosk {

std::optional<VideoFacts> FfprobeVideoProbe::probe(const QString& path) const
{
    try {
        return VideoProbeReport::ofFileBlocking(path).facts;
    } catch (const duzudevi::UserFacingError&) {
        return std::nullopt;
    }
}

} // namespace vosk
