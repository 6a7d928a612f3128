#pragma once

#include "Core/DeviceData/Photos/PhotoMetadata.h"

#include <QByteArray>

namespace vosk {

// Reads the EXIF and XMP of a JPEG, PNG or HEIC file with Exiv2 (HEIC's
// blocks found by libheif). Missing or damaged metadata reads as empty.
namespace PhotoMetadataReader {

PhotoMetadata read(const QByteArray& fileBytes);

} // namespace PhotoMetadataReader
} // namespace vosk
