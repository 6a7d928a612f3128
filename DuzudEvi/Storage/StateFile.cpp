#include "Storage/StateFile.h"

#include "Foundation/HugePages.h"
#include "Foundation/RegularFileItself.h"
#include "Json/JsonText.h"
#include "Storage/FileMover.h"
#include "Storage/FileSystemError.h"
#include "Storage/FolderSync.h"
#include "Storage/PrivateStorage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace duzudevi {

namespace {

// Two files set aside within one second get distinct names.
constexpr int maxSetAsideAttempts = 100;
// How much a read buffer grows by when a file turns out longer than its size said.
constexpr qsizetype minimumGrowth = 64 * 1024;

QString setAsidePath(const QString& path, int attempt)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = path + QStringLiteral(".unreadable-") + stamp;
    return attempt == 1 ? base : base + u'-' + QString::number(attempt);
}

StateFile::ReadResult failure(int errorNumber)
{
    return {StateFile::ReadStatus::failed, {}, qt_error_string(errorNumber), errorNumber};
}

// Only "no such file" means missing; any other failure to open (a folder that
// may not be searched, too many open files, an I/O error) means the file may
// well be there.
StateFile::ReadResult openFailure(int errorNumber)
{
    if (errorNumber == ENOENT || errorNumber == ENOTDIR)
        return {StateFile::ReadStatus::missing, {}, {}, 0};
    return failure(errorNumber);
}

// The whole file, read into a buffer each thread keeps: memory new to the
// process can cost tens of microseconds a page (a virtual machine's host
// faults it in), far more than the read. A file larger than the JSON
// reader's kept buffers (a long chat's history) gets a buffer of its own,
// given back with the caller's bytes, rather than one the process holds
// for good. A buffer an earlier reader still holds is left to it; a new one
// asks for huge pages, as the first read of a process fills it all. Spare
// room after the end lets the JSON reader read the bytes where they lie.
StateFile::ReadResult readOpenFile(int descriptor)
{
    thread_local QByteArray kept;
    struct stat info {};
    if (::fstat(descriptor, &info) != 0)
        return failure(errno);
    // A byte more than the size said, so that the end shows without growing
    // the buffer, which would copy it into more new memory.
    const qsizetype expected = qsizetype(info.st_size) + 1;
    QByteArray own;
    QByteArray& buffer = expected > JsonText::keptBufferBytes ? own : kept;
    const char* const previous = buffer.constData();
    buffer.reserve(expected + JsonText::readAheadBytes);
    if (buffer.constData() != previous)
        HugePages::advise(buffer.data(), size_t(buffer.capacity()));
    buffer.resize(expected);
    qsizetype filled = 0;
    for (;;) {
        // A file that grew since its size was taken is read to its end.
        if (filled == buffer.size())
            buffer.resize(filled + std::max(filled, minimumGrowth));
        const ssize_t count = ::read(descriptor, buffer.data() + filled, size_t(buffer.size() - filled));
        if (count == 0) {
            buffer.truncate(filled);
            return {StateFile::ReadStatus::read, buffer, {}, 0};
        }
        if (count < 0 && errno != EINTR)
            return failure(errno);
        filled += std::max<qsizetype>(count, 0);
    }
}

// QSaveFile names its temporary file "<name>.XXXXXX", each X a random ASCII
// letter (where the file system has no unnamed temporary files).
constexpr int temporarySuffixLength = 6;

bool isTemporaryFileName(const QString& candidate, const QString& fileName)
{
    if (candidate.size() != fileName.size() + 1 + temporarySuffixLength || !candidate.startsWith(fileName)
        || candidate.at(fileName.size()) != u'.')
        return false;
    const QStringView suffix = QStringView(candidate).right(temporarySuffixLength);
    return std::all_of(suffix.begin(), suffix.end(), [](QChar letter) {
        return (letter >= u'a' && letter <= u'z') || (letter >= u'A' && letter <= u'Z');
    });
}

} // namespace

int StateFile::openForReading(const char* path)
{
    return ::open(path, O_RDONLY | O_CLOEXEC);
}

StateFile::ReadResult StateFile::read(const QString& path, OpenForReading open)
{
    const int descriptor = open(QFile::encodeName(path).constData());
    if (descriptor < 0)
        return openFailure(errno);
    ReadResult result = readOpenFile(descriptor);
    ::close(descriptor);
    return result;
}

std::optional<QString> StateFile::writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Writing in place would leave a half-written file after a crash.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The temporary file takes the mode the rename gives the state file.
    if (!file.setPermissions(PrivateStorage::fileMode)) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    // A write that fits Qt's buffer reaches the disk only in commit(), which
    // would then rename a cut-short file into place and report success.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    // QSaveFile syncs the bytes, not the rename that publishes them.
    syncFolderHolding(path);
    return std::nullopt;
}

std::vector<StateFile::Removal> StateFile::removeLeftoverTemporaryFiles(const QString& path)
{
    const QFileInfo file(path);
    const QString fileName = file.fileName();
    const QDir folder = file.dir();
    std::vector<Removal> removals;
    const QStringList names =
        folder.entryList({fileName + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QString candidate = folder.filePath(name);
        if (!isTemporaryFileName(name, fileName) || !duzudevi::isRegularFileItself(candidate))
            continue;
        // unlink removes a name; it never reaches through a link to its target.
        if (::unlink(QFile::encodeName(candidate).constData()) == 0 || errno == ENOENT)
            removals.push_back({candidate, std::nullopt});
        else
            removals.push_back({candidate, qt_error_string(errno)});
    }
    return removals;
}

QString StateFile::setAside(const QString& path)
{
    const FileMover mover;
    for (int attempt = 1;; ++attempt) {
        const QString target = setAsidePath(path, attempt);
        try {
            mover.moveWithoutReplacing(path, target);
            return target;
        } catch (const FileSystemError& error) {
            if (error.errorNumber() != EEXIST || attempt == maxSetAsideAttempts)
                throw;
        }
    }
}

} // namespace duzudevi
