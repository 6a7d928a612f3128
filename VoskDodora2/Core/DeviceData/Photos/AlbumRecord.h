#pragma once

#include <QString>

namespace vosk {

// One album: a folder of the library, or one of the albums the library makes
// itself from what it holds (favourites, videos, recently added).
struct AlbumRecord {
    QString id;
    // "" when it has none.
    QString title;
    // Photos in it.
    int count = 0;
    // Videos in it.
    int videoCount = 0;
    // True for the albums the library makes itself.
    bool isSmart = false;

    bool operator==(const AlbumRecord&) const = default;
};

} // namespace vosk
