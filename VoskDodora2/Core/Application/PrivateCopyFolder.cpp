#include "Core/Application/PrivateCopyFolder.h"

#include "Core/Application/AppDirectories.h"
#include "Core/Application/SandboxReach.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Storage/DescriptorWrite.h"
#include "Storage/FileSystemError.h"
#include "Storage/ProjectLocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <mutex>
#include <optional>
#include <utility>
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

// ~/.cache, the home as $HOME gives it (QDir::homePath), not as the
// password file does: the app's other folders (QStandardPaths) and the
// sandbox's rule for the home (SandboxReach) take it so, and a run given a
// home of its own (the tests, scripts/run-as-regular-user) must not write
// in the account's real one.
QString homeCacheHome()
{
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.cache"));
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

// The test programs' seam: the temporary roots counted instead of the
// sandbox's own.
struct TemporaryRootsOverride {
    std::mutex lock;
    std::optional<QStringList> roots;
};

TemporaryRootsOverride& temporaryRootsOverride()
{
    static TemporaryRootsOverride shared;
    return shared;
}

QStringList countedTemporaryRoots()
{
    TemporaryRootsOverride& override = temporaryRootsOverride();
    std::scoped_lock lock(override.lock);
    return override.roots.value_or(SandboxReach::temporaryRoots());
}

// Every folder that an agent command may be given to write, as written: the
// temporary roots, and what holds the chats' folders (their project, used
// projects and scratchpad): the registered project folders, the folder of
// the projects the app makes, and the chats' own folders, which hold every
// scratchpad.
QStringList commandWritableFolders()
{
    QStringList folders = countedTemporaryRoots();
    for (const std::optional<QString>& folder :
         {duzudevi::Vidiv::chatsDirectory(), duzudevi::Vidiv::userProjectsDirectory()}) {
        if (folder)
            folders.append(*folder);
    }
    for (const duzudevi::ProjectLocations::Location& location : duzudevi::ProjectLocations::shared()->activeLocations())
        folders.append(location.path);
    return folders;
}

// Whether an agent command could write at or below the folder: it lies at or
// below one of the folders commands may write, or one of those lies below it,
// as written or with links resolved, apart from those the sandbox never binds
// writable. A folder whose links lead nowhere could lead anywhere.
bool isInCommandsReach(const QString& folder, const QStringList& writable)
{
    const QString written = duzudevi::Paths::standardized(folder);
    const std::optional<QString> resolved = duzudevi::Paths::canonical(written);
    if (!resolved)
        return true;
    for (const QString& root : writable) {
        if (!QDir::isAbsolutePath(root))
            continue;
        const QString rootAsWritten = duzudevi::Paths::standardized(root);
        const std::optional<QString> rootResolved = duzudevi::Paths::canonical(rootAsWritten);
        // The sandbox binds the root where it leads.
        if (rootResolved && SandboxReach::isNeverWritable(*rootResolved))
            continue;
        for (const QString& rootForm : {rootAsWritten, rootResolved.value_or(rootAsWritten)}) {
            for (const QString& form : {written, *resolved}) {
                if (duzudevi::Paths::contains(rootForm, form) || duzudevi::Paths::contains(form, rootForm))
                    return true;
            }
        }
    }
    return false;
}

// The user's cache folder: $XDG_CACHE_HOME, ~/.cache when the variable is
// unset or relative (no valid XDG location).
QString configuredCacheHome()
{
    const QString configured = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return homeCacheHome();
}

// Where the copies live: the app's folder in the configured cache folder, or
// else in ~/.cache, whichever commands cannot reach; none when both lie in
// their reach. The cache folder is named with its links resolved, so that
// no path given out leads through one; the app's folder itself must be a
// real folder (see openPrivateFolder).
struct CachePlace {
    std::optional<QString> cacheHome;
    QStringList refused; // the app's folders in reach, as configured
};

CachePlace chooseCachePlace()
{
    const QStringList writable = commandWritableFolders();
    CachePlace place;
    for (const QString& cacheHome : {configuredCacheHome(), homeCacheHome()}) {
        const QString appCache = cacheHome + u'/' + AppDirectories::appFolderName;
        if (place.refused.contains(appCache))
            continue;
        if (!isInCommandsReach(appCache, writable)) {
            if (const std::optional<QString> resolved = duzudevi::Paths::canonical(cacheHome)) {
                place.cacheHome = *resolved;
                return place;
            }
        }
        place.refused.append(appCache);
    }
    return place;
}

QString unprotectedSentence(const QStringList& refused)
{
    const QString where = refused.size() == 1 ? refused.front() + QStringLiteral(" lies")
                                              : refused.join(QStringLiteral(" and ")) + QStringLiteral(" lie");
    return QStringLiteral("Copies of your files need a private folder, but %1 where the agent's commands may write. "
                          "Set XDG_CACHE_HOME to a folder outside the temporary folders, the projects and the "
                          "chats' folders.")
        .arg(where);
}

QString appCachePathIn(const QString& cacheHome)
{
    return cacheHome + u'/' + AppDirectories::appFolderName;
}

QString areaPathIn(const QString& cacheHome, Area area)
{
    return appCachePathIn(cacheHome) + u'/' + areaName(area);
}

// The folder the descriptor is open on, as the kernel names it.
QString openedPath(int folder)
{
    return QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(folder)).symLinkTarget();
}

// The chosen cache folder, made if missing, and still where it was chosen:
// the cache folder itself is the user's to place, a link included, but a
// link changed since the choice is no place for the copies.
FileDescriptor openCacheHome(const QString& path)
{
    if (!QDir().mkpath(path))
        fail(QStringLiteral("create"), path, errno);
    FileDescriptor folder(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isValid())
        fail(QStringLiteral("open"), path, errno);
    if (openedPath(folder.get()) != path)
        throw duzudevi::UserFacingError(QStringLiteral("The cache folder moved while a private folder for copies "
                                                       "of your files was made in it: ")
                                            + path,
                                        QStringLiteral("private_copies_moved"));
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
    const CachePlace place = chooseCachePlace();
    if (!place.cacheHome)
        throw duzudevi::UserFacingError(unprotectedSentence(place.refused),
                                        QStringLiteral("private_copies_unprotected"));
    const FileDescriptor cache = openCacheHome(*place.cacheHome);
    const FileDescriptor app =
        openPrivateFolder(cache.get(), AppDirectories::appFolderName, appCachePathIn(*place.cacheHome), false);
    const QString areaFolderPath = areaPathIn(*place.cacheHome, area);
    const FileDescriptor areaFolder = openPrivateFolder(app.get(), areaName(area), areaFolderPath, false);
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString path = areaFolderPath + u'/' + name;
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
    const std::optional<QString> cacheHome = chooseCachePlace().cacheHome;
    return cacheHome ? areaPathIn(*cacheHome, area) : QString();
}

bool PrivateCopyFolder::isFolderOf(Area area, const QString& folder)
{
    const QString areaFolder = areaPath(area);
    const QFileInfo info(QDir::cleanPath(folder));
    return !areaFolder.isEmpty() && info.path() == areaFolder && !QUuid::fromString(info.fileName()).isNull();
}

void PrivateCopyFolder::removeLeftovers()
{
    // Only where copies are made now: removing by path in a folder that
    // commands may write could be led elsewhere by a link put in between.
    const std::optional<QString> cacheHome = chooseCachePlace().cacheHome;
    if (!cacheHome)
        return;
    for (const Area area : {Area::chatAttachments, Area::temporaryCopies})
        removeThroughRealFolders({appCachePathIn(*cacheHome), areaPathIn(*cacheHome, area)});
}

std::optional<QStringList> PrivateCopyFolder::setTemporaryRootsForTesting(std::optional<QStringList> roots)
{
    TemporaryRootsOverride& override = temporaryRootsOverride();
    std::scoped_lock lock(override.lock);
    return std::exchange(override.roots, std::move(roots));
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
