#include "Core/ProjectFiles/ProjectFileRead.h"

#include "Foundation/Paths.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vosk {
namespace {

using Outcome = ProjectFileRead::Outcome;

// Closes the descriptor when the read is done.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Where the open descriptor's file really is, every link resolved.
QString openedPath(int fd)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
}

} // namespace

ProjectFileRead ProjectFileRead::load(const QString& rootURL, const QString& fileURL)
{
    const std::optional<QString> root = duzudevi::Paths::canonical(duzudevi::Paths::standardized(rootURL));
    if (!root)
        return {Outcome::missing, {}};
    Descriptor file;
    // Non-blocking: a pipe put in the file's place must not hang the read.
    file.fd = ::open(fileURL.toUtf8().constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (file.fd < 0) {
        if (errno == ELOOP)
            return {Outcome::outsideRoot, {}};
        if (errno == ENOENT || errno == ENOTDIR)
            return {Outcome::missing, {}};
        return {Outcome::read, {}};
    }
    const QString opened = openedPath(file.fd);
    if (opened.isEmpty() || !duzudevi::Paths::contains(*root, opened))
        return {Outcome::outsideRoot, {}};
    struct stat status {};
    if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode))
        return {Outcome::read, {}};
    // Read through the descriptor itself, so that what was checked is what
    // is read, whatever happens to the path meanwhile.
    return {Outcome::read, FilePreviewContent::load(QStringLiteral("/proc/self/fd/%1").arg(file.fd))};
}

} // namespace vosk
