#pragma once

#include "Core/DeviceData/Photos/PhotoMediaType.h"
#include "Foundation/Date.h"

#include <QString>
#include <optional>

namespace vosk {

// One picture or video file of the library as its index keeps it. The path
// stays inside the library: tools hand the model the id, never the path.
struct PhotoAsset {
    // A stable random id, kept in the index for as long as the file is there.
    QString id;
    // The absolute path of the file, inside one of the library's folders.
    QString path;
    PhotoMediaType mediaType = PhotoMediaType::photo;
    // When it was taken; none when neither the file's metadata nor the file
    // system tell.
    std::optional<duzudevi::Date> created;
    // Pixel size as shown, after the orientation is applied.
    int width = 0;
    int height = 0;
    bool isFavorite = false;
    std::optional<double> latitude;
    std::optional<double> longitude;
    // Seconds; 0 for a photo.
    double duration = 0;

    bool operator==(const PhotoAsset&) const = default;
};

} // namespace vosk
