#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <optional>

namespace vosk {

// Decodes a photo file's bytes (JPEG, PNG, HEIC) upright, as the file's
// orientation says it is to be shown.
namespace PhotoPictureReader {

// The pixel size as shown; none when the bytes are no picture we read.
std::optional<QSize> uprightSize(const QByteArray& data);

// The picture upright with its longer side at most longestSide (never
// enlarged; none keeps its size). JPEGs decode straight at the smaller size.
// None when the bytes do not decode.
std::optional<QImage> readUpright(const QByteArray& data, std::optional<int> longestSide);

} // namespace PhotoPictureReader
} // namespace vosk
