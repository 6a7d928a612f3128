/*
 * Reads HEAD's bytes through a plain descriptor, then decodes and interprets them. An unopenable
 * file gives no bytes and a rejected one gives empty bytes; read() answers nothing for both.
 */
#include "Core/ProjectFiles/RepositoryBranch.h"

#include <QFile>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vosk::RepositoryBranch {
namespace {

// A HEAD is one line; anything far larger is not one.
constexpr qint64 largestHead = 4096;
constexpr qsizetype shortCommitLength = 7;

std::optional<QByteArray> headBytes(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/.git/HEAD"));
    // Non-blocking: a pipe named HEAD must not hang the listing.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    struct stat status {};
    // Type and size are asked of the open descriptor, not of the path, so they describe the very
    // file that is read next.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= largestHead) {
        bytes.resize(qsizetype(status.st_size));
        const ssize_t count = ::read(fd, bytes.data(), size_t(bytes.size()));
        // Cut to what was really read; a failed read leaves it empty.
        bytes.resize(count < 0 ? 0 : qsizetype(count));
    }
    ::close(fd);
    return bytes;
}

} // namespace

std::optional<QString> read(const QString& folder)
{
    const std::optional<QByteArray> bytes = headBytes(folder);
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = QString(decoder(*bytes)).trimmed();
    // The decoder converts only when the QString is made, so its error state is asked after that.
    if (decoder.hasError() || text.isEmpty())
        return std::nullopt;
    // "ref: refs/heads/feature/x" gives "feature/x"; a bare 40-digit commit falls through to its
    // first seven digits.
    static const QString branchPrefix = QStringLiteral("ref: refs/heads/");
    if (text.startsWith(branchPrefix))
        return text.mid(branchPrefix.size());
    return text.left(shortCommitLength);
}

} // namespace vosk::RepositoryBranch
