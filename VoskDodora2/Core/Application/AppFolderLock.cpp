#include "Core/Application/AppFolderLock.h"

#include "Foundation/FileDescriptor.h"
#include "Foundation/Paths.h"
#include "Storage/PrivateStorage.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>

namespace vosk::AppFolderLock {

namespace {

// The lock this process holds: a lock on an open file belongs to that open
// file, so it stays open for the process's life (and a second one on the
// same file would conflict with it).
struct HeldLock {
    std::mutex mutex;
    QString folder;
    duzudevi::FileDescriptor file;
};

HeldLock& heldLock()
{
    static HeldLock held;
    return held;
}

} // namespace

Outcome take(const QString& appFolder)
{
    HeldLock& held = heldLock();
    const std::lock_guard guard(held.mutex);
    if (held.file.isValid() && held.folder == appFolder)
        return Outcome::held;
    // Open to its owner only, as the launch makes it.
    if (duzudevi::PrivateStorage::makeFolder(appFolder))
        return Outcome::folderUnavailable;
    const QByteArray path = QFile::encodeName(duzudevi::Paths::appending(appFolder, lockFileName));
    // Close-on-exec: a program the app starts must not hold the lock after the app ends.
    duzudevi::FileDescriptor file(::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!file.isValid())
        return Outcome::lockUnavailable;
    int locked = 0;
    do
        locked = ::flock(file.get(), LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0)
        return errno == EWOULDBLOCK ? Outcome::heldByAnother : Outcome::lockUnavailable;
    held.folder = appFolder;
    held.file = std::move(file);
    return Outcome::held;
}

QString anotherCopySentence(const QString& appFolder)
{
    return QStringLiteral("Another copy of Tarnwick is running with the data folder %1, so this copy quits without changing anything.")
        .arg(appFolder);
}

QString unavailableLockSentence(const QString& appFolder)
{
    return QStringLiteral("The lock file %1 of the data folder could not be opened or locked, so this copy quits without "
                          "changing anything.")
        .arg(duzudevi::Paths::appending(appFolder, lockFileName));
}

} // namespace vosk::AppFolderLock
