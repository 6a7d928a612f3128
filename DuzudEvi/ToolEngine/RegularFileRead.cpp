#include "ToolEngine/RegularFileRead.h"

#include "Foundation/HugePages.h"
#include "Foundation/FileDescriptor.h"
#include "ToolEngine/ToolFileWrites.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace duzudevi {

namespace {

using Status = RegularFileRead::Status;

constexpr qint64 regularFileReadChunkBytes = 1024 * 1024;

RegularFileRead regularFileReadOutcome(Status status)
{
    RegularFileRead outcome;
    outcome.status = status;
    return outcome;
}

RegularFileRead regularFileReadFailure(Status status, const char* call, const QString& path, int errorNumber)
{
    RegularFileRead outcome = regularFileReadOutcome(status);
    outcome.errorDescription = ToolFileWrites::errorDescription(errorNumber);
    outcome.errorDetail = QStringLiteral("%1(%2): %3 (errno %4)")
                              .arg(QLatin1String(call), path, outcome.errorDescription)
                              .arg(errorNumber);
    return outcome;
}

RegularFileRead regularFileTooLarge(qint64 size)
{
    RegularFileRead outcome = regularFileReadOutcome(Status::tooLarge);
    outcome.size = size;
    return outcome;
}

// What the kind and size of an item say before anything is read; nothing when
// reading may go on.
std::optional<RegularFileRead> regularFileRefusal(const struct stat& info, std::optional<qint64> byteLimit)
{
    if (S_ISDIR(info.st_mode))
        return regularFileReadOutcome(Status::folder);
    if (!S_ISREG(info.st_mode))
        return regularFileReadOutcome(Status::notRegularFile);
    if (byteLimit && info.st_size > *byteLimit)
        return regularFileTooLarge(info.st_size);
    return std::nullopt;
}

// Where the open file really is, links and all: what a reach check must see,
// whatever was swapped along the path since it was checked.
std::optional<QString> openedFilePath(int descriptor)
{
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(descriptor);
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(link.constData(), target.data(), size_t(target.size()));
    if (length < 0 || length >= target.size())
        return std::nullopt;
    target.truncate(length);
    return QFile::decodeName(target);
}

} // namespace

RegularFileRead RegularFileRead::read(const QString& path, std::optional<qint64> byteLimit, const ReachCheck& mayRead)
{
    const QByteArray encodedPath = QFile::encodeName(path);
    struct stat info {};
    if (::stat(encodedPath.constData(), &info) != 0) {
        const int errorNumber = errno;
        const bool missing = errorNumber == ENOENT || errorNumber == ENOTDIR;
        return regularFileReadFailure(missing ? Status::missing : Status::failed, "stat", path, errorNumber);
    }
    if (std::optional<RegularFileRead> refusal = regularFileRefusal(info, byteLimit))
        return *refusal;

    // Not blocking: a pipe put in the file's place since the check opens at
    // once and is then refused by the check of the open file.
    const FileDescriptor file(::open(encodedPath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return regularFileReadFailure(Status::failed, "open", path, errno);
    if (::fstat(file.get(), &info) != 0)
        return regularFileReadFailure(Status::failed, "fstat", path, errno);
    if (std::optional<RegularFileRead> refusal = regularFileRefusal(info, byteLimit))
        return *refusal;
    const std::optional<QString> opened = openedFilePath(file.get());
    if (!opened || !mayRead(*opened))
        return regularFileReadOutcome(Status::outsideReach);

    const qint64 readLimit = byteLimit ? *byteLimit + 1 : std::numeric_limits<qint64>::max();
    RegularFileRead outcome = regularFileReadOutcome(Status::read);
    // Room for a whole last chunk, so a file of the size it claims is read without moving it;
    // huge pages, as all of it is written at once into memory new to the process.
    outcome.bytes.reserve(qsizetype(std::min<qint64>(qint64(info.st_size) + regularFileReadChunkBytes, readLimit)));
    HugePages::advise(outcome.bytes.data(), size_t(outcome.bytes.capacity()));
    while (outcome.bytes.size() < readLimit) {
        const qsizetype before = outcome.bytes.size();
        const qsizetype wanted = qsizetype(std::min<qint64>(regularFileReadChunkBytes, readLimit - before));
        outcome.bytes.resize(before + wanted);
        const ssize_t count = ::read(file.get(), outcome.bytes.data() + before, size_t(wanted));
        if (count < 0 && errno == EINTR) {
            outcome.bytes.resize(before);
            continue;
        }
        if (count < 0)
            return regularFileReadFailure(Status::failed, "read", path, errno);
        outcome.bytes.resize(before + count);
        if (count == 0)
            break;
    }
    if (byteLimit && outcome.bytes.size() > *byteLimit)
        return regularFileTooLarge(std::max<qint64>(outcome.bytes.size(), info.st_size));
    return outcome;
}

} // namespace duzudevi
