#pragma once

#include <QSize>
#include <QString>
#include <optional>

namespace vosk {

// The sizes a video can be copied at: as it is, or re-encoded to fit a standard frame.
enum class VideoResolution { original, p2160, p1080, p720, p540, p480 };

// By exact (case-sensitive) match of the raw value: "original", "2160p",
// "1080p", "720p", "540p", "480p"; none otherwise.
std::optional<VideoResolution> videoResolutionFromRawValue(const QString& text);
QString rawValue(VideoResolution resolution);
// The frame a re-encoded video fits in; none for the original.
std::optional<QSize> frameSize(VideoResolution resolution);

} // namespace vosk
