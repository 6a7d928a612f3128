/*
 * Copies one file system entry, and for a folder everything below it, by a depth-first walk.
 * copyEntry looks at the kind of each entry and hands it to the function for folders, links or
 * regular files; copyFolder calls copyEntry again for each name it lists. One read buffer is
 * passed down the whole walk. The first failing system call ends the walk with an exception that
 * carries errno and the path concerned.
 */
#include "Core/Projects/FolderTreeCopy.h"

#include "Storage/FileSystemError.h"
#include "Foundation/FileDescriptor.h"

#include <QByteArray>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace vosk::FolderTreeCopy {

namespace {

// Takes the reason from errno, so it has to be called right after the failing call, before another
// call can overwrite it.
[[noreturn]] void failWithErrno(const QString& operation, const QByteArray& path)
{
    throw duzudevi::FileSystemError(operation, {QFile::decodeName(path)}, errno);
}

// The buffer is shared by the whole walk: a folder of many small files would
// otherwise allocate and clear one for every file.
void copyRegularFile(const QByteArray& source, const QByteArray& target, mode_t mode, std::vector<char>& buffer)
{
    const duzudevi::FileDescriptor input(::open(source.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (input.get() < 0)
        failWithErrno(QStringLiteral("read"), source);
    // O_EXCL makes an existing target fail with EEXIST instead of being overwritten. The mask
    // keeps only the read, write and execute bits: a mode of 04755 is passed on as 0755.
    const duzudevi::FileDescriptor output(
        ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777));
    if (output.get() < 0)
        failWithErrno(QStringLiteral("create"), target);
    for (;;) {
        const ssize_t count = ::read(input.get(), buffer.data(), buffer.size());
        if (count == 0)
            return;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            failWithErrno(QStringLiteral("read"), source);
        }
        // One write may take fewer bytes than asked. If 100 of 300 bytes go out, the next round
        // starts at offset 100 with 200 left.
        for (ssize_t written = 0; written < count;) {
            const ssize_t step = ::write(output.get(), buffer.data() + written, size_t(count - written));
            if (step < 0 && errno == EINTR)
                continue;
            if (step < 0)
                failWithErrno(QStringLiteral("write"), target);
            written += step;
        }
    }
}

void copyLink(const QByteArray& source, const QByteArray& target)
{
    // readlink adds no terminating NUL, so one byte is held back for the one set below.
    std::vector<char> destination(PATH_MAX + 1);
    const ssize_t length = ::readlink(source.constData(), destination.data(), destination.size() - 1);
    if (length < 0)
        failWithErrno(QStringLiteral("read link"), source);
    destination[size_t(length)] = '\0';
    if (::symlink(destination.data(), target.constData()) != 0)
        failWithErrno(QStringLiteral("create link"), target);
}

void copyEntry(const QByteArray& source, const QByteArray& target, std::vector<char>& buffer);

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

// Returns the complete list, which closes the directory before copying starts; a deep tree thus
// doesn't keep one open directory per level.
std::vector<QByteArray> entryNames(const QByteArray& folder)
{
    const std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(folder.constData()));
    if (!directory)
        failWithErrno(QStringLiteral("list"), folder);
    std::vector<QByteArray> names;
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared before each call so that a value left by other work isn't taken for a listing error.
    errno = 0;
    while (const dirent* entry = ::readdir(directory.get())) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
        errno = 0;
    }
    if (errno != 0)
        failWithErrno(QStringLiteral("list"), folder);
    return names;
}

void copyFolder(const QByteArray& source, const QByteArray& target, mode_t mode, std::vector<char>& buffer)
{
    // Writable while it fills; its own permission bits come last.
    if (::mkdir(target.constData(), 0700) != 0)
        failWithErrno(QStringLiteral("create folder"), target);
    for (const QByteArray& name : entryNames(source))
        copyEntry(source + '/' + name, target + '/' + name, buffer);
    if (::chmod(target.constData(), mode & 0777) != 0)
        failWithErrno(QStringLiteral("set permissions of"), target);
}

void copyEntry(const QByteArray& source, const QByteArray& target, std::vector<char>& buffer)
{
    // lstat describes a link itself, where stat would describe what it points to and the link
    // branch would never be taken.
    struct stat status { };
    if (::lstat(source.constData(), &status) != 0)
        failWithErrno(QStringLiteral("read"), source);
    if (S_ISDIR(status.st_mode))
        copyFolder(source, target, status.st_mode, buffer);
    else if (S_ISLNK(status.st_mode))
        copyLink(source, target);
    else if (S_ISREG(status.st_mode))
        copyRegularFile(source, target, status.st_mode, buffer);
}

} // namespace

void copyItem(const QString& source, const QString& target)
{
    std::vector<char> buffer(256 * 1024);
    copyEntry(QFile::encodeName(source), QFile::encodeName(target), buffer);
}

} // namespace vosk::FolderTreeCopy
