#pragma once

#include <optional>
#include <string>
#include <vector>

namespace duzudevi {

// One folder's items in listing order, read at once so that no folder stays
// open while the walk is below it; "." and ".." left out, and items whose
// kind cannot be told passed over.
struct SearchFolderListing {
    enum class Kind { folder, file, other };
    struct Entry {
        std::string name;
        Kind kind;
    };

    // Nothing when the folder cannot be opened.
    static std::optional<SearchFolderListing> of(const std::string& path);

    std::vector<Entry> entries;
};

} // namespace duzudevi
