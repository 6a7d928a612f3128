/*
 * Settles where a tool's path argument may write in the project, and puts bytes or a finished file
 * there. projectFile comes first and gives the Destination that writeFile and placeFile take. Both
 * resolve it to an acting path, claim the file from the shared coordinator, and check the folder
 * again while the claim is held, since it may have changed in between. Inner steps return their
 * failure as text, none meaning success, and the public functions turn that into a DeviceToolError
 * naming the argument.
 */
#include "Core/DeviceData/Photos/PhotoProjectFile.h"

#include "Core/DeviceData/DeviceToolError.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/Paths.h"
#include "Git/ProjectFileCoordinator.h"
#include "Foundation/FileDescriptor.h"
#include "ToolEngine/ToolFileWrites.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vosk::PhotoProjectFile {

namespace {

using duzudevi::AgentScope;
using duzudevi::FileDescriptor;
namespace Paths = duzudevi::Paths;
namespace ToolFileWrites = duzudevi::ToolFileWrites;

// One mebibyte for each read, allocated once and reused for the whole copy.
constexpr qsizetype copyChunkBytes = 1 << 20;

DeviceToolError notInProject(const QString& argument)
{
    return DeviceToolError(argument
                           + QStringLiteral(" is not a file in this chat's project. Paths are relative to the project root."));
}

DeviceToolError notWritten(const QString& argument, const QString& reason)
{
    return DeviceToolError(argument + QStringLiteral(" could not be written: ") + reason + u'.');
}

// The place must be inside a project folder without being one of the scope's folders itself, as a
// file must not take the name of a root.
bool isProjectPlace(const QString& path, const AgentScope& scope)
{
    return scope.isInProjectFolder(path) && !scope.isScopeFolder(path);
}

// What lies at the path itself, a final link not followed.
std::optional<struct stat> statWithoutFollowing(const QString& path)
{
    // A failing lstat reads as nothing there, whatever the reason for the failure. A link whose
    // target is gone still counts as something there.
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

// The path the write acts on: the parent folder with the links of its
// deepest existing part resolved, and the final name as given. Throws when
// that real place is not in the project.
QString actingPath(const Destination& destination, const AgentScope& scope)
{
    // Resolving the parent but not the last name lets links among the folders be judged by where
    // they really lead, while a link at the final name stays visible to the later checks.
    const std::optional<QString> parent = AgentScope::canonicalPath(Paths::parent(destination.path));
    if (!parent)
        throw notInProject(destination.argument);
    const QString acting = Paths::appending(*parent, Paths::lastComponent(destination.path));
    if (!isProjectPlace(acting, scope))
        throw notInProject(destination.argument);
    return acting;
}

// Makes the missing folders without following a link, then checks again
// that nothing moved the folder out of the project meanwhile.
std::optional<QString> prepareFolder(const QString& acting, const AgentScope& scope)
{
    const QString folder = Paths::parent(acting);
    // The folders have to exist before the comparison below, which needs the real path of the
    // whole folder.
    if (std::optional<QString> failure = ToolFileWrites::makeFolders(folder))
        return failure;
    // acting was built from an already resolved parent, so its folder must resolve to itself. A
    // difference, or no result at all, means a link or a move has come in since actingPath ran.
    if (AgentScope::canonicalPath(folder) != folder || !isProjectPlace(acting, scope))
        return QStringLiteral("its folder now leads outside the project");
    // Nothing at the name is fine and passes; a link, a folder, a pipe or a device is refused
    // here, so that just a regular file can be replaced.
    if (const std::optional<struct stat> status = statWithoutFollowing(acting)) {
        if (S_ISLNK(status->st_mode))
            return QStringLiteral("it is a symbolic link, which is not written through");
        if (!S_ISREG(status->st_mode))
            return QStringLiteral("it is not a regular file");
    }
    return std::nullopt;
}

std::optional<QString> writeBytes(const QString& acting, const QByteArray& bytes)
{
    // A link that appears at the name after the checks is refused, not followed.
    const ToolFileWrites::WrittenFileCheck sameFile = [acting](const QString& written) -> std::optional<QString> {
        if (written != acting)
            return QStringLiteral("it is a symbolic link, which is not written through");
        return std::nullopt;
    };
    // A new file is created exclusively, so one that appears between the check and the creation is
    // not silently overwritten by this step.
    if (!statWithoutFollowing(acting)) {
        const std::optional<QString> failure = ToolFileWrites::createExclusively(acting, bytes);
        // A failure with nothing at the name is a real one and is returned. If something is there
        // now, another writer was quicker, and the bytes go on to replace it like any existing
        // file.
        if (!failure || statWithoutFollowing(acting) == std::nullopt)
            return failure;
    }
    // sameFile is handed the path about to be written and stops the replacement when that is not
    // acting itself, as happens when the name has become a link.
    return ToolFileWrites::replaceContents(acting, bytes, sameFile);
}

bool copyAll(int from, int to)
{
    QByteArray chunk(copyChunkBytes, Qt::Uninitialized);
    for (;;) {
        // A read interrupted by a signal is tried again; zero bytes means the end of the source
        // and is the one successful way out of the loop.
        const ssize_t count = ::read(from, chunk.data(), std::size_t(chunk.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        ssize_t written = 0;
        // write may take fewer bytes than offered, so the rest is offered again from where it
        // stopped. With 1000 bytes read and 600 taken, the next call gets the remaining 400.
        while (written < count) {
            const ssize_t step = ::write(to, chunk.constData() + written, std::size_t(count - written));
            if (step < 0 && errno == EINTR)
                continue;
            if (step <= 0)
                return false;
            written += step;
        }
    }
}

// Copies the source into a hidden file of the folder, then renames it over the name.
std::optional<QString> copyInto(int folder, const QByteArray& name, const QString& source)
{
    const FileDescriptor input(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (!input.isValid())
        return ToolFileWrites::errorDescription(errno);
    // The temporary file lies in the target folder itself, which keeps the later rename within one
    // file system. The random name and O_EXCL together keep it from reusing a file that is already
    // there.
    const QByteArray temporary = ".tarnwick-copy-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    FileDescriptor output(::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                   S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH));
    if (!output.isValid())
        return ToolFileWrites::errorDescription(errno);
    // The data is flushed before the rename, so the final name does not come to stand for contents
    // not yet on disk. close is part of the condition because some file systems report a write
    // error that late.
    const bool copied = copyAll(input.get(), output.get()) && ::fsync(output.get()) == 0 && output.close();
    // errno is saved at once, before another call can change it.
    const int copyError = errno;
    // The rename runs only after a complete copy, so the final name holds either the old file or
    // the whole new one. On failure the error is picked before unlinkat, which may set errno
    // itself, and the half-made file is removed.
    if (!copied || ::renameat(folder, temporary.constData(), folder, name.constData()) != 0) {
        const int error = copied ? errno : copyError;
        ::unlinkat(folder, temporary.constData(), 0);
        return ToolFileWrites::errorDescription(error);
    }
    return std::nullopt;
}

// A rename inside the opened folder replaces whatever has the name, a link
// included, and never writes into a link's target.
std::optional<QString> moveOrCopy(const QString& acting, const QString& source)
{
    // The open descriptor stands for the folder itself, so the renames below stay in it even if
    // its path is changed to lead elsewhere.
    const ToolFileWrites::OpenedFolder folder = ToolFileWrites::openFolder(Paths::parent(acting));
    if (folder.failure)
        return folder.failure;
    const QByteArray name = QFile::encodeName(Paths::lastComponent(acting));
    // On the same file system the source is moved and nothing is copied. EXDEV, a rename across
    // file systems, is the one error that leads to a copy; the source then stays where it is.
    if (::renameat(AT_FDCWD, QFile::encodeName(source).constData(), folder.descriptor.get(), name.constData()) == 0)
        return std::nullopt;
    if (errno != EXDEV)
        return ToolFileWrites::errorDescription(errno);
    return copyInto(folder.descriptor.get(), name, source);
}

// Runs while the claim is held. It takes its parameters by value because a coroutine's frame must
// own what it uses, and it writes only when prepareFolder reported no failure.
QCoro::Task<std::optional<QString>> writeHeld(QString acting, QByteArray bytes, AgentScope scope)
{
    std::optional<QString> failure = prepareFolder(acting, scope);
    if (!failure)
        failure = writeBytes(acting, bytes);
    co_return failure;
}

QCoro::Task<std::optional<QString>> placeHeld(QString acting, QString source, AgentScope scope)
{
    // Checking and placing are one piece of background work, so little time passes between them,
    // and a long copy of a video does not hold up the thread that awaits it. The captures are
    // copies, as the work may run on another thread.
    std::function<std::optional<QString>()> place = [acting, source, scope] {
        std::optional<QString> failure = prepareFolder(acting, scope);
        if (!failure)
            failure = moveOrCopy(acting, source);
        return failure;
    };
    QCoro::Task<std::optional<QString>> placing = duzudevi::runInBackground(std::move(place));
    co_return co_await std::move(placing);
}

} // namespace

Destination projectFile(const QString& pathArgument, const AgentScope& scope)
{
    // The path is judged twice: here as it is named, so that a bad argument fails early, and in
    // actingPath after links are resolved.
    const std::optional<QString> resolved = scope.resolve(pathArgument);
    if (!resolved || !isProjectPlace(*resolved, scope))
        throw notInProject(pathArgument);
    // A link to a folder is not a folder to lstat and passes here; prepareFolder refuses it later
    // as a link.
    const std::optional<struct stat> status = statWithoutFollowing(*resolved);
    if (status && S_ISDIR(status->st_mode))
        throw DeviceToolError(pathArgument + QStringLiteral(" is a folder."));
    return {pathArgument, *resolved, status.has_value()};
}

// unlink removes a link itself and leaves its target alone.
void removeFile(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        throw DeviceToolError(ToolFileWrites::errorDescription(errno) + u'.');
}

QCoro::Task<> writeFile(Destination destination, QByteArray bytes, AgentScope scope)
{
    // The place is settled before the claim is asked for, so a destination outside the project
    // fails without waiting for other writers.
    const QString acting = actingPath(destination, scope);
    const auto write = [acting, bytes, scope] { return writeHeld(acting, bytes, scope); };
    // The claim is made on the path as named, not on the resolved acting path. The write starts
    // inside the claim, and the lambda holds copies of what it passes on.
    QCoro::Task<std::optional<QString>> writing = duzudevi::ProjectFileCoordinator::shared().withClaims(
        duzudevi::ProjectFileCoordinator::Access::write({destination.path}), scope.searchRoots(), write);
    const std::optional<QString> failure = co_await std::move(writing);
    if (failure)
        throw notWritten(destination.argument, *failure);
}

QCoro::Task<> placeFile(Destination destination, QString sourceFile, AgentScope scope)
{
    // Works as writeFile does, but with a source path in place of bytes, so a large video need not
    // be held in memory.
    const QString acting = actingPath(destination, scope);
    const auto place = [acting, sourceFile, scope] { return placeHeld(acting, sourceFile, scope); };
    QCoro::Task<std::optional<QString>> placing = duzudevi::ProjectFileCoordinator::shared().withClaims(
        duzudevi::ProjectFileCoordinator::Access::write({destination.path}), scope.searchRoots(), place);
    const std::optional<QString> failure = co_await std::move(placing);
    if (failure)
        throw notWritten(destination.argument, *failure);
}

} // namespace vosk::PhotoProjectFile
