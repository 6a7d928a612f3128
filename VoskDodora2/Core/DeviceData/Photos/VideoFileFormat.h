#pragma once

#include <QString>
#include <optional>

namespace vosk {

// The containers a video can be written in.
enum class VideoFileFormat { mov, mp4 };

// From a path's extension, lower-cased: "mov" or "mp4"; none otherwise.
std::optional<VideoFileFormat> videoFileFormatOfPath(const QString& path);
// "mov" or "mp4".
QString extension(VideoFileFormat format);

} // namespace vosk
