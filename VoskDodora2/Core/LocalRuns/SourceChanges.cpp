/*
 * Searches a source folder for an item modified later than a given moment. One search object
 * carries the moment down the tree, and a shared flag ends the search at every level once
 * something newer is found.
 */
#include "Core/LocalRuns/SourceChanges.h"

#include <QByteArray>
#include <QList>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string_view>

namespace vosk::LocalIOSRuns {

namespace {

// Folders whose contents a build writes or a package manager fetches.
constexpr std::array<std::string_view, 6> generatedFolders{"build", "DerivedData", "Pods", ".build", ".swiftpm", "node_modules"};

bool isGeneratedFolder(std::string_view name)
{
    for (const std::string_view folder : generatedFolders) {
        if (name == folder)
            return true;
    }
    return false;
}

qint64 modifiedNanoseconds(const struct stat& status)
{
    constexpr qint64 nanosecondsPerSecond = 1'000'000'000;
    return qint64(status.st_mtim.tv_sec) * nanosecondsPerSecond + status.st_mtim.tv_nsec;
}

// The folder's items, depth first; stops at the first newer one. Symbolic
// links are looked at, not followed, so a link cycle ends.
struct ChangeSearch {
    qint64 after = 0;

    // False when the folder cannot be opened.
    bool search(const QByteArray& folder, bool& changed) const
    {
        DIR* directory = opendir(folder.constData());
        if (!directory)
            return false;
        QList<QByteArray> subfolders;
        while (const dirent* item = readdir(directory)) {
            const std::string_view name(item->d_name);
            if (name.starts_with('.'))
                continue;
            struct stat status {};
            // An item that went away after it was listed has no status and is passed over.
            if (fstatat(dirfd(directory), item->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            const bool isFolder = S_ISDIR(status.st_mode);
            if (isFolder && isGeneratedFolder(name))
                continue;
            // A subfolder's own time counts too, so a file deleted inside it shows as a change
            // although the file itself is gone.
            if (modifiedNanoseconds(status) > after) {
                changed = true;
                break;
            }
            if (isFolder)
                subfolders.append(folder + '/' + item->d_name);
        }
        closedir(directory);
        // Subfolders wait until this folder is closed, so one directory is open at a time however
        // deep the tree is.
        for (const QByteArray& subfolder : subfolders) {
            if (changed)
                break;
            // The result is dropped: a subfolder that cannot be opened does not count as a change,
            // unlike the top folder.
            search(subfolder, changed);
        }
        return true;
    }
};

} // namespace

bool changedSince(const QString& folder, const QDateTime& date)
{
    // The date has whole milliseconds, so a file written 0.4 ms after 1000 ms compares as
    // 1,000,400,000 against 1,000,000,000 and is newer.
    constexpr qint64 nanosecondsPerMillisecond = 1'000'000;
    const ChangeSearch search{date.toMSecsSinceEpoch() * nanosecondsPerMillisecond};
    bool changed = false;
    if (!search.search(folder.toLocal8Bit(), changed))
        return true;
    return changed;
}

} // namespace vosk::LocalIOSRuns
