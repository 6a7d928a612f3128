#include "Settings/UserDefaults.h"

#include "Configuration/Vidiv.h"
#include "Foundation/FileDescriptor.h"
#include "Settings/UserDefaultsChanges.h"
#include "Settings/UserDefaultsFileFormat.h"
#include "Storage/FolderSync.h"
#include "Storage/PrivateStorage.h"
#include "Storage/StateFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace duzudevi {

namespace {

std::mutex sharedMutex;
std::shared_ptr<UserDefaults> sharedUserDefaults;

QString settingsStatusText(QSettings::Status status)
{
    switch (status) {
    case QSettings::NoError:
        return QStringLiteral("none");
    case QSettings::AccessError:
        return QStringLiteral("the settings file could not be written");
    case QSettings::FormatError:
        return QStringLiteral("the settings file could not be read");
    }
    return {};
}

// Why the file is there but cannot be read (no permission, a folder in its
// place, an I/O error); nothing when it reads or is missing. QSettings only
// says that it could not get at the file.
std::optional<QString> readFailure(const QString& path)
{
    const StateFile::ReadResult read = StateFile::read(path);
    if (read.status != StateFile::ReadStatus::failed)
        return std::nullopt;
    return read.error;
}

void reportUnsaved(const QString& key, const QString& path, const QString& problem)
{
    Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Could not save a setting"),
                         {{"action", "write_user_defaults"}, {"key", key}, {"path", path}, {"error", problem}});
}

template<class T>
std::optional<T> valueOfType(const QVariant& value, QMetaType::Type type)
{
    if (value.typeId() != type)
        return std::nullopt;
    return value.value<T>();
}

// The app's own folder of the XDG config folder. Only it is made private:
// a file named elsewhere lies in a folder that is not the app's.
QString appConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Tarnwick");
}

bool isInAppConfigFolder(const QString& filePath)
{
    return QFileInfo(filePath).absolutePath() == QFileInfo(appConfigFolder()).absoluteFilePath();
}

// Removes a lock file unless a process holds it locked, as QLockFile's
// maker does from the moment it made it: one that names no owner (its maker
// was killed between making it and writing itself into it), a dead one, or
// a live process of the app's name that does not hold it (a pid taken again
// by another copy), which QLockFile would take for live until it is old and
// so keep the next save waiting.
void removeStaleSettingsLock(const QString& lockPath)
{
    const QByteArray path = QFile::encodeName(lockPath);
    const FileDescriptor lock(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat opened {};
    struct stat named {};
    if (!lock.isValid() || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(lock.get(), &opened) != 0)
        return;
    // Held now, it is removed only if it is still the file at that name.
    if (::lstat(path.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        ::unlink(path.constData());
}

} // namespace

QString UserDefaults::defaultFilePath()
{
    const QString overridden = qEnvironmentVariable(pathVariable);
    if (!overridden.isEmpty())
        return overridden;
    return appConfigFolder() + QStringLiteral("/Tarnwick.json");
}

std::shared_ptr<UserDefaults> UserDefaults::shared()
{
    std::lock_guard lock(sharedMutex);
    if (!sharedUserDefaults)
        sharedUserDefaults = std::make_shared<UserDefaults>();
    return sharedUserDefaults;
}

void UserDefaults::setSharedForTesting(std::shared_ptr<UserDefaults> instance)
{
    std::lock_guard lock(sharedMutex);
    sharedUserDefaults = std::move(instance);
}

UserDefaults::UserDefaults(QString filePath)
    : m_filePath(std::move(filePath))
{
    // Also a folder an earlier version left open to everyone.
    if (isInAppConfigFolder(m_filePath) && QFileInfo::exists(appConfigFolder()))
        PrivateStorage::makeFolder(appConfigFolder());
}

void UserDefaults::removeStaleWriteLock() const
{
    const QString lockPath = m_filePath + QStringLiteral(".lock");
    // First the lock QLockFile takes while it removes a stale one: left by a
    // kill in that removal, it would keep the next removal waiting.
    removeStaleSettingsLock(lockPath + QStringLiteral(".rmlock"));
    removeStaleSettingsLock(lockPath);
}

QVariant UserDefaults::value(const QString& key) const
{
    const QSettings settings(m_filePath, UserDefaultsFileFormat::format());
    noteAccess(settings);
    const QVariant stored = settings.value(key);
    if (stored.isValid())
        return stored;
    std::lock_guard lock(m_registeredDefaultsMutex);
    return m_registeredDefaults.value(key);
}

std::optional<QString> UserDefaults::string(const QString& key) const
{
    return valueOfType<QString>(value(key), QMetaType::QString);
}

std::optional<bool> UserDefaults::boolean(const QString& key) const
{
    return valueOfType<bool>(value(key), QMetaType::Bool);
}

std::optional<qint64> UserDefaults::integer(const QString& key) const
{
    return valueOfType<qint64>(value(key), QMetaType::LongLong);
}

std::optional<double> UserDefaults::number(const QString& key) const
{
    const QVariant stored = value(key);
    if (stored.typeId() == QMetaType::LongLong)
        return double(stored.toLongLong());
    return valueOfType<double>(stored, QMetaType::Double);
}

std::optional<QStringList> UserDefaults::stringList(const QString& key) const
{
    return valueOfType<QStringList>(value(key), QMetaType::QStringList);
}

std::optional<QVariantMap> UserDefaults::map(const QString& key) const
{
    return valueOfType<QVariantMap>(value(key), QMetaType::QVariantMap);
}

bool UserDefaults::contains(const QString& key) const
{
    const QSettings settings(m_filePath, UserDefaultsFileFormat::format());
    noteAccess(settings);
    return settings.contains(key);
}

bool UserDefaults::setValue(const QString& key, const QVariant& value)
{
    std::optional<QVariant> stored = UserDefaultsFileFormat::storedForm(value);
    if (!stored) {
        reportUnsaved(key, m_filePath, QStringLiteral("a value of type %1 cannot be stored")
                                           .arg(QString::fromLatin1(value.typeName() ? value.typeName() : "none")));
        return false;
    }
    return write(key, stored);
}

bool UserDefaults::remove(const QString& key)
{
    return write(key, std::nullopt);
}

void UserDefaults::registerDefaults(const QVariantMap& defaults)
{
    std::lock_guard lock(m_registeredDefaultsMutex);
    for (auto entry = defaults.begin(); entry != defaults.end(); ++entry) {
        if (std::optional<QVariant> stored = UserDefaultsFileFormat::storedForm(entry.value()))
            m_registeredDefaults.insert(entry.key(), *stored);
    }
}

// An absent value removes the key.
bool UserDefaults::write(const QString& key, const std::optional<QVariant>& value)
{
    if (isInAppConfigFolder(m_filePath))
        PrivateStorage::makeFolder(appConfigFolder());
    QSettings settings(m_filePath, UserDefaultsFileFormat::format());
    if (value)
        settings.setValue(key, *value);
    else
        settings.remove(key);
    settings.sync();
    if (settings.status() == QSettings::NoError) {
        // Qt makes the file with the umask's mode, and syncs its bytes but not its rename into place.
        PrivateStorage::restrictFile(m_filePath);
        syncFolderHolding(m_filePath);
        UserDefaultsChanges::shared().announce(key);
        return true;
    }
    const std::optional<QString> unreadable = noteAccess(settings);
    // A value that only failed to reach the file still reads back from memory.
    if (settings.status() == QSettings::AccessError && !unreadable)
        UserDefaultsChanges::shared().announce(key);
    reportUnsaved(key, m_filePath,
                  unreadable ? QStringLiteral("the settings file could not be read (%1), so it is left as it is").arg(*unreadable)
                             : settingsStatusText(settings.status()));
    return false;
}

// Reports a file that cannot be read once, with the reason, until it reads
// again or fails for another reason.
std::optional<QString> UserDefaults::noteAccess(const QSettings& settings) const
{
    const std::optional<QString> failure =
        settings.status() == QSettings::AccessError ? readFailure(m_filePath) : std::nullopt;
    std::lock_guard lock(m_readFailureMutex);
    if (failure && failure != m_reportedReadFailure)
        UserDefaultsFileFormat::reportUnreadable(m_filePath, *failure);
    m_reportedReadFailure = failure;
    return failure;
}

} // namespace duzudevi
