#pragma once

#include <QString>

// Keeps the app to one running copy on its data folder. The launch's
// recovery removes what killed processes left there, so a second copy would
// remove what the first is writing. The D-Bus name hands a second start over
// where a session bus runs; this lock holds everywhere. It is a lock on an
// open file, which the kernel drops when the process ends in any way, so a
// killed copy never blocks the next.
namespace vosk::AppFolderLock {

inline const QString lockFileName = QStringLiteral("Tarnwick.lock");

enum class Outcome {
    // This process holds it, until it ends.
    held,
    // Another running copy holds it.
    heldByAnother,
    // The folder could not be made, which the launch finds out on its own
    // when it makes the folders, and ends.
    folderUnavailable,
    // The folder is there but its lock file could not be opened or locked
    // (a folder or a link at its place, an I/O error): another copy may be
    // running, so this one must not go on.
    lockUnavailable,
};

// Takes the lock of the app folder, making the folder if needed; asking again
// for the folder this process holds answers held.
Outcome take(const QString& appFolder);

// Said by a copy that found the lock taken, before it ends.
QString anotherCopySentence(const QString& appFolder);

// Said by a copy that could not take the lock, before it ends.
QString unavailableLockSentence(const QString& appFolder);

} // namespace vosk::AppFolderLock
