/*
 * Reads a folder in one pass and sorts its items into folder, file or other, asking for an item's
 * status only where readdir gives no type.
 */
#include "ToolEngine/SearchFolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>

namespace duzudevi {

namespace {

SearchFolderListing::Kind searchItemKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return SearchFolderListing::Kind::folder;
    if (S_ISREG(mode))
        return SearchFolderListing::Kind::file;
    return SearchFolderListing::Kind::other;
}

// The listing's own type when it gives one, else the item's own status
// (links not followed); nothing when that cannot be read.
std::optional<SearchFolderListing::Kind> searchItemKind(DIR* folder, const dirent& entry)
{
    // Some file systems report DT_UNKNOWN, and only then is the extra fstatat paid for. A symbolic
    // link falls to the default and becomes other, even when it points to a folder.
    switch (entry.d_type) {
    case DT_DIR:
        return SearchFolderListing::Kind::folder;
    case DT_REG:
        return SearchFolderListing::Kind::file;
    case DT_UNKNOWN:
        break;
    default:
        return SearchFolderListing::Kind::other;
    }
    struct stat status {};
    if (::fstatat(::dirfd(folder), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return searchItemKind(status.st_mode);
}

} // namespace

std::optional<SearchFolderListing> SearchFolderListing::of(const std::string& path)
{
    DIR* folder = ::opendir(path.c_str());
    if (!folder)
        return std::nullopt;
    SearchFolderListing listing;
    while (const dirent* entry = ::readdir(folder)) {
        // This view points into readdir's entry, which the next call may overwrite, so the listing
        // stores a copy.
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        // An item removed since it was listed can fail its status check and is left out.
        if (const std::optional<Kind> kind = searchItemKind(folder, *entry))
            listing.entries.push_back({std::string(name), *kind});
    }
    ::closedir(folder);
    return listing;
}

} // namespace duzudevi
