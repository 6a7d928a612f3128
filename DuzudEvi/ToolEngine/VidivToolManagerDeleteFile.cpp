/*
 * Deletes one file, link or folder for the model. deleteFile passes a row of refusals first, then
 * opens the parent folder and does the rest through that descriptor: looking at the item, clearing
 * its immutable flag, testing the right to remove it, and removing it. Working from one opened
 * folder keeps these steps on the same place even if the path is swapped meanwhile. An item that
 * is already gone counts as success.
 */
#include "ToolEngine/VidivToolManager.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Foundation/FileDescriptor.h"
#include "ToolEngine/ToolFileTree.h"
#include "ToolEngine/ToolFileWrites.h"
#include "ToolEngine/ToolTargetPath.h"
#include "ToolEngine/ToolWriteReach.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace duzudevi {

namespace {

const QString deleteToolName = QStringLiteral("delete_file");

ToolExecutionResult deleteAnswer(bool success, const QString& message, std::optional<QString> affected = std::nullopt)
{
    return ToolExecutionResult::text(deleteToolName, success, message, std::move(affected));
}

void logDeleteEvent(const QString& message, const QString& error, const QString& path)
{
    Vidiv::logger()->log(VidivLogLevel::info, message,
                         {{QStringLiteral("action"), QStringLiteral("tool_delete_file")},
                          {QStringLiteral("tool"), deleteToolName},
                          {QStringLiteral("error"), error},
                          {QStringLiteral("path"), path}});
}

// Errors that mean the file system does not know the flag request, as opposed to a request that
// was understood and failed.
bool deleteFindsNoFlags(int errorNumber)
{
    return errorNumber == ENOTTY || errorNumber == EOPNOTSUPP || errorNumber == EINVAL;
}

// The failure to read or clear the flag, if any. Only files and folders are
// opened for it: links carry no flags, and opening a device can act on it.
std::optional<QString> clearImmutableFlag(int folder, const QByteArray& name, const struct stat& item)
{
    if (!S_ISREG(item.st_mode) && !S_ISDIR(item.st_mode))
        return std::nullopt;
    // The item can change between the look and this open. O_NOFOLLOW makes the open fail on a link
    // put in its place, and O_NONBLOCK keeps it from waiting on a pipe.
    const FileDescriptor file(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isValid())
        return ToolFileWrites::errorDescription(errno);
    int flags = 0;
    if (::ioctl(file.get(), FS_IOC_GETFLAGS, &flags) != 0) {
        // A file system without such flags has no immutable flag to clear.
        if (deleteFindsNoFlags(errno))
            return std::nullopt;
        return ToolFileWrites::errorDescription(errno);
    }
    // Without the flag nothing is written, so an ordinary item needs no right to change flags.
    if (!(flags & FS_IMMUTABLE_FL))
        return std::nullopt;
    // Takes out the one bit and writes the others back as they were read: immutable with
    // append-only, 0x30, becomes 0x20.
    flags &= ~FS_IMMUTABLE_FL;
    if (::ioctl(file.get(), FS_IOC_SETFLAGS, &flags) != 0)
        return ToolFileWrites::errorDescription(errno);
    return std::nullopt;
}

// Removing a name needs write and search access to its folder, and in a
// folder with the sticky bit, owning the item or the folder.
bool deleteMayRemoveName(int folder, const struct stat& item)
{
    struct stat parent {};
    // AT_EACCESS asks for the effective user, the one the removal itself is judged by; without it
    // the real user would be tested.
    if (::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0 || ::fstat(folder, &parent) != 0)
        return false;
    // In a folder of mode 1777 owned by root, user 1000 may remove an item of user 1000 but not
    // one of user 1001. Without the sticky bit the owners do not matter.
    const uid_t user = ::geteuid();
    return !(parent.st_mode & S_ISVTX) || user == 0 || user == item.st_uid || user == parent.st_uid;
}

} // namespace

ToolExecutionResult VidivToolManager::deleteFile(const Json& parameters, const AgentScope& scope,
                                                 const QStringList& allowedFolders)
{
    const std::optional<QString> pathText = ToolTargetPath::stringArgument(parameters, "file_path");
    if (!pathText)
        return deleteAnswer(false, QStringLiteral("Missing file_path parameter"));
    const std::optional<ToolTargetPath::Target> target = ToolTargetPath::withinReach(*pathText, scope);
    if (!target)
        return deleteAnswer(false, reachRefusal(*pathText, scope));
    const QString& path = target->resolved;
    // The scope's own folders are refused even where the path is within reach, since the chat's
    // later calls work in them.
    if (scope.isScopeFolder(path))
        return deleteAnswer(false, QStringLiteral("Refusing to delete a project's folder or the scratchpad itself."));
    // Removing a folder takes all it holds with it, so a folder above a protected one is refused
    // as well.
    if (ToolTargetPath::holdsProtectedFolder(target->acting, scope))
        return deleteAnswer(false, QStringLiteral("Refusing to delete ") + path
                                       + QStringLiteral(": it is or holds the home folder, a project's folder or the scratchpad."));
    if (const std::optional<QString> refusal = ToolWriteReach(scope, allowedFolders).targetRefusal(*target, *pathText))
        return deleteAnswer(false, *refusal);

    struct stat item {};
    // Only ENOENT counts as already gone. Other errors fall through, so that opening the folder or
    // the second look below reports them as failures.
    if (::lstat(QFile::encodeName(target->acting).constData(), &item) != 0 && errno == ENOENT)
        return deleteAnswer(true, QStringLiteral("No-op: item not found at ") + path, path);

    const ToolFileWrites::OpenedFolder folder = ToolFileWrites::openFolder(Paths::parent(target->acting));
    const QByteArray name = QFile::encodeName(Paths::lastComponent(target->acting));
    std::optional<QString> failure = folder.failure;
    // The item is looked at again through the opened folder: that is the one removed.
    if (!failure && ::fstatat(folder.descriptor.get(), name.constData(), &item, AT_SYMLINK_NOFOLLOW) != 0)
        failure = ToolFileWrites::errorDescription(errno);
    // The flag has to go first, because Linux refuses to remove an immutable item. Failing to
    // clear it is only logged: the removal is still tried and gives the final answer.
    if (!failure) {
        if (const std::optional<QString> flagFailure = clearImmutableFlag(folder.descriptor.get(), name, item))
            logDeleteEvent(QStringLiteral("delete_file could not inspect or clear immutable attribute; proceeding"), *flagFailure, path);
        // Asked before removeItem, so a folder whose own name cannot be removed is turned down
        // before anything inside it is touched.
        if (!deleteMayRemoveName(folder.descriptor.get(), item))
            return deleteAnswer(false, QStringLiteral("Path is not deletable: ") + path);
        failure = ToolFileTree::removeItem(folder.descriptor.get(), name);
    }
    if (failure) {
        logDeleteEvent(QStringLiteral("delete_file tool failed"), *failure, path);
        return deleteAnswer(false, QStringLiteral("Failed to delete at ") + path + QStringLiteral(": ") + *failure);
    }
    // Uses what fstatat saw before the removal. Links were not followed there, so a link to a
    // folder is reported as a file.
    const QString kind = S_ISDIR(item.st_mode) ? QStringLiteral("directory") : QStringLiteral("file");
    return deleteAnswer(true, QStringLiteral("Deleted ") + kind + QStringLiteral(" at ") + path, path);
}

} // namespace duzudevi
