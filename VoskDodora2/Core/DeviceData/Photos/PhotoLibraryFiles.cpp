/*
 * Finds photos and videos by extension below a set of folders and hands out their bytes.
 * realFolders() turns the given folders into canonical paths that do not nest; walk(), liesIn()
 * and read() expect that form, because they compare paths as plain text. walk() takes size and
 * time from a file's status without opening it. read() checks place and type once more for itself,
 * as a file can change between being found and being read. Nothing is kept between calls.
 */
#include "Core/DeviceData/Photos/PhotoLibraryFiles.h"

#include "Foundation/Paths.h"
#include "Storage/AgentScope.h"
#include "Foundation/FileDescriptor.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vosk::PhotoLibraryFiles {

namespace {

using duzudevi::FileDescriptor;
namespace Paths = duzudevi::Paths;

// A folder is not below itself, and the size check also keeps at() within the path. The separator
// test stops "/a/Pictures2/x.jpg" from counting as below "/a/Pictures"; a folder that ends in a
// slash, such as "/", has its separator already.
bool isBelow(const QString& path, const QString& folder)
{
    return path.startsWith(folder) && path.size() > folder.size()
        && (folder.endsWith(u'/') || path.at(folder.size()) == u'/');
}

// Gives fewer bytes than asked when the file ends early, for instance because it shrank after its
// size was taken. One call may deliver only part, hence the loop.
std::optional<QByteArray> readOpened(int descriptor, qint64 length)
{
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        const ssize_t count = ::read(descriptor, bytes.data() + done, std::size_t(length - done));
        // A signal interrupted the call before any byte came; that is no failure, so it tries
        // again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        done += count;
    }
    // Cuts off the tail that was never filled, since the buffer starts uninitialized.
    bytes.truncate(qsizetype(done));
    return bytes;
}

// As QFileInfo tells it, so that an index written before stays valid, but
// without the local-time conversion it makes on the way, which costs more
// than the file's status itself when a rescan looks at thousands of files.
qint64 modifiedMilliseconds(const struct stat& status)
{
    // The nanoseconds are cut, not rounded: 5 s and 1,999,999 ns give 5001.
    return qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
}

} // namespace

std::optional<PhotoMediaType> mediaTypeOfPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"jpg" || suffix == u"jpeg" || suffix == u"png" || suffix == u"heic" || suffix == u"heif")
        return PhotoMediaType::photo;
    if (suffix == u"mov" || suffix == u"mp4" || suffix == u"m4v")
        return PhotoMediaType::video;
    return std::nullopt;
}

QStringList realFolders(const QStringList& folders)
{
    QStringList real;
    for (const QString& folder : folders) {
        // A relative path is skipped rather than resolved against the working directory.
        if (!folder.startsWith(u'/'))
            continue;
        const std::optional<QString> canonical = duzudevi::AgentScope::canonicalPath(Paths::standardized(folder));
        // Duplicates are judged after links are resolved, so two links to one folder give one
        // entry. They have to go here: isBelow() is false for equal paths, so the step below would
        // keep both.
        if (canonical && QFileInfo(*canonical).isDir() && !real.contains(*canonical))
            real.append(*canonical);
    }
    QStringList outermost;
    for (const QString& folder : real) {
        // Compares with the whole list, so order does not matter: "/p/a" and "/p" leave just "/p".
        // Otherwise walk() would find the files in "/p/a" twice.
        const bool inside = std::any_of(real.begin(), real.end(),
                                        [&folder](const QString& other) { return isBelow(folder, other); });
        if (!inside)
            outermost.append(folder);
    }
    return outermost;
}

std::vector<FoundFile> walk(const QStringList& realFolders)
{
    std::vector<FoundFile> found;
    for (const QString& folder : realFolders) {
        // Without FollowSymlinks the walk does not enter linked folders, and
        // NoSymLinks leaves linked files out.
        QDirIterator files(folder, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const std::optional<PhotoMediaType> type = mediaTypeOfPath(path);
            struct stat status {};
            // lstat looks at the entry itself, so a file replaced by a link since the listing is
            // left out, as is one that has vanished.
            if (!type || ::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
                continue;
            found.push_back({path, *type, qint64(status.st_size), modifiedMilliseconds(status)});
        }
    }
    return found;
}

QStringList albumFolders(const QStringList& realFolders)
{
    QStringList albums;
    for (const QString& folder : realFolders) {
        const QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                                           QDir::Name | QDir::IgnoreCase);
        for (const QString& name : names)
            albums.append(Paths::appending(folder, name));
    }
    return albums;
}

bool liesIn(const QString& path, const QStringList& realFolders)
{
    return std::any_of(realFolders.begin(), realFolders.end(),
                       [&path](const QString& folder) { return isBelow(path, folder); });
}

std::optional<QByteArray> read(const QString& path, const QStringList& realFolders, std::optional<qint64> maxBytes)
{
    // Only the parent is resolved. Resolving the whole path would follow a link in its last part
    // and hide it from the open below.
    const std::optional<QString> parent = duzudevi::AgentScope::canonicalPath(Paths::parent(path));
    if (!parent || !liesIn(Paths::appending(*parent, Paths::lastComponent(path)), realFolders))
        return std::nullopt;
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    // Asks the open descriptor, not the path, so type and size belong to the very file that is
    // read.
    if (!file.isValid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const qint64 length = maxBytes ? std::min<qint64>(*maxBytes, status.st_size) : status.st_size;
    return readOpened(file.get(), length);
}

} // namespace vosk::PhotoLibraryFiles
