/*
 * Keeps one scratch root per object and hands out folders with new UUID names directly beneath it.
 * The constructor works out the base, then makes the shared "DOD" level and the root through
 * makePrivatePath; a failure there is logged, not thrown, so later folder requests fail in their
 * turn. Callers can get a folder made at once, a bare name, or a folder that lasts for one
 * coroutine's work. The destructor hands over to cleanOnExit, which may also be called earlier.
 * After it has run, the root is gone and the object makes no new one.
 */
#include "RADurerirEdad/Storage/TemporaryDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace radureriredad {

TemporaryDirectoryError TemporaryDirectoryError::creationFailed(const QString& folder)
{
    return TemporaryDirectoryError(QStringLiteral("Failed to create Temp Dir ") + TemporaryDirectory::urlDescription(folder),
                                   QStringLiteral("temporary_directory_creation_failed"));
}

namespace {

QString newUuidName() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// Makes a folder private to this user, or finds one that already is ours.
// Returns the failure's text, or nothing.
std::optional<QString> makePrivateFolder(const QString& path)
{
    // The same encoded bytes serve mkdir, lstat and chmod, so all three calls name the same path.
    const QByteArray native = path.toLocal8Bit();
    // The mode is given at creation because the umask can only take bits away: there is no moment
    // when group or others have access.
    if (::mkdir(native.constData(), 0700) == 0)
        return std::nullopt;
    if (errno != EEXIST)
        return QString::fromLocal8Bit(std::strerror(errno));
    // lstat does not follow a symbolic link, so a link placed at this path is seen as a link and
    // refused by the S_ISDIR test, even if it points to a folder.
    struct stat existing {};
    if (::lstat(native.constData(), &existing) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISDIR(existing.st_mode) || existing.st_uid != ::geteuid())
        return QStringLiteral("it belongs to another user or is no folder");
    // Only a folder with group or other bits is changed: 0755 & 077 gives 055, so it becomes 0700,
    // while 0700 & 077 gives 0 and is left alone.
    if ((existing.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return std::nullopt;
}

// Each missing level of the path is made private.
std::optional<QString> makePrivatePath(const QString& base, const QStringList& levels)
{
    // With base "/tmp" and levels "DOD" and "X" this makes "/tmp/DOD", then "/tmp/DOD/X". The base
    // itself is neither made nor checked, and the first failure stops the walk, so nothing is made
    // below a refused level.
    QString path = base;
    for (const QString& level : levels) {
        path += u'/' + level;
        if (std::optional<QString> failure = makePrivateFolder(path))
            return failure;
    }
    return std::nullopt;
}

QString temporaryBase()
{
    if (qEnvironmentVariableIsSet("TMPDIR"))
        return qEnvironmentVariable("TMPDIR");
    return QDir::tempPath();
}

} // namespace

QString TemporaryDirectory::urlDescription(const QString& path) { return QUrl::fromLocalFile(path).toString(); }

TemporaryDirectory::TemporaryDirectory(LoggerPointer logger)
    : m_logger(std::move(logger))
{
    QString base = temporaryBase();
    // "/tmp//" becomes "/tmp"; the size test keeps a lone "/" from being cut to nothing.
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    const QString uuid = newUuidName();
    m_root = base + QStringLiteral("/DOD/") + uuid;
    // Unlike the levels below it, the base gets ordinary permissions. The result is not looked at,
    // since a missing base makes the next mkdir fail and that failure is reported.
    QDir().mkpath(base);
    std::optional<QString> failure = makePrivatePath(base, {QStringLiteral("DOD"), uuid});
    // Another root's end may remove the empty "DOD" between the two levels; once more makes both again.
    if (failure && !QFileInfo::exists(QFileInfo(m_root).path()))
        failure = makePrivatePath(base, {QStringLiteral("DOD"), uuid});
    // The object stays usable as a source of names after this. mkdir makes no missing parents, so
    // temporaryDirectory() then logs a failure and withTemporaryDirectory() throws.
    if (failure)
        m_logger->error()->log(QStringLiteral("Failed to create temporary directory ") + urlDescription(m_root)
                               + QStringLiteral(": ") + *failure);
}

TemporaryDirectory::~TemporaryDirectory()
{
    // After an earlier cleanOnExit() the root no longer exists, and nothing is removed or logged a
    // second time.
    if (QFileInfo::exists(m_root))
        cleanOnExit();
}

QString TemporaryDirectory::newChildPath() const { return m_root + u'/' + newUuidName(); }

QString TemporaryDirectory::temporaryDirectory() const
{
    const QString path = newChildPath();
    m_logger->log(QStringLiteral("Creating Temp Dir ") + urlDescription(path));
    if (std::optional<QString> failure = makePrivateFolder(path))
        m_logger->log(QStringLiteral("Failed to create Temp Dir ") + urlDescription(path) + QStringLiteral(" with error ")
                      + *failure);
    return path;
}

QString TemporaryDirectory::ephemeralTemporaryDirectory() const { return newChildPath(); }

// The function is taken by value so that it, and whatever it captured, lives in this coroutine's
// frame until the awaited work has ended.
QCoro::Task<> TemporaryDirectory::withTemporaryDirectory(std::function<QCoro::Task<>(QString)> work) const
{
    const QString path = newChildPath();
    m_logger->log(QStringLiteral("Creating Temp Dir ") + urlDescription(path));
    if (makePrivateFolder(path))
        throw TemporaryDirectoryError::creationFailed(path);
    // The exception is held until removal has been tried, so both outcomes share one clean-up. A
    // failed removal is only logged and never replaces the work's own exception.
    std::exception_ptr failure;
    try {
        co_await work(path);
    } catch (...) {
        failure = std::current_exception();
    }
    if (QDir(path).removeRecursively())
        m_logger->log(QStringLiteral("Deleted Temp Dir ") + urlDescription(path));
    else
        m_logger->log(QStringLiteral("Failed to delete Temp Dir ") + urlDescription(path) + QStringLiteral(": the folder could not be removed"));
    if (failure)
        std::rethrow_exception(failure);
}

// The root must go before its parent, as rmdir removes only an empty folder. If removing the root
// fails, "DOD" is not empty and stays too.
void TemporaryDirectory::cleanOnExit() const
{
    if (QDir(m_root).removeRecursively())
        m_logger->debug()->log(QStringLiteral("Successfully removed temporal directory: ") + urlDescription(m_root));
    else
        m_logger->error()->log(QStringLiteral("Couldn't remove temporary directory: ") + urlDescription(m_root)
                               + QStringLiteral(" (the folder could not be removed)"));
    // Fails, and leaves it, while another root is still in it.
    ::rmdir(QFileInfo(m_root).path().toLocal8Bit().constData());
}

} // namespace radureriredad
