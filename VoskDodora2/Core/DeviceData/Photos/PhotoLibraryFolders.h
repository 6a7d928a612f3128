#pragma once

#include <QStringList>

namespace vosk {

// Where the photo library may look, and what the person allowed, as they
// stand when an operation starts.
struct PhotoLibraryFolders {
    // Absolute folders; only files below them are read. The first one also
    // receives saved pictures.
    QStringList folders;
    // The person allowed only some folders rather than the usual Pictures and Videos.
    bool limited = false;
    // The person allowed pictures to be added.
    bool mayAdd = false;

    bool operator==(const PhotoLibraryFolders&) const = default;
};

} // namespace vosk
