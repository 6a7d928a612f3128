#include "Storage/StateFile.h"

#include "Storage/FileMover.h"
#include "Storage/FileSystemError.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace duzudevi {

namespace {

// Two files set aside within one second get distinct names.
constexpr int maxSetAsideAttempts = 100;

// Only "no such file" means missing; any other failure to look (a folder
// that may not be searched, an I/O error) means the file may well be there.
bool isMissing(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return false;
    return errno == ENOENT || errno == ENOTDIR;
}

QString setAsidePath(const QString& path, int attempt)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = path + QStringLiteral(".unreadable-") + stamp;
    return attempt == 1 ? base : base + u'-' + QString::number(attempt);
}

// The whole file, read into a buffer each thread keeps: memory new to the
// process can cost tens of microseconds a page (a virtual machine's host
// faults it in), far more than the read, and a history of tens of megabytes
// is read each time its chat opens. A buffer an earlier reader still holds
// is left to it.
QByteArray readIntoKeptBuffer(QFile& file)
{
    thread_local QByteArray buffer;
    buffer.resize(file.size());
    buffer.resize(std::max<qint64>(file.read(buffer.data(), buffer.size()), 0));
    // A file that grew since its size was taken is read to its end.
    buffer.append(file.readAll());
    return buffer;
}

} // namespace

StateFile::ReadResult StateFile::read(const QString& path)
{
    if (isMissing(path))
        return {ReadStatus::missing, {}, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {ReadStatus::unreadable, {}, file.errorString()};
    QByteArray bytes = readIntoKeptBuffer(file);
    if (file.error() != QFileDevice::NoError)
        return {ReadStatus::unreadable, {}, file.errorString()};
    return {ReadStatus::read, std::move(bytes), {}};
}

std::optional<QString> StateFile::writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Writing in place would leave a half-written file after a crash.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

QString StateFile::setAside(const QString& path)
{
    for (int attempt = 1;; ++attempt) {
        const QString target = setAsidePath(path, attempt);
        try {
            FileMover::moveWithoutReplacing(path, target);
            return target;
        } catch (const FileSystemError& error) {
            if (error.errorNumber() != EEXIST || attempt == maxSetAsideAttempts)
                throw;
        }
    }
}

} // namespace duzudevi
