/*
 * Moves a file or folder with one rename call that refuses an occupied target, and falls back to
 * two-step moves when that call is not supported. The fallback claims the target name first, by a
 * hard link for files or an empty folder for folders, and gives the claim up again if the second
 * step fails. Failures leave through one helper that throws with both paths and the errno.
 */
#include "Storage/FileMover.h"

#include "Storage/FileSystemError.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace duzudevi {

namespace {

[[noreturn]] void fail(const QString& source, const QString& target, int errorNumber)
{
    throw FileSystemError(QStringLiteral("move"), {source, target}, errorNumber);
}

bool lacksNoReplaceRename(int errorNumber)
{
    // EINVAL also arises when a folder is moved beneath itself. The fallback then makes its
    // placeholder, gets EINVAL again from rename, removes the placeholder and reports that error.
    return errorNumber == EINVAL || errorNumber == ENOSYS;
}

// link(2) fails with EEXIST when the target is taken, so nothing is replaced.
void moveFileByLinking(const QString& source, const QString& target)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (::link(from.constData(), to.constData()) != 0)
        fail(source, target, errno);
    if (::unlink(from.constData()) != 0) {
        // Kept before the cleanup, whose own unlink could overwrite errno. Dropping the new link
        // leaves the file under its old name alone.
        const int failure = errno;
        ::unlink(to.constData());
        fail(source, target, failure);
    }
}

// mkdir(2) claims the target or fails with EEXIST; renaming a folder onto the
// empty folder just made replaces nothing anyone else put there.
void moveFolderOntoPlaceholder(const QString& source, const QString& target)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (::mkdir(to.constData(), 0700) != 0)
        fail(source, target, errno);
    // If something was put into the placeholder meanwhile, rename fails because the folder is not
    // empty, and rmdir leaves that content alone for the same reason.
    if (::rename(from.constData(), to.constData()) != 0) {
        const int failure = errno;
        ::rmdir(to.constData());
        fail(source, target, failure);
    }
}

} // namespace

FileMover::FileMover(NoReplaceRename rename)
    : m_rename(rename)
{
}

int FileMover::renameWithoutReplacing(const char* source, const char* target)
{
    return ::renameat2(AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE);
}

void FileMover::moveWithoutReplacing(const QString& source, const QString& target) const
{
    if (m_rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return;
    const int failure = errno;
    if (!lacksNoReplaceRename(failure))
        fail(source, target, failure);
    struct stat info {};
    // lstat looks at the item itself, so a link to a folder takes the file branch and is moved as
    // a link.
    if (::lstat(QFile::encodeName(source).constData(), &info) != 0)
        fail(source, target, errno);
    if (S_ISDIR(info.st_mode))
        moveFolderOntoPlaceholder(source, target);
    else
        moveFileByLinking(source, target);
}

} // namespace duzudevi
