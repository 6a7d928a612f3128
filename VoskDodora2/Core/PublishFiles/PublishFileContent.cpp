/*
 * Reads a collected file again and hands out its bytes if they still match the announced hash. The
 * file is opened once, and its type, size and content are all taken from that one descriptor, so
 * replacing the path midway cannot mix two files. A changed file gives an empty result, while a
 * failure to open or read throws.
 */
#include "Core/PublishFiles/PublishFileContent.h"

#include "Foundation/UserFacingError.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vosk::PublishFileContent {

namespace {

// Closes the descriptor on every way out.
class OpenedFile {
public:
    explicit OpenedFile(int descriptor) : m_descriptor(descriptor) {}
    ~OpenedFile()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    int descriptor() const { return m_descriptor; }

private:
    int m_descriptor;
};

[[noreturn]] void throwUnreadable(const PublishFile& file)
{
    throw duzudevi::UserFacingError(file.path + QStringLiteral(" could not be read."), QStringLiteral("unreadable"));
}

// At most the size seen at opening; none when the file holds more by now.
std::optional<QByteArray> readAtMost(int descriptor, qint64 size, const PublishFile& file)
{
    // Sized from fstat, so a file that keeps growing cannot make the buffer grow with it.
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        char probe = 0;
        // With the buffer full, one byte is requested into probe instead, since a request for zero
        // bytes would return 0 and look like the end. A file seen with 5 bytes that now has 6
        // fills the buffer, then the probe returns 1 and the result is none.
        const bool full = filled == bytes.size();
        const ssize_t count = full ? ::read(descriptor, &probe, 1)
                                   : ::read(descriptor, bytes.data() + filled, size_t(bytes.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throwUnreadable(file);
        if (count == 0)
            break;
        if (full)
            return std::nullopt;
        filled += count;
    }
    // A file that shrank ends early; the unfilled, uninitialized rest must not reach the hash.
    bytes.truncate(filled);
    return bytes;
}

} // namespace

std::optional<QByteArray> readUnchanged(const PublishFile& file, const QString& expectedSha256)
{
    const QByteArray path = QFile::encodeName(file.url.toLocalFile());
    // O_NONBLOCK keeps the open from waiting for a writer when a named pipe has taken the file's
    // place; the S_ISREG test below then turns it away.
    const OpenedFile opened(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (opened.descriptor() < 0) {
        // A link in the file's place, or the file gone: not what was announced.
        if (errno == ELOOP || errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        throwUnreadable(file);
    }
    struct stat status {};
    if (::fstat(opened.descriptor(), &status) != 0)
        throwUnreadable(file);
    if (!S_ISREG(status.st_mode))
        return std::nullopt;
    std::optional<QByteArray> bytes = readAtMost(opened.descriptor(), status.st_size, file);
    if (!bytes)
        return std::nullopt;
    const QByteArray digest = QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex();
    // toHex() writes lower-case digits and the comparison is case-sensitive, so expectedSha256 has
    // to be lower-case as well.
    if (QString::fromLatin1(digest) != expectedSha256)
        return std::nullopt;
    return bytes;
}

} // namespace vosk::PublishFileContent
