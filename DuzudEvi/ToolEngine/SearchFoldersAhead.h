#pragma once

#include "ToolEngine/SearchFolderListing.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace duzudevi {

// Lists the folders a walk is about to enter on threads that help it, so
// that the walk, which hands out paths in order on one thread, mostly finds
// each listing made: listing is most of a walk's time (the file system
// reads and sorts each folder's entries), and on one thread it held back
// every searching thread behind it. The next folder the walk will enter is
// listed first; a few listings at most are held ahead of it.
class SearchFoldersAhead {
public:
    // The walk's: the subfolders of the folder it has just entered, in the
    // order it will enter them.
    void expect(const std::vector<std::string>& paths);
    // The walk's: a folder's listing, taken from a helper when one made it,
    // else made here, also when a helper is still making it.
    std::optional<SearchFolderListing> take(const std::string& path);
    // A helper's: lists one folder the walk expects; false when none is
    // wanted now. Any thread may call it.
    bool listOne();

private:
    // Abandoned: being listed by a helper, and listed by the walk meanwhile.
    enum class State { expected, listing, abandoned, listed };
    struct Folder {
        State state = State::expected;
        std::optional<SearchFolderListing> listing;
    };

    bool hasWork() const;

    std::mutex m_mutex;
    std::unordered_map<std::string, Folder> m_folders;
    // Paths to list, the next the walk will enter last; some may have been
    // taken by the walk meanwhile.
    std::vector<std::string> m_toList;
    // Listings made or being made and not yet taken.
    size_t m_heldAhead = 0;
    // Whether m_toList may hold a folder to list, read without the lock so
    // that helpers with nothing to do do not take it.
    std::atomic<bool> m_mayHaveWork{false};
};

} // namespace duzudevi
