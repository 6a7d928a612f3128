#pragma once

#include "Core/ChatFileLinks/ChatFileTarget.h"

#include <QString>

#include <vector>

namespace vosk {

// The items of a folder as a folder page lists them: folders first, then
// files, each group in the order a file browser shows names. Each is a
// target under the same root at its canonical path; an item whose links
// lead out of the root or nowhere, and anything that is neither a file nor
// a folder, is left out.
struct FolderEntries {
    struct Entry {
        QString name;
        ChatFileTarget target;

        bool operator==(const Entry&) const = default;
    };

    // Blocking (for a worker thread). Empty when the folder cannot be read
    // or no longer lies inside the root.
    static std::vector<Entry> list(const ChatFileTarget& folder);
};

} // namespace vosk
