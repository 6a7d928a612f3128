#include "Core/ChatAttachments/ChatAttachmentCopies.h"

#include "Core/Application/AppDirectories.h"
#include "Core/ChatAttachments/AttachmentPreparation.h"

#include "Foundation/UserFacingError.h"
#include "Storage/DescriptorWrite.h"
#include "Storage/FileSystemError.h"
#include "ToolEngine/FileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vosk::ChatAttachmentCopies {

namespace {

using duzudevi::FileDescriptor;

const QString copiesFolderName = QStringLiteral("ChatAttachments");
constexpr mode_t folderMode = 0700;
constexpr mode_t copyMode = 0600;

[[noreturn]] void fail(const QString& operation, const QString& path, int errorNumber)
{
    throw duzudevi::FileSystemError(operation, {path}, errorNumber);
}

QString cacheHome()
{
    // A relative value is not a valid XDG location and counts as unset.
    const QString configured = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return QDir::homePath() + QStringLiteral("/.cache");
}

QString appCachePath()
{
    return cacheHome() + u'/' + AppDirectories::appFolderName;
}

// The user's cache folder itself is theirs to place, a link included.
FileDescriptor openCacheHome()
{
    const QString path = cacheHome();
    if (!QDir().mkpath(path))
        fail(QStringLiteral("create"), path, errno);
    FileDescriptor folder(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isValid())
        fail(QStringLiteral("open"), path, errno);
    return folder;
}

// Opens the folder of that name below the parent, made first when
// mustBeNew or when missing: never a link (O_NOFOLLOW fails on one), owned
// by this user and, whatever the umask or an earlier run left, private.
FileDescriptor openPrivateFolder(int parent, const QString& name, const QString& path, bool mustBeNew)
{
    const QByteArray encoded = QFile::encodeName(name);
    if (::mkdirat(parent, encoded.constData(), folderMode) != 0 && (mustBeNew || errno != EEXIST))
        fail(QStringLiteral("create"), path, errno);
    FileDescriptor folder(::openat(parent, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isValid())
        fail(QStringLiteral("open"), path, errno);
    struct stat status { };
    if (::fstat(folder.get(), &status) != 0)
        fail(QStringLiteral("open"), path, errno);
    if (status.st_uid != ::geteuid())
        throw duzudevi::UserFacingError(QStringLiteral("Another user owns the folder ") + path,
                                        QStringLiteral("folder_not_owned"));
    if ((status.st_mode & 07777) != folderMode && ::fchmod(folder.get(), folderMode) != 0)
        fail(QStringLiteral("protect"), path, errno);
    return folder;
}

FileDescriptor openRegularSource(const QString& source)
{
    // O_NONBLOCK: opening a pipe must not wait for a writer before the type check refuses it.
    FileDescriptor input(::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!input.isValid())
        fail(QStringLiteral("open"), source, errno);
    struct stat status { };
    if (::fstat(input.get(), &status) != 0)
        fail(QStringLiteral("open"), source, errno);
    if (!S_ISREG(status.st_mode))
        throw duzudevi::UserFacingError(QStringLiteral("Only regular files can be attached: ") + source,
                                        QStringLiteral("not_a_regular_file"));
    return input;
}

void copyBytes(int source, int target, const QString& path, const std::atomic<bool>* cancelled)
{
    char buffer[1 << 16];
    for (;;) {
        if (cancelled && cancelled->load())
            throw duzudevi::UserFacingError(QStringLiteral("The copy was stopped."), QStringLiteral("cancelled"));
        const ssize_t count = ::read(source, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            fail(QStringLiteral("read"), path, errno);
        if (count == 0)
            return;
        duzudevi::writeAllBytes(target, buffer, count, path);
    }
}

// Creates the copy inside its new folder; never through a link at the name.
void writeCopy(int source, int folder, const QString& name, const QString& path, const std::atomic<bool>* cancelled)
{
    const QByteArray encoded = QFile::encodeName(name);
    const FileDescriptor output(
        ::openat(folder, encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, copyMode));
    if (!output.isValid())
        fail(QStringLiteral("create"), path, errno);
    try {
        if (::fchmod(output.get(), copyMode) != 0)
            fail(QStringLiteral("protect"), path, errno);
        copyBytes(source, output.get(), path, cancelled);
    } catch (...) {
        ::unlinkat(folder, encoded.constData(), 0);
        throw;
    }
}

bool isCopiesFolder(const QString& path)
{
    return QDir::cleanPath(path) == folderPath();
}

// A folder this file made: a UUID folder right below the copies folder.
bool isCopyFolder(const QFileInfo& folder)
{
    return isCopiesFolder(folder.path()) && !QUuid::fromString(folder.fileName()).isNull();
}

} // namespace

QString folderPath()
{
    return appCachePath() + u'/' + copiesFolderName;
}

ChatAttachment::Document importCopy(const QString& source, const std::atomic<bool>* cancelled)
{
    const QString name = QFileInfo(source).fileName();
    const FileDescriptor input = openRegularSource(source);
    const FileDescriptor cache = openCacheHome();
    const FileDescriptor app = openPrivateFolder(cache.get(), AppDirectories::appFolderName, appCachePath(), false);
    const FileDescriptor copies = openPrivateFolder(app.get(), copiesFolderName, folderPath(), false);
    const QString folderName = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString folder = folderPath() + u'/' + folderName;
    const FileDescriptor own = openPrivateFolder(copies.get(), folderName, folder, true);
    const QString copy = folder + u'/' + name;
    try {
        writeCopy(input.get(), own.get(), name, copy, cancelled);
    } catch (...) {
        ::unlinkat(copies.get(), QFile::encodeName(folderName).constData(), AT_REMOVEDIR);
        throw;
    }
    return {copy, name, AttachmentPreparation::attachmentMIMEType(name)};
}

void removeCopy(const QString& path)
{
    const QFileInfo copy(QDir::cleanPath(path));
    const QFileInfo folder(copy.path());
    if (!isCopyFolder(folder))
        return;
    // unlink and rmdir act on a link itself, never on what it points to.
    ::unlink(QFile::encodeName(copy.filePath()).constData());
    ::rmdir(QFile::encodeName(folder.filePath()).constData());
}

void removeAll()
{
    // Removing recursively removes links themselves, never what they point
    // to; the folders on the way must be real folders for the same reason.
    for (const QString& path : {appCachePath(), folderPath()}) {
        const QFileInfo folder(path);
        if (!folder.isDir() || folder.isSymLink())
            return;
    }
    QDir(folderPath()).removeRecursively();
}

} // namespace vosk::ChatAttachmentCopies
