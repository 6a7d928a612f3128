#pragma once

#include "Json/JsonDecodeError.h"
#include "Storage/StateFile.h"

#include <QByteArray>
#include <QString>

#include <mutex>
#include <optional>

namespace duzudevi {

// The one policy every store applies to a state file it reads and writes.
// A read tells apart a file that is missing, one that exists but could not be
// read (too many open files, an I/O error, no permission) and one that was
// read whole but did not decode, and the guard remembers which. The next
// write acts on that finding:
// - content that failed to decode is set aside ("<name>.unreadable-<stamp>",
//   see StateFile::setAside) right before it would be replaced, never earlier;
// - a file that could not be read is kept as it is: writes over it are
//   refused until a read of it succeeds, because what it holds is unknown.
// A file never read through the guard is simply replaced.
//
// Reads and writes hold the guard's lock, so a finding always describes the
// content the next write would replace. Safe to use from any thread.
class StateFileGuard {
public:
    enum class Finding { notRead, missing, decoded, undecodable, readFailed };

    template<class T>
    struct Load {
        Finding finding = Finding::notRead;
        std::optional<T> value; // when decoded
        // Why the file could not be read or decoded; errno for a failed read.
        QString error;
        int errorNumber = 0;
        qsizetype byteCount = 0;
    };

    explicit StateFileGuard(QString path, StateFile::OpenForReading open = &StateFile::openForReading);
    StateFileGuard(const StateFileGuard&) = delete;
    StateFileGuard& operator=(const StateFileGuard&) = delete;

    const QString& path() const { return m_path; }
    // True while writes are refused because the last read failed.
    bool keepsUnreadFile() const;

    // Reads the file and hands its bytes to decode, which throws
    // JsonDecodeError for content it cannot use. Other exceptions pass
    // through and leave the finding as it was.
    template<class T, class Decode>
    Load<T> load(Decode decode)
    {
        std::scoped_lock lock(m_lock);
        const StateFile::ReadResult read = StateFile::read(m_path, m_open);
        Load<T> loaded;
        loaded.byteCount = read.bytes.size();
        loaded.error = read.error;
        loaded.errorNumber = read.errorNumber;
        if (read.status == StateFile::ReadStatus::read) {
            try {
                loaded.value = decode(read.bytes);
                loaded.finding = Finding::decoded;
            } catch (const JsonDecodeError& error) {
                loaded.finding = Finding::undecodable;
                loaded.error = error.message();
            }
        } else {
            loaded.finding = read.status == StateFile::ReadStatus::missing ? Finding::missing : Finding::readFailed;
        }
        m_finding = loaded.finding;
        return loaded;
    }

    // Writes the bytes in the file's place (see StateFile::writeAtomically).
    // The action names the step in the log. Gives why nothing was written.
    std::optional<QString> replace(const QByteArray& bytes, const QString& action);
    // Removes the file under the same rule; content that failed to decode is
    // set aside instead of deleted. A missing file counts as removed.
    std::optional<QString> remove(const QString& action);

    // Removes the temporary files that writes of the file killed before their
    // rename left beside it (see StateFile::removeLeftoverTemporaryFiles),
    // each logged under the action. Under the lock every write through this
    // guard holds, so a write in progress keeps its temporary file.
    void removeLeftoverTemporaryFiles(const QString& action);

private:
    std::optional<QString> clearTheWay(const QString& action);

    const QString m_path;
    const StateFile::OpenForReading m_open;
    mutable std::mutex m_lock;
    Finding m_finding = Finding::notRead;
};

} // namespace duzudevi
