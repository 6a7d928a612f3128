#include "ToolEngine/ToolWriteTemporaries.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Foundation/ToolWriteTemporaryName.h"
#include "Storage/DescriptorWrite.h"
#include "Storage/FileSystemError.h"
#include "Foundation/FileDescriptor.h"
#include "ToolEngine/ToolFileWrites.h"

#include <QFile>
#include <QSet>
#include <QUuid>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace duzudevi::ToolWriteTemporaries {

namespace {

const QString recordsFolderName = QStringLiteral("ToolWriteFolders");
const QString recordSuffix = QStringLiteral(".folders");
constexpr int recordNameAttempts = 16;
// A folder name may hold any byte but NUL, so each folder in a record ends with one.
constexpr char folderEnd = '\0';

std::optional<QString> recordsFolder()
{
    const std::optional<QString> app = Vidiv::appDirectory();
    if (!app)
        return std::nullopt;
    return Paths::appending(*app, recordsFolderName);
}

void logRemovalFailure(const QString& message, const QString& path, int errorNumber)
{
    Vidiv::log(VidivLogLevel::error, message,
        {{QStringLiteral("action"), QStringLiteral("remove_tool_write_temporaries")}, {QStringLiteral("path"), path},
            {QStringLiteral("error"), ToolFileWrites::errorDescription(errorNumber)}});
}

// This process's record: made at its first temporary, locked while it lives.
class OwnRecord {
public:
    static OwnRecord& shared()
    {
        static OwnRecord record;
        return record;
    }

    void note(const QString& folder)
    {
        const std::lock_guard guard(m_lock);
        const std::optional<QString> records = recordsFolder();
        if (!records)
            return;
        // Configured with another app folder (as tests are), the process starts a record there.
        if (*records != m_recordsFolder) {
            m_file = FileDescriptor();
            m_noted.clear();
            m_recordsFolder = *records;
        }
        if (m_noted.contains(folder) || (!m_file.isValid() && !open()))
            return;
        const QByteArray entry = QFile::encodeName(folder) + folderEnd;
        try {
            writeAllBytes(m_file.get(), entry.constData(), entry.size(), m_recordsFolder);
        } catch (const FileSystemError&) {
            return;
        }
        if (::fdatasync(m_file.get()) == 0)
            m_noted.insert(folder);
    }

private:
    bool open()
    {
        if (ToolFileWrites::makeFolders(m_recordsFolder))
            return false;
        for (int attempt = 0; attempt < recordNameAttempts; ++attempt) {
            const QString path = Paths::appending(
                m_recordsFolder, QUuid::createUuid().toString(QUuid::WithoutBraces) + recordSuffix);
            FileDescriptor file(::open(QFile::encodeName(path).constData(),
                O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
            if (!file.isValid() && errno != EEXIST)
                return false;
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
    QSet<QString> m_noted;
};

// The folders a record lists; a last one cut short by the kill is left out,
// since no temporary was made before its end was on disk.
QStringList foldersIn(int record)
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(record, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        bytes.append(buffer, count);
    }
    QStringList folders;
    qsizetype start = 0;
    for (qsizetype end = bytes.indexOf(folderEnd); end >= 0; end = bytes.indexOf(folderEnd, start)) {
        folders.append(QFile::decodeName(bytes.mid(start, end - start)));
        start = end + 1;
    }
    return folders;
}

// Removes the temporaries in the folder; false when one stays. A folder that
// cannot be entered without following a link (it is gone, or a link stands
// on the way now) is left alone: nothing there is removed through a link.
bool removeTemporariesIn(const QString& folder)
{
    const ToolFileWrites::OpenedFolder opened = ToolFileWrites::openFolder(folder);
    if (opened.failure)
        return true;
    // The listing takes a descriptor of its own and closes it.
    DIR* listing = ::fdopendir(::dup(opened.descriptor.get()));
    if (!listing)
        return false;
    bool removedAll = true;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        struct stat status {};
        if (!ToolWriteTemporaryName::matches(name)
            || ::fstatat(opened.descriptor.get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(status.st_mode))
            continue;
        if (::unlinkat(opened.descriptor.get(), name.constData(), 0) != 0 && errno != ENOENT) {
            logRemovalFailure(QStringLiteral("A temporary file a killed write left could not be removed"),
                Paths::appending(folder, QFile::decodeName(name)), errno);
            removedAll = false;
        }
    }
    ::closedir(listing);
    return removedAll;
}

// Goes through one record unless a live process holds it.
void finishRecord(int recordsFolder, const QByteArray& name)
{
    FileDescriptor record(::openat(recordsFolder, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!record.isValid() || ::flock(record.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    bool removedAll = true;
    for (const QString& folder : foldersIn(record.get()))
        removedAll = removeTemporariesIn(folder) && removedAll;
    if (removedAll)
        ::unlinkat(recordsFolder, name.constData(), 0);
}

} // namespace

void noteFolder(const QString& folder)
{
    OwnRecord::shared().note(folder);
}

void removeLeftovers()
{
    const std::optional<QString> records = recordsFolder();
    if (!records)
        return;
    const ToolFileWrites::OpenedFolder folder = ToolFileWrites::openFolder(*records);
    if (folder.failure)
        return;
    DIR* listing = ::fdopendir(::dup(folder.descriptor.get()));
    if (!listing)
        return;
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(listing))
        if (QFile::decodeName(entry->d_name).endsWith(recordSuffix))
            names.append(entry->d_name);
    ::closedir(listing);
    for (const QByteArray& name : names)
        finishRecord(folder.descriptor.get(), name);
}

} // namespace duzudevi::ToolWriteTemporaries
