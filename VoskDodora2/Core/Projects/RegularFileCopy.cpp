/*
 * Opens the source once, checks its type on that descriptor and streams its bytes into a hidden
 * sibling of the destination, which is then moved to the final name. Check and reads share the
 * descriptor, so a path swapped in between cannot change what is copied. A failure after the open
 * removes the sibling and passes the exception on.
 */
#include "Core/Projects/RegularFileCopy.h"

#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Storage/FileMover.h"
#include "Storage/DescriptorWrite.h"
#include "Storage/FileSystemError.h"
#include "Foundation/FileDescriptor.h"

#include <QFile>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vosk::RegularFileCopy {

namespace {

[[noreturn]] void failCopyWith(const QString& operation, const QString& path, int errorNumber)
{
    throw duzudevi::FileSystemError(operation, {path}, errorNumber);
}

// Copies the bytes of the regular file open at source into a new file at target.
void copyContents(int source, const QString& target)
{
    // O_EXCL fails on an existing name instead of writing into it. The mode is fixed, so the
    // source's execute bits are not carried over.
    const duzudevi::FileDescriptor output(
        ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (output.get() < 0)
        failCopyWith(QStringLiteral("create"), target, errno);
    char buffer[1 << 16];
    for (;;) {
        // A read may return less than the buffer holds, so count decides how much is written. With
        // full reads, 70000 bytes arrive as 65536, then 4464, then 0, which ends the loop.
        const ssize_t count = ::read(source, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            failCopyWith(QStringLiteral("read"), target, errno);
        if (count == 0)
            break;
        duzudevi::writeAllBytes(output.get(), buffer, count, target);
    }
    // Syncing before the move lets a delayed write error surface while the destination is still
    // untouched.
    if (::fsync(output.get()) != 0)
        failCopyWith(QStringLiteral("write"), target, errno);
}

} // namespace

duzudevi::FileDescriptor openSource(const QString& source, LinkAtSource links)
{
    // O_NONBLOCK: opening a pipe must not wait for a writer before the type check refuses it.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == LinkAtSource::refuse ? O_NOFOLLOW : 0);
    duzudevi::FileDescriptor input(::open(QFile::encodeName(source).constData(), flags));
    if (input.get() < 0)
        failCopyWith(QStringLiteral("open"), source, errno);
    struct stat status { };
    if (::fstat(input.get(), &status) != 0)
        failCopyWith(QStringLiteral("open"), source, errno);
    if (!S_ISREG(status.st_mode))
        throw duzudevi::UserFacingError(
            QStringLiteral("Only regular files are copied: ") + source, QStringLiteral("not_a_regular_file"));
    return input;
}

void copy(const QString& source, const QString& destination, LinkAtSource links)
{
    const duzudevi::FileDescriptor input = openSource(source, links);
    // For "a/b.txt" this gives "a/.b.txt.copying-" plus a fresh id, so parallel copies do not
    // share a temporary.
    const QString temporary = duzudevi::Paths::appending(duzudevi::Paths::parent(destination),
        QStringLiteral(".") + duzudevi::Paths::lastComponent(destination) + QStringLiteral(".copying-")
            + QUuid::createUuid().toString(QUuid::WithoutBraces));
    try {
        copyContents(input.get(), temporary);
        duzudevi::FileMover().moveWithoutReplacing(temporary, destination);
    } catch (...) {
        ::unlink(QFile::encodeName(temporary).constData());
        throw;
    }
}

} // namespace vosk::RegularFileCopy
