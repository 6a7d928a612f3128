#pragma once

#include <QString>
#include <optional>

namespace vosk {

// The picture formats a photo can be written in.
enum class PhotoFileFormat { jpeg, png, heic };

// From a path's extension, lower-cased: "jpg" or "jpeg", "png", "heic"; none otherwise.
std::optional<PhotoFileFormat> photoFileFormatOfPath(const QString& path);
// The format's preferred file name extension: "jpeg", "png" or "heic".
QString preferredExtension(PhotoFileFormat format);

} // namespace vosk
