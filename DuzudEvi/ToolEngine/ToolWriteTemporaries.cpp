/*
 * Keeps an on-disk list of the temporaries a process makes, so that a later start can remove what
 * a killed one left. On the writing side, noteTemporary appends an entry to the record held by
 * OwnRecord, which stays open under a flock. On the removing side, removeLeftovers hands the
 * records to finishRecord, which skips held ones and lets RecordedFolder unlink the named files.
 * The lock is all that links the two sides: while it is held, the record counts as in use.
 */
#include "ToolEngine/ToolWriteTemporaries.h"

#include "Configuration/Vidiv.h"
#include "Foundation/FolderIdentity.h"
#include "Foundation/OpenWithoutLinks.h"
#include "Foundation/Paths.h"
#include "Storage/DescriptorWrite.h"
#include "Storage/FileSystemError.h"
#include "Foundation/FileDescriptor.h"
#include "Storage/RecordedTemporary.h"
#include "Storage/ToolWriteRecords.h"
#include "ToolEngine/ToolFileWrites.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <utility>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace duzudevi::ToolWriteTemporaries {

namespace {

constexpr int recordNameAttempts = 16;

const QString removalAction = QStringLiteral("remove_tool_write_temporaries");

void logRemovalFailure(const QString& message, const QString& path, int errorNumber)
{
    Vidiv::log(VidivLogLevel::error, message,
        {{QStringLiteral("action"), removalAction}, {QStringLiteral("path"), path},
            {QStringLiteral("error"), ToolFileWrites::errorDescription(errorNumber)}});
}

void logFolderLeftAlone(const QString& reason, const QString& folder)
{
    Vidiv::log(VidivLogLevel::warning, QStringLiteral("A folder killed writes had temporaries in is left alone: ") + reason,
        {{QStringLiteral("action"), removalAction}, {QStringLiteral("path"), folder}});
}

// This process's record: made at its first temporary, locked while it lives.
class OwnRecord {
public:
    static OwnRecord& shared()
    {
        static OwnRecord record;
        return record;
    }

    void note(const QString& folder, int folderDescriptor, const QByteArray& name)
    {
        const std::optional<FolderIdentity> identity = FolderIdentity::ofDescriptor(folderDescriptor);
        if (!identity)
            return;
        // Held through the sync, so entries from two threads cannot mix and the record cannot
        // change folder midway.
        const std::lock_guard guard(m_lock);
        const std::optional<QString> records = ToolWriteRecords::folder();
        if (!records)
            return;
        // Configured with another app folder (as tests are), the process starts a record there.
        if (*records != m_recordsFolder) {
            m_file = FileDescriptor();
            m_recordsFolder = *records;
        }
        // After a failed open m_file stays invalid, so the next temporary tries again.
        if (!m_file.isValid() && !open())
            return;
        const QByteArray entry = RecordedTemporary{folder, *identity, name}.encoded() + ToolWriteRecords::entryEnd;
        try {
            writeAllBytes(m_file.get(), entry.constData(), entry.size(), m_recordsFolder);
        } catch (const FileSystemError&) {
            // Swallowed so that the file write that asked goes on without an entry.
            return;
        }
        ::fdatasync(m_file.get());
    }

private:
    bool open()
    {
        if (ToolFileWrites::makeFolders(m_recordsFolder))
            return false;
        for (int attempt = 0; attempt < recordNameAttempts; ++attempt) {
            const QString path = Paths::appending(m_recordsFolder, ToolWriteRecords::newRecordName());
            // O_EXCL makes a taken name fail with EEXIST, which costs one attempt and draws a new
            // name; another error ends the search.
            FileDescriptor file(::open(QFile::encodeName(path).constData(),
                O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
            if (!file.isValid() && errno != EEXIST)
                return false;
            // A link count of 0 means the name was removed between open and flock; entries written
            // there would be lost with the descriptor.
            struct stat status {};
            // A launch may have taken the new record for a dead one before it was locked.
            if (file.isValid() && ::flock(file.get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(file.get(), &status) == 0
                && status.st_nlink > 0) {
                m_file = std::move(file);
                return true;
            }
        }
        return false;
    }

    std::mutex m_lock;
    QString m_recordsFolder;
    FileDescriptor m_file;
};

// The folder of the entries being removed, opened once for a run of entries
// in it, and what it turned out to be.
class RecordedFolder {
public:
    // Removes the entry's temporary; false when it stays and its record must be kept.
    bool removeTemporary(const RecordedTemporary& temporary)
    {
        // Entries that follow each other in one folder share a single open; a new path or identity
        // opens again.
        if (temporary.folder != m_path || temporary.identity != m_identity)
            enter(temporary);
        // Gone and left alone count as settled, so they do not keep the record; unreachable
        // answers false and does.
        if (m_state != State::open)
            return m_state != State::unreachable;
        struct stat status {};
        const char* name = temporary.name.constData();
        // A name that cannot be looked up, or is no regular file, counts as settled. A symbolic
        // link is judged as itself, fails S_ISREG and stays.
        if (::fstatat(m_descriptor.get(), name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
            return true;
        if (::unlinkat(m_descriptor.get(), name, 0) == 0 || errno == ENOENT)
            return true;
        logRemovalFailure(QStringLiteral("A temporary file a killed write left could not be removed"),
            Paths::appending(m_path, QFile::decodeName(temporary.name)), errno);
        return false;
    }

private:
    enum class State { open, gone, leftAlone, unreachable };

    // Nothing is removed through a link, nor from a folder made anew at the
    // recorded path: what lies there now is not what the process wrote.
    void enter(const RecordedTemporary& temporary)
    {
        m_path = temporary.folder;
        m_identity = temporary.identity;
        m_descriptor = FileDescriptor(openWithoutLinks(AT_FDCWD, QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!m_descriptor.isValid()) {
            m_state = failureState(errno);
            return;
        }
        const std::optional<FolderIdentity> found = FolderIdentity::ofDescriptor(m_descriptor.get());
        if (!found || !m_identity.isSameFolderAs(*found)) {
            logFolderLeftAlone(QStringLiteral("it is another folder than the one written in"), m_path);
            m_state = State::leftAlone;
            return;
        }
        m_state = State::open;
    }

    State failureState(int errorNumber) const
    {
        // With the folder missing there is nothing left to remove, so this is not logged.
        if (errorNumber == ENOENT || errorNumber == ENOTDIR)
            return State::gone;
        if (errorNumber == ELOOP || errorNumber == EXDEV) {
            logFolderLeftAlone(QStringLiteral("it is reached through a symbolic link"), m_path);
            return State::leftAlone;
        }
        // Errors such as EACCES may pass, so the record is kept for another try.
        logRemovalFailure(QStringLiteral("A folder killed writes had temporaries in could not be opened"), m_path, errorNumber);
        return State::unreachable;
    }

    QString m_path;
    FolderIdentity m_identity;
    FileDescriptor m_descriptor;
    State m_state = State::gone;
};

// Goes through one record unless a live process holds it.
void finishRecord(int recordsFolder, const QByteArray& name)
{
    // Lives to the end of the function, so the record stays open until after its own name is
    // unlinked.
    const FileDescriptor record = ToolWriteRecords::openUnheld(recordsFolder, name, LOCK_EX);
    if (!record.isValid())
        return;
    ToolWriteRecords::RecordEntries entries(record.get());
    RecordedFolder folder;
    bool removedAll = true;
    while (const std::optional<QByteArray> entry = entries.next()) {
        // The call stands left of && so that it runs even after an earlier failure. An entry that
        // does not decode is passed over and does not keep the record.
        if (const std::optional<RecordedTemporary> temporary = RecordedTemporary::decoded(*entry))
            removedAll = folder.removeTemporary(*temporary) && removedAll;
    }
    if (removedAll)
        ::unlinkat(recordsFolder, name.constData(), 0);
}

} // namespace

void noteTemporary(const QString& folder, int folderDescriptor, const QByteArray& name)
{
    OwnRecord::shared().note(folder, folderDescriptor, name);
}

void removeLeftovers()
{
    const FileDescriptor folder = ToolWriteRecords::openFolder();
    if (!folder.isValid())
        return;
    for (const QByteArray& name : ToolWriteRecords::recordNames(folder.get()))
        finishRecord(folder.get(), name);
}

} // namespace duzudevi::ToolWriteTemporaries
