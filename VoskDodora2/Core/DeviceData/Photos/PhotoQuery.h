#pragma once

#include "Foundation/Date.h"

#include <QString>
#include <optional>

namespace vosk {

// What a search of the photo library fetches.
struct PhotoQuery {
    // Earliest creation date, inclusive.
    std::optional<duzudevi::Date> from;
    // Creation dates strictly before this.
    std::optional<duzudevi::Date> to;
    // The album to search in; none searches the whole library.
    std::optional<QString> albumID;
    bool favoritesOnly = false;
    // At most this many items, at least 1.
    int limit = 1;

    bool operator==(const PhotoQuery&) const = default;
};

} // namespace vosk
