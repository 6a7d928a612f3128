/*
 * Reads one folder through the POSIX directory calls and turns it into sorted rows for display.
 * list resolves and checks the paths, read collects the raw entries, itemOf adds repository
 * details to those kept, and sortForListing orders them. Plain entries are classified relative to
 * the open folder, while links take a separate path that checks where they lead. read expects
 * resolved paths and filters no folder names, so a caller that wants the excluded ones gone has to
 * drop them itself.
 */
#include "Core/ProjectFiles/FolderEntries.h"

#include "Projects/ProjectContextManager.h"
#include "Core/ProjectFiles/FileNameOrder.h"
#include "Core/ProjectFiles/PositionSort.h"
#include "Core/ProjectFiles/ProjectFileLocation.h"
#include "Core/ProjectFiles/RepositoryBranch.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Foundation/Paths.h"
#include "Storage/FileSystemError.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace vosk {
namespace {

using Entry = FolderEntries::Entry;

// Closes the folder when the read is done.
struct OpenFolder {
    DIR* handle = nullptr;
    ~OpenFolder()
    {
        if (handle)
            ::closedir(handle);
    }
};

bool isDotOrDotDot(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// A name that is not UTF-8 would not name the entry once decoded.
std::optional<QString> decodedName(const char* raw)
{
    const QString name = QFile::decodeName(raw);
    // A replacement character alone proves nothing, since a name may really contain one. The name
    // is dropped only when encoding it again gives other bytes than those on disk.
    if (name.contains(QChar::ReplacementCharacter) && QFile::encodeName(name) != raw)
        return std::nullopt;
    return name;
}

// The kind and size of an item from its status; nothing for what is
// neither a folder nor a regular file.
std::optional<Entry> kindOf(const struct stat& status)
{
    // The values stand for name, path, target, isDirectory, isLink and byteCount, in that order.
    // The paths stay empty here because a status does not know them; the callers fill them in.
    if (S_ISDIR(status.st_mode))
        return Entry{{}, {}, {}, true, false, std::nullopt};
    if (S_ISREG(status.st_mode))
        return Entry{{}, {}, {}, false, false, qint64(status.st_size)};
    return std::nullopt;
}

// A link is kept only when it leads to an existing item inside the root
// that is not the root itself.
std::optional<Entry> linkEntry(const QString& root, const QString& path)
{
    const std::optional<QString> target = ProjectFileLocation::resolved(path);
    if (!target || *target == root || !duzudevi::Paths::contains(root, *target))
        return std::nullopt;
    struct stat status {};
    // The target is already resolved, so this status describes the item itself and not a link. It
    // also fails for an item that has gone since it was resolved.
    if (::stat(QFile::encodeName(*target).constData(), &status) != 0)
        return std::nullopt;
    std::optional<Entry> entry = kindOf(status);
    if (entry) {
        entry->target = *target;
        entry->isLink = true;
    }
    return entry;
}

std::optional<Entry> entryOf(const QString& root, int folderFd, const dirent& item, const QString& path)
{
    // The type given by the folder read spares folders a status call, which matters when a whole
    // tree is walked.
    if (item.d_type == DT_DIR)
        return Entry{{}, {}, path, true, false, std::nullopt};
    struct stat status {};
    // Some file systems report no type, so anything but a known link is looked up here without
    // following it. For a known link status stays zeroed, which is why the next test asks d_type
    // first.
    if (item.d_type != DT_LNK && ::fstatat(folderFd, item.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    if (item.d_type == DT_LNK || S_ISLNK(status.st_mode))
        return linkEntry(root, path);
    std::optional<Entry> entry = kindOf(status);
    if (entry)
        entry->target = path;
    return entry;
}

[[noreturn]] void failListing(const QString& folder, int errorNumber)
{
    throw duzudevi::FileSystemError(QStringLiteral("list"), {folder}, errorNumber);
}

bool isHighlighted(const Entry& entry, const std::optional<QString>& highlighted)
{
    // list resolves the highlighted path beforehand, so a highlighted link is recognised by its
    // target.
    return highlighted && (*highlighted == entry.target || *highlighted == entry.path);
}

ProjectFileSystemItem itemOf(const Entry& entry, const QMap<QString, RepoType>& repoTypes)
{
    ProjectFileSystemItem item{entry.path, entry.target, entry.isDirectory, entry.byteCount, std::nullopt, std::nullopt};
    if (entry.isDirectory) {
        // Read at the target, so a linked folder shows the branch of the working copy it leads to.
        // The type is looked up by the entry's own name, and only for a folder that has a branch.
        item.repositoryBranch = RepositoryBranch::read(entry.target);
        if (item.repositoryBranch && repoTypes.contains(entry.name))
            item.repoType = repoTypes.value(entry.name);
    }
    return item;
}

// Folders first, then files; each by name; equal names keep their order.
void sortForListing(std::vector<ProjectFileSystemItem>& items)
{
    const FileNameOrder order;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(items.size());
    for (const ProjectFileSystemItem& item : items)
        keys.push_back(order.sortKey(item.name()));
    // The comparison may read items and keys by position because sortByPosition moves nothing
    // until the order is settled.
    sortByPosition(items, [&](std::size_t left, std::size_t right) {
        if (items[left].isDirectory != items[right].isDirectory)
            return items[left].isDirectory;
        return keys[left].compare(keys[right]) < 0;
    });
}

} // namespace

std::vector<Entry> FolderEntries::read(const QString& root, const QString& folder)
{
    OpenFolder open{::opendir(QFile::encodeName(folder).constData())};
    if (!open.handle)
        failListing(folder, errno);
    // The descriptor belongs to the open stream and is closed with it, so it must not be closed on
    // its own.
    const int folderFd = ::dirfd(open.handle);
    std::vector<Entry> entries;
    // readdir returns null both at the end and on failure, and only errno tells them apart, so it
    // starts at zero.
    errno = 0;
    while (const dirent* item = ::readdir(open.handle)) {
        if (isDotOrDotDot(item->d_name))
            continue;
        const std::optional<QString> name = decodedName(item->d_name);
        if (!name)
            continue;
        const QString path = duzudevi::Paths::appending(folder, *name);
        if (std::optional<Entry> entry = entryOf(root, folderFd, *item, path)) {
            entry->name = *name;
            entry->path = path;
            entries.push_back(std::move(*entry));
        }
        // Looking up an entry may leave errno set, for instance when a file vanished; uncleared,
        // that would pass for a failed read at the end.
        errno = 0;
    }
    if (errno != 0)
        failListing(folder, errno);
    return entries;
}

std::vector<ProjectFileSystemItem> FolderEntries::list(const QString& rootURL, const QString& directoryURL,
                                                       const std::optional<QString>& highlightedURL)
{
    const std::optional<QString> root = ProjectFileLocation::resolved(rootURL);
    const std::optional<QString> folder = ProjectFileLocation::resolved(directoryURL);
    // A path that cannot be resolved gets the same refusal as one outside the root.
    if (!root || !folder || !duzudevi::Paths::contains(*root, *folder))
        failListing(directoryURL, EACCES);
    // Types are keyed by bare folder name, so they apply only at the root: "libs/app" must not
    // take the type of "app".
    const QMap<QString, RepoType> repoTypes =
        *folder == *root ? RunConfigurationStore::repoTypes(rootURL) : QMap<QString, RepoType>();
    const std::optional<QString> highlighted =
        highlightedURL ? ProjectFileLocation::resolved(*highlightedURL) : std::nullopt;
    const QSet<QString>& excluded = duzudevi::ProjectContextManager::defaultExcludedDirectories();
    std::vector<ProjectFileSystemItem> items;
    for (const Entry& entry : read(*root, *folder)) {
        // Only folders are excluded by name; a regular file called "build" is still listed.
        if (entry.isDirectory && excluded.contains(entry.name) && !isHighlighted(entry, highlighted))
            continue;
        items.push_back(itemOf(entry, repoTypes));
    }
    sortForListing(items);
    return items;
}

} // namespace vosk
