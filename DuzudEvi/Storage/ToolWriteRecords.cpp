/*
 * Collects the names of file-tool temporaries from two sources: a set in memory that this process
 * keeps through noteMaking and noteGone, and record files in one folder under the app directory.
 * presentNames starts with the set, then goes through the records, locking one at a time without
 * waiting, splitting it into entries and adding those that decode and whose file is there. A
 * record that another holder has locked exclusively adds nothing.
 */
#include "Storage/ToolWriteRecords.h"

#include "Configuration/Vidiv.h"
#include "Foundation/OpenWithoutLinks.h"
#include "Foundation/Paths.h"
#include "Storage/RecordedTemporary.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QUuid>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace duzudevi::ToolWriteRecords {

namespace {

const QString recordsFolderName = QStringLiteral("ToolWriteFolders");
const QString recordSuffix = QStringLiteral(".folders");
// Longer than any path the system opens with the fields before it; a longer
// run of bytes is no entry of ours and is skipped unread.
constexpr qsizetype longestEntry = 8192;

// The temporaries this process has made and not yet published or removed.
class Making {
public:
    static Making& shared()
    {
        static Making making;
        return making;
    }

    void add(const QByteArray& name)
    {
        const QMutexLocker locker(&m_lock);
        m_names.insert(name);
    }

    void remove(const QByteArray& name)
    {
        const QMutexLocker locker(&m_lock);
        m_names.remove(name);
    }

    // Gives a copy, so the caller can go on to slow file work without holding the lock.
    QSet<QByteArray> names()
    {
        const QMutexLocker locker(&m_lock);
        return m_names;
    }

private:
    QMutex m_lock;
    QSet<QByteArray> m_names;
};

// A symbolic link at the path does not count, even one to a regular file, because the link itself
// is examined.
bool isThere(const RecordedTemporary& temporary)
{
    struct stat status {};
    const QByteArray path = QFile::encodeName(Paths::appending(temporary.folder, QFile::decodeName(temporary.name)));
    return ::fstatat(AT_FDCWD, path.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
}

// Adds the names of the record's temporaries that are there, unless a live
// process holds the record: its temporaries come and go as it writes.
void addPresentOfRecord(int recordsFolder, const QByteArray& recordName, QSet<QByteArray>& names)
{
    // A shared lock lets several readers look at one record at once, yet fails while a writer
    // holds it exclusively.
    const FileDescriptor record = openUnheld(recordsFolder, recordName, LOCK_SH);
    if (!record.isValid())
        return;
    RecordEntries entries(record.get());
    while (const std::optional<QByteArray> entry = entries.next()) {
        const std::optional<RecordedTemporary> temporary = RecordedTemporary::decoded(*entry);
        if (temporary && isThere(*temporary))
            names.insert(temporary->name);
    }
}

} // namespace

std::optional<QString> folder()
{
    const std::optional<QString> app = Vidiv::appDirectory();
    if (!app)
        return std::nullopt;
    return Paths::appending(*app, recordsFolderName);
}

FileDescriptor openFolder()
{
    const std::optional<QString> records = folder();
    if (!records)
        return FileDescriptor();
    return FileDescriptor(
        openWithoutLinks(AT_FDCWD, QFile::encodeName(*records).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The lock belongs to the opened file and lasts as long as the returned descriptor stays open. A
// record that is locked, missing or a symbolic link gives an invalid descriptor at once;
// O_NONBLOCK also keeps the open from waiting on a named pipe.
FileDescriptor openUnheld(int recordsFolder, const QByteArray& name, int lock)
{
    FileDescriptor record(::openat(recordsFolder, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!record.isValid() || ::flock(record.get(), lock | LOCK_NB) != 0)
        return FileDescriptor();
    return record;
}

// The random part keeps processes from choosing the same name, and the suffix is what recordNames
// looks for.
QString newRecordName()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + recordSuffix;
}

QList<QByteArray> recordNames(int recordsFolder)
{
    QList<QByteArray> names;
    // closedir closes the descriptor it was given, so the listing gets a duplicate and the
    // caller's stays open.
    DIR* listing = ::fdopendir(::dup(recordsFolder));
    if (!listing)
        return names;
    while (const dirent* entry = ::readdir(listing))
        if (QFile::decodeName(entry->d_name).endsWith(recordSuffix))
            names.append(entry->d_name);
    ::closedir(listing);
    return names;
}

RecordEntries::RecordEntries(int record)
    : m_record(record)
{
}

// Bytes after the last end mark are never returned, so an entry cut off while being written is
// left out.
std::optional<QByteArray> RecordEntries::next()
{
    for (;;) {
        const qsizetype end = m_pending.indexOf(entryEnd);
        if (end >= 0) {
            QByteArray entry = m_pending.first(end);
            m_pending.remove(0, end + 1);
            // The end mark that closes an overlong run yields only its tail, which is dropped, and
            // normal reading resumes after it.
            if (!std::exchange(m_skippingOverlong, false))
                return entry;
            continue;
        }
        // With full reads of 4096 bytes, a run of 20000 passes the limit at 12288; those bytes are
        // dropped and the rest is skipped up to its end mark, so memory stays bounded.
        if (m_pending.size() > longestEntry) {
            m_pending.clear();
            m_skippingOverlong = true;
        }
        if (!readMore())
            return std::nullopt;
    }
}

bool RecordEntries::readMore()
{
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(m_record, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        // A read error ends the entries just as the end of the file does; those already returned
        // still count.
        if (count <= 0)
            return false;
        m_pending.append(buffer, count);
        return true;
    }
}

void noteMaking(const QByteArray& name)
{
    Making::shared().add(name);
}

void noteGone(const QByteArray& name)
{
    Making::shared().remove(name);
}

QSet<QByteArray> presentNames()
{
    QSet<QByteArray> names = Making::shared().names();
    const FileDescriptor recordsFolder = openFolder();
    // Without a records folder the answer is this process's own names alone.
    if (!recordsFolder.isValid())
        return names;
    for (const QByteArray& name : recordNames(recordsFolder.get()))
        addPresentOfRecord(recordsFolder.get(), name, names);
    return names;
}

} // namespace duzudevi::ToolWriteRecords
