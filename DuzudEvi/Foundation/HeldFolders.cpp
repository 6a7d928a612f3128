#include "Foundation/HeldFolders.h"

#include "Foundation/OpenWithoutLinks.h"
#include "Foundation/Paths.h"

#include <QFile>

#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace duzudevi::HeldFolders {

namespace {

constexpr int folderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

struct Held {
    std::shared_ptr<const FileDescriptor> folder;
    dev_t device = 0;
    ino_t inode = 0;
};

// The folders held, by the standardized path they were held for.
struct Table {
    std::mutex mutex;
    std::map<QString, Held> folders;
};

Table& table()
{
    static Table shared;
    return shared;
}

// The folder at the path, links above its own name resolved, no link followed after.
FileDescriptor openNow(const QString& path)
{
    const QString place = path == QStringLiteral("/")
        ? path
        : Paths::appending(Paths::resolved(Paths::parent(path)), Paths::lastComponent(path));
    return FileDescriptor(openWithoutLinks(AT_FDCWD, QFile::encodeName(place).constData(), folderFlags));
}

std::optional<Held> heldOf(FileDescriptor opened)
{
    struct stat status {};
    if (!opened.isValid() || ::fstat(opened.get(), &status) != 0)
        return std::nullopt;
    return Held{std::make_shared<const FileDescriptor>(std::move(opened)), status.st_dev, status.st_ino};
}

// A folder removed since it was held holds nothing any more, and one made
// at its path later is held anew; the removed one's descriptor goes.
void dropRemoved(std::map<QString, Held>& folders)
{
    for (auto entry = folders.begin(); entry != folders.end();) {
        struct stat status {};
        const bool removed = ::fstat(entry->second.folder->get(), &status) != 0 || status.st_nlink == 0;
        entry = removed ? folders.erase(entry) : std::next(entry);
    }
}

} // namespace

bool leadsToHeld(const QString& path)
{
    const QString standard = Paths::standardized(path);
    const std::optional<Held> now = heldOf(openNow(standard));
    Table& held = table();
    const std::lock_guard lock(held.mutex);
    dropRemoved(held.folders);
    const auto found = held.folders.find(standard);
    if (found == held.folders.end()) {
        if (now)
            held.folders.emplace(standard, *now);
        return true;
    }
    return now && now->device == found->second.device && now->inode == found->second.inode;
}

std::optional<Reach> reaching(const QString& path)
{
    const QString standard = Paths::standardized(path);
    if (!standard.startsWith(u'/'))
        return std::nullopt;
    Table& held = table();
    const std::lock_guard lock(held.mutex);
    dropRemoved(held.folders);
    for (QString folder = standard;; folder = Paths::parent(folder)) {
        if (const auto found = held.folders.find(folder); found != held.folders.end())
            return Reach{found->second.folder, *Paths::relativeInside(folder, standard)};
        if (folder == QStringLiteral("/"))
            return std::nullopt;
    }
}

} // namespace duzudevi::HeldFolders
