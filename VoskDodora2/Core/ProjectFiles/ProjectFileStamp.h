#pragma once

#include <QtGlobal>

namespace vosk {

// What a file on disk was when it was read: enough to tell, before a save,
// whether someone else has written or replaced it since. Size and
// modification time catch a write in place; inode and device catch a file
// replaced by another (an editor's atomic save, a checkout).
struct ProjectFileStamp {
    qint64 size = 0;
    // Nanoseconds since the epoch.
    qint64 modificationTimeNs = 0;
    quint64 inode = 0;
    quint64 device = 0;

    // The stamp of the open file; a default stamp when the descriptor cannot be looked at.
    static ProjectFileStamp of(int fd);

    bool operator==(const ProjectFileStamp&) const = default;
};

} // namespace vosk
