/*
 * Opens a file first and checks afterwards where the opened file lies, so the check and later
 * reads concern the same file. open asks the kernel for the descriptor's place under /proc and
 * compares it with the resolved root. The handle owns the descriptor from then on, and moving
 * hands that ownership over.
 */
#include "Core/ProjectFiles/ProjectFileHandle.h"

#include "Foundation/Paths.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vosk {
namespace {

QString pathOfDescriptor(int fd)
{
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

bool isRegular(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

ProjectFileHandle::ProjectFileHandle(Outcome outcome, int fd, bool isRegularFile)
    : m_outcome(outcome)
    , m_fd(fd)
    , m_isRegularFile(isRegularFile)
{
}

// The source is left with -1, so only one of the two handles closes the descriptor.
ProjectFileHandle::ProjectFileHandle(ProjectFileHandle&& other) noexcept
    : m_outcome(other.m_outcome)
    , m_fd(std::exchange(other.m_fd, -1))
    , m_isRegularFile(other.m_isRegularFile)
    , m_errorNumber(other.m_errorNumber)
{
}

ProjectFileHandle& ProjectFileHandle::operator=(ProjectFileHandle&& other) noexcept
{
    // Without this test, assigning a handle to itself would close the very file it holds.
    if (this != &other) {
        close();
        m_outcome = other.m_outcome;
        m_fd = std::exchange(other.m_fd, -1);
        m_isRegularFile = other.m_isRegularFile;
        m_errorNumber = other.m_errorNumber;
    }
    return *this;
}

ProjectFileHandle ProjectFileHandle::failedOpen(Outcome outcome, int errorNumber)
{
    ProjectFileHandle handle(outcome);
    handle.m_errorNumber = errorNumber;
    return handle;
}

ProjectFileHandle::~ProjectFileHandle()
{
    close();
}

void ProjectFileHandle::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

QString ProjectFileHandle::descriptorPath() const
{
    return m_fd >= 0 ? pathOfDescriptor(m_fd) : QString();
}

ProjectFileHandle ProjectFileHandle::open(const QString& rootURL, const QString& fileURL, FinalLink finalLink)
{
    // The place read from the descriptor has its links resolved, so the root must be resolved too
    // or the two would not match.
    const std::optional<QString> root = duzudevi::Paths::canonical(duzudevi::Paths::standardized(rootURL));
    if (!root)
        return failedOpen(Outcome::missing, ENOENT);
    const int linkFlag = finalLink == FinalLink::refused ? O_NOFOLLOW : 0;
    // O_NONBLOCK keeps the open of a pipe from waiting for a writer; O_CLOEXEC keeps the
    // descriptor out of programs started later.
    const int fd = ::open(fileURL.toUtf8().constData(), O_RDONLY | linkFlag | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        // With O_NOFOLLOW, a path that is itself a link fails with ELOOP and is reported as
        // outsideRoot, wherever it leads.
        if (error == ELOOP)
            return ProjectFileHandle(Outcome::outsideRoot);
        if (error == ENOENT || error == ENOTDIR)
            return failedOpen(Outcome::missing, error);
        return failedOpen(Outcome::unreadable, error);
    }
    // The handle takes the descriptor before the check, so the refusal below closes it on return.
    ProjectFileHandle handle(Outcome::opened, fd, isRegular(fd));
    const QString opened = QFile::symLinkTarget(pathOfDescriptor(fd));
    if (opened.isEmpty() || !duzudevi::Paths::contains(*root, opened))
        return ProjectFileHandle(Outcome::outsideRoot);
    return handle;
}

} // namespace vosk
