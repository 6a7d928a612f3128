#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace duzudevi {

// The file operations every stored state file shares: a read that tells a
// missing file from one that exists but cannot be read, an atomic write, and
// setting a file aside. Every file that is decoded goes through
// StateFileGuard, which decides when each step may happen; attachments, kept
// as bytes, read and write through here directly.
class StateFile {
public:
    enum class ReadStatus { read, missing, failed };

    struct ReadResult {
        ReadStatus status = ReadStatus::missing;
        QByteArray bytes;
        // Why an existing file could not be read, as text and as its errno value.
        QString error;
        int errorNumber = 0;
    };

    // Opens a file for reading as open(2) does: a descriptor, or -1 with
    // errno set. Stores take one so that tests can make opening fail the way
    // it does in a process that ran out of descriptors.
    using OpenForReading = int (*)(const char* path);
    static int openForReading(const char* path);

    static ReadResult read(const QString& path, OpenForReading open = &openForReading);

    // Writes to a temporary file beside path, then renames it over path, so a
    // reader sees the old file or the new one whole. Gives the error's text on failure.
    static std::optional<QString> writeAtomically(const QString& path, const QByteArray& bytes);

    // Removes what writes of the file that never reached their rename (the
    // process was killed) left beside it: the regular files named as
    // writeAtomically() names its temporary file, "<name>." and six letters.
    // Links, folders and every other name stay. A write of the file still in
    // progress must be ruled out by the caller (StateFileGuard holds its lock).
    struct Removal {
        QString path;
        // Why it is still there; nothing once it is gone.
        std::optional<QString> error;
    };
    static std::vector<Removal> removeLeftoverTemporaryFiles(const QString& path);

    // Moves the file to "<name>.unreadable-<UTC time stamp>" in its folder and
    // returns the new path. Never replaces anything; throws FileSystemError.
    static QString setAside(const QString& path);
};

} // namespace duzudevi
