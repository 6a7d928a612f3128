#include "Core/Application/PrivateCopyFolder.h"

#include "Core/Application/AppDirectories.h"

#include "Foundation/UserFacingError.h"
#include "Storage/DescriptorWrite.h"
#include "Storage/FileSystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vosk {

namespace {

using duzudevi::FileDescriptor;
using Area = PrivateCopyFolder::Area;

constexpr mode_t folderMode = 0700;
constexpr mode_t fileMode = 0600;

[[noreturn]] void fail(const QString& operation, const QString& path, int errorNumber)
{
    throw duzudevi::FileSystemError(operation, {path}, errorNumber);
}

QString areaName(Area area)
{
    switch (area) {
    case Area::chatAttachments:
        return QStringLiteral("ChatAttachments");
    case Area::temporaryCopies:
        return QStringLiteral("TemporaryCopies");
    }
    return QStringLiteral("TemporaryCopies");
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

// A new file, never through a link at the name, private whatever the umask.
FileDescriptor createPrivateFile(int folder, const QString& name, const QString& path)
{
    FileDescriptor file(::openat(folder, QFile::encodeName(name).constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, fileMode));
    if (!file.isValid())
        fail(QStringLiteral("create"), path, errno);
    if (::fchmod(file.get(), fileMode) != 0) {
        const int error = errno;
        ::unlinkat(folder, QFile::encodeName(name).constData(), 0);
        fail(QStringLiteral("protect"), path, error);
    }
    return file;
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

// The umask as the kernel reports it: asking umask() itself sets it, and
// another thread making a file meanwhile would get the wrong mode.
std::optional<mode_t> currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("Umask:"))
            continue;
        bool read = false;
        const uint mask = line.mid(6).trimmed().toUInt(&read, 8);
        if (read)
            return mode_t(mask & 0777);
    }
    return std::nullopt;
}

// Removes the last folder of the chain with everything in it. Removing
// recursively removes links themselves, never what they point to; the
// folders on the way must be real folders for the same reason.
void removeThroughRealFolders(const QStringList& chain)
{
    for (const QString& folder : chain) {
        const QFileInfo info(folder);
        if (!info.isDir() || info.isSymLink())
            return;
    }
    QDir(chain.back()).removeRecursively();
}

} // namespace

PrivateCopyFolder::PrivateCopyFolder(Area area)
{
    const FileDescriptor cache = openCacheHome();
    const FileDescriptor app = openPrivateFolder(cache.get(), AppDirectories::appFolderName, appCachePath(), false);
    const FileDescriptor areaFolder = openPrivateFolder(app.get(), areaName(area), areaPath(area), false);
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString path = areaPath(area) + u'/' + name;
    m_folder = openPrivateFolder(areaFolder.get(), name, path, true);
    m_path = path;
}

PrivateCopyFolder::~PrivateCopyFolder()
{
    if (!m_kept)
        remove();
}

PrivateCopyFolder::PrivateCopyFolder(PrivateCopyFolder&& other) noexcept
    : m_path(std::exchange(other.m_path, QString()))
    , m_folder(std::move(other.m_folder))
    , m_kept(other.m_kept)
{
}

QString PrivateCopyFolder::filePath(const QString& name) const
{
    return m_path + u'/' + name;
}

QString PrivateCopyFolder::createFile(const QString& name) const
{
    const QString path = filePath(name);
    createPrivateFile(m_folder.get(), name, path);
    return path;
}

QString PrivateCopyFolder::copyInto(int source, const QString& name, const std::atomic<bool>* cancelled) const
{
    const QString path = filePath(name);
    const FileDescriptor output = createPrivateFile(m_folder.get(), name, path);
    try {
        copyBytes(source, output.get(), path, cancelled);
    } catch (...) {
        ::unlinkat(m_folder.get(), QFile::encodeName(name).constData(), 0);
        throw;
    }
    return path;
}

void PrivateCopyFolder::release(const QString& name) const
{
    const std::optional<mode_t> umask = currentUmask();
    if (!umask)
        return;
    const FileDescriptor file(
        ::openat(m_folder.get(), QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isValid() || ::fchmod(file.get(), 0666 & ~*umask) != 0)
        fail(QStringLiteral("set the mode of"), filePath(name), errno);
}

QString PrivateCopyFolder::areaPath(Area area)
{
    return appCachePath() + u'/' + areaName(area);
}

bool PrivateCopyFolder::isFolderOf(Area area, const QString& folder)
{
    const QFileInfo info(QDir::cleanPath(folder));
    return info.path() == areaPath(area) && !QUuid::fromString(info.fileName()).isNull();
}

void PrivateCopyFolder::removeLeftovers()
{
    for (const Area area : {Area::chatAttachments, Area::temporaryCopies})
        removeThroughRealFolders({appCachePath(), areaPath(area)});
}

void PrivateCopyFolder::remove()
{
    if (m_path.isEmpty())
        return;
    m_folder.close();
    const QString area = QFileInfo(m_path).path();
    removeThroughRealFolders({QFileInfo(area).path(), area, m_path});
}

} // namespace vosk
