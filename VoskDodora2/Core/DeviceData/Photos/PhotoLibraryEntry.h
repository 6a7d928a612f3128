#pragma once

#include "Core/DeviceData/Photos/PhotoAsset.h"
#include "Foundation/Date.h"

namespace vosk {

// One file as the library's index keeps it: the item, and what tells whether
// the file changed since it was read (its size and modification time).
struct PhotoLibraryEntry {
    PhotoAsset asset;
    qint64 size = 0;
    // Milliseconds since 1970.
    qint64 modified = 0;
    // When the library first saw the file.
    duzudevi::Date added;
    // False when the file could not be read as a picture or video: it is
    // listed, but never shown.
    bool readable = true;

    bool operator==(const PhotoLibraryEntry&) const = default;
};

} // namespace vosk
