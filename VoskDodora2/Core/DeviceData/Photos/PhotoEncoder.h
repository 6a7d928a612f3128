#pragma once

#include "Core/DeviceData/Photos/ConvertedPhoto.h"
#include "Core/DeviceData/Photos/PhotoFileFormat.h"

#include <QByteArray>
#include <QImage>
#include <optional>

namespace vosk {

// Writes pictures as JPEG, PNG or HEIC bytes. The bytes carry no metadata of
// the source: no date, camera or location goes along.
namespace PhotoEncoder {

// The picture in the format; quality in 0...1 for the lossy formats (none:
// the encoder's default; PNG ignores it). None when it cannot be encoded.
std::optional<QByteArray> encodeImage(const QImage& picture, PhotoFileFormat format, std::optional<double> quality);

// The photo's bytes (JPEG, PNG or HEIC) turned upright and written in the
// format, its longer side scaled down to largestSide when that is smaller
// (never enlarged); JPEG and HEIC at quality 0.9. Throws DeviceToolError
// "The photo could not be read." or "The photo could not be written as .<ext>.".
ConvertedPhoto convertPhoto(const QByteArray& data, PhotoFileFormat format, std::optional<int> largestSide);

} // namespace PhotoEncoder
} // namespace vosk
