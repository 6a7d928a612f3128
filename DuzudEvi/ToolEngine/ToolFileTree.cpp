/*
 * Removes, copies and moves items by name relative to open folder descriptors, so a change in the
 * path leading to those folders does not redirect the work. copyItem picks a routine by item type,
 * and folder copies call it again for each child, as removal calls itself. A move tries a rename
 * first and falls back to copying and removing. The first failure ends the walk and comes back as
 * a sentence.
 */
#include "ToolEngine/ToolFileTree.h"

#include "Foundation/FileDescriptor.h"
#include "ToolEngine/ToolFileWrites.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace duzudevi::ToolFileTree {

namespace {

constexpr int itemFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

QString treeFailure(int errorNumber)
{
    return ToolFileWrites::errorDescription(errorNumber);
}

// Each name read before any is changed: removing while reading may skip entries.
std::optional<QList<QByteArray>> namesIn(int folder)
{
    // closedir closes the descriptor it was given, so the listing gets a duplicate and the
    // caller's stays open. Both share one reading position: a second listing through the same
    // descriptor would start where this one ended.
    const int copy = ::dup(folder);
    if (copy < 0)
        return std::nullopt;
    DIR* listing = ::fdopendir(copy);
    if (!listing) {
        ::close(copy);
        return std::nullopt;
    }
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(listing);
    return names;
}

std::optional<QString> copyFile(int fromFolder, const QByteArray& fromName, int toFolder, const QByteArray& toName,
                                const struct stat& source)
{
    const FileDescriptor input(::openat(fromFolder, fromName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!input.isValid())
        return treeFailure(errno);
    // O_EXCL refuses a taken name, which also keeps the unlinkat below from removing a file that
    // was already there. Only the owner has access until the final mode is set.
    FileDescriptor output(::openat(toFolder, toName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!output.isValid())
        return treeFailure(errno);
    int error = 0;
    for (;;) {
        // With a null offset the input's own position advances, so each call carries on where the
        // last stopped. One call moves at most 1 GiB: a 2.5 GiB file takes at least three, then a
        // return of 0 ends the loop.
        const ssize_t sent = ::sendfile(output.get(), input.get(), nullptr, 1 << 30);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0)
            error = errno;
        if (sent <= 0)
            break;
    }
    // The mask drops the file type, so 0100755 becomes 0755. Unlike a mode given at creation,
    // fchmod is not cut by the umask.
    if (!error && (::fchmod(output.get(), source.st_mode & 07777) != 0 || ::fsync(output.get()) != 0))
        error = errno;
    if (!output.close() && !error)
        error = errno;
    if (!error)
        return std::nullopt;
    ::unlinkat(toFolder, toName.constData(), 0);
    return treeFailure(error);
}

std::optional<QString> copyLink(int fromFolder, const QByteArray& fromName, int toFolder, const QByteArray& toName)
{
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlinkat(fromFolder, fromName.constData(), target.data(), static_cast<size_t>(target.size()));
    if (length < 0)
        return treeFailure(errno);
    // readlinkat cuts a long target without saying so, so a full buffer counts as too long: with a
    // PATH_MAX of 4096, the longest target copied has 4095 bytes.
    if (length >= target.size())
        return treeFailure(ENAMETOOLONG);
    target.truncate(length);
    if (::symlinkat(target.constData(), toFolder, toName.constData()) != 0)
        return treeFailure(errno);
    return std::nullopt;
}

std::optional<QString> copyFolderContents(int fromFolder, const QByteArray& fromName, int toFolder, const QByteArray& toName)
{
    const FileDescriptor from(::openat(fromFolder, fromName.constData(), itemFolderFlags));
    const FileDescriptor to(::openat(toFolder, toName.constData(), itemFolderFlags));
    if (!from.isValid() || !to.isValid())
        return treeFailure(errno);
    const std::optional<QList<QByteArray>> names = namesIn(from.get());
    if (!names)
        return treeFailure(errno);
    for (const QByteArray& name : *names) {
        if (std::optional<QString> failure = copyItem(from.get(), name, to.get(), name))
            return failure;
    }
    return std::nullopt;
}

// The copy starts owner-writable so its contents can be made, and gets the
// source's bits once they are in.
std::optional<QString> copyFolder(int fromFolder, const QByteArray& fromName, int toFolder, const QByteArray& toName,
                                  const struct stat& source)
{
    // mkdirat fails on a taken name, and returning here skips the cleanup below, which would
    // otherwise delete the folder already there.
    if (::mkdirat(toFolder, toName.constData(), S_IRWXU) != 0)
        return treeFailure(errno);
    std::optional<QString> failure = copyFolderContents(fromFolder, fromName, toFolder, toName);
    if (!failure && ::fchmodat(toFolder, toName.constData(), source.st_mode & 07777, 0) != 0)
        failure = treeFailure(errno);
    if (failure)
        removeItem(toFolder, toName);
    return failure;
}

} // namespace

std::optional<QString> removeItem(int folder, const QByteArray& name)
{
    return removeItem(folder, name, INT_MAX);
}

std::optional<QString> removeItem(int folder, const QByteArray& name, int mostLevels)
{
    struct stat item {};
    if (::fstatat(folder, name.constData(), &item, AT_SYMLINK_NOFOLLOW) != 0)
        return treeFailure(errno);
    if (!S_ISDIR(item.st_mode)) {
        if (::unlinkat(folder, name.constData(), 0) != 0)
            return treeFailure(errno);
        return std::nullopt;
    }
    // Files and links are removed even at 0, but a folder needs at least 1. Starting with 1, a
    // folder holding only files goes, while a subfolder, even an empty one, is refused; siblings
    // removed before it stay gone.
    if (mostLevels <= 0)
        return QStringLiteral("The folder is nested deeper than it may be removed");
    const FileDescriptor inner(::openat(folder, name.constData(), itemFolderFlags));
    if (!inner.isValid())
        return treeFailure(errno);
    const std::optional<QList<QByteArray>> names = namesIn(inner.get());
    if (!names)
        return treeFailure(errno);
    for (const QByteArray& child : *names) {
        if (std::optional<QString> failure = removeItem(inner.get(), child, mostLevels - 1))
            return failure;
    }
    // Works only on an empty folder, so it follows the children, and it fails if something was
    // added after the listing.
    if (::unlinkat(folder, name.constData(), AT_REMOVEDIR) != 0)
        return treeFailure(errno);
    return std::nullopt;
}

std::optional<QString> copyItem(int fromFolder, const QByteArray& fromName, int toFolder, const QByteArray& toName)
{
    struct stat source {};
    if (::fstatat(fromFolder, fromName.constData(), &source, AT_SYMLINK_NOFOLLOW) != 0)
        return treeFailure(errno);
    if (S_ISLNK(source.st_mode))
        return copyLink(fromFolder, fromName, toFolder, toName);
    if (S_ISREG(source.st_mode))
        return copyFile(fromFolder, fromName, toFolder, toName, source);
    if (S_ISDIR(source.st_mode))
        return copyFolder(fromFolder, fromName, toFolder, toName, source);
    // Pipes, sockets and devices end here; one inside a folder fails the copy of the whole folder.
    return QFile::decodeName(fromName) + QStringLiteral(" is neither a file, a folder nor a symbolic link");
}

std::optional<QString> moveItem(int fromFolder, const QByteArray& fromName, int toFolder, const QByteArray& toName)
{
    if (::renameat2(fromFolder, fromName.constData(), toFolder, toName.constData(), RENAME_NOREPLACE) == 0)
        return std::nullopt;
    // Only a different file system leads to copying; a taken name (EEXIST) is reported at once.
    if (errno != EXDEV)
        return treeFailure(errno);
    if (std::optional<QString> failure = copyItem(fromFolder, fromName, toFolder, toName))
        return failure;
    // Reached only once the copy is complete. If this fails, the copy stays, and so may part of
    // the source.
    return removeItem(fromFolder, fromName);
}

} // namespace duzudevi::ToolFileTree
