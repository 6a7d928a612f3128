/*
 * Turns a repository and a relative path into one checked place, then changes the file system
 * there. Each changing call asks placeOf first and returns its refusal before it touches anything.
 * The removals, the rename and the look before a write then open the folder that holds the item
 * and name the item by its last component relative to that descriptor, so swapping a folder higher
 * up no longer redirects them once it is open. Writing and folder making hand the whole path to
 * ToolFileWrites. Errors travel back as optional strings, and an empty optional means success.
 */
#include "ToolEngine/RepositoryFileWrites.h"

#include "Foundation/Paths.h"
#include "ToolEngine/ToolFileTree.h"
#include "ToolEngine/ToolFileWrites.h"

#include <QFile>
#include <QStringList>

#include <functional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace duzudevi::RepositoryFileWrites {

namespace {

QString linkRefusal(const QString& path)
{
    return path + QStringLiteral(" is a symbolic link, which is not written through");
}

bool climbsOrIsAbsolute(const QString& relativePath)
{
    // An empty path would name the repository folder itself, which removeTree would then delete
    // whole.
    if (relativePath.isEmpty() || relativePath.startsWith(u'/'))
        return true;
    const QStringList components = relativePath.split(u'/');
    // Whole components are compared, so "a/../b" and "./a" are refused while "notes..txt" passes.
    return components.contains(QStringLiteral("..")) || components.contains(QStringLiteral("."));
}

// What lies at the path itself inside its folder, a final link not followed;
// nothing when the name is free.
std::optional<struct stat> statInFolder(const QString& path, std::optional<QString>& failure)
{
    const ToolFileWrites::OpenedFolder folder = ToolFileWrites::openFolder(Paths::parent(path));
    if (folder.failure) {
        failure = folder.failure;
        return std::nullopt;
    }
    struct stat status {};
    const QByteArray name = QFile::encodeName(Paths::lastComponent(path));
    if (::fstatat(folder.descriptor.get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return status;
    // ENOENT means the name is free and leaves failure unset; after another error nothing is known
    // about the name, so failure is set. Both cases return nullopt, so the caller has to test
    // failure before it takes the name as free.
    if (errno != ENOENT)
        failure = ToolFileWrites::errorDescription(errno);
    return std::nullopt;
}

// The folder that holds the place, opened without following a link. Not
// opened, without a failure, when that folder is not there: nothing below it
// is left to remove.
ToolFileWrites::OpenedFolder openedParentForRemoval(const Place& place)
{
    ToolFileWrites::OpenedFolder folder = ToolFileWrites::openFolder(Paths::parent(place.path));
    // The failure is dropped only when the parent is not there; removeBeneath then finds no valid
    // descriptor and no failure, and reports success. A parent that is there but was not opened,
    // such as a link, keeps its failure.
    if (folder.failure && !Paths::existsWithoutFollowing(Paths::parent(place.path)))
        folder.failure.reset();
    return folder;
}

} // namespace

Place placeOf(const QString& repository, const QString& relativePath)
{
    if (climbsOrIsAbsolute(relativePath))
        return {QString(), relativePath + QStringLiteral(" lies outside the repository ") + repository};
    const QString given = Paths::standardized(repository);
    const std::optional<QString> above = Paths::canonical(Paths::parent(given));
    // Only the folders above are resolved; the last name is put back as given, so that lstat below
    // can still see whether it is a link. With /home/me a link to /data/me, "/home/me/app" becomes
    // "/data/me/app". "/" has no last name to put back and stays as it is.
    const QString root = given == QStringLiteral("/") || !above ? given : Paths::appending(*above, Paths::lastComponent(given));
    struct stat status {};
    if (!above || ::lstat(QFile::encodeName(root).constData(), &status) != 0)
        return {QString(), QStringLiteral("The repository folder ") + repository + QStringLiteral(" does not exist")};
    if (S_ISLNK(status.st_mode))
        return {QString(), QStringLiteral("The repository folder ") + repository
                               + QStringLiteral(" is a symbolic link, which the app does not write through")};
    return {Paths::appending(root, Paths::standardized(relativePath)), std::nullopt};
}

std::optional<QString> makeFolders(const QString& repository, const QString& relativeFolder)
{
    const Place place = placeOf(repository, relativeFolder);
    if (place.refusal)
        return place.refusal;
    return ToolFileWrites::makeFolders(place.path);
}

std::optional<QString> writeFile(const QString& repository, const QString& relativePath, const QByteArray& bytes)
{
    const Place place = placeOf(repository, relativePath);
    if (place.refusal)
        return place.refusal;
    // The parents have to be made before the look at the name, since statInFolder opens the parent
    // and reports one it cannot open as a failure.
    if (std::optional<QString> failure = ToolFileWrites::makeFolders(Paths::parent(place.path)))
        return failure;
    std::optional<QString> failure;
    const std::optional<struct stat> existing = statInFolder(place.path, failure);
    if (failure)
        return failure;
    if (!existing)
        return ToolFileWrites::createExclusively(place.path, bytes);
    if (S_ISLNK(existing->st_mode))
        return linkRefusal(place.path);
    // A link swapped in after the look above is refused in the same way.
    const QString acting = place.path;
    // The callback is handed the path about to be written and lets it pass only when it is still
    // the one checked here; a returned sentence is the refusal.
    return ToolFileWrites::replaceContents(acting, bytes, [acting](const QString& written) -> std::optional<QString> {
        if (written != acting)
            return linkRefusal(acting);
        return std::nullopt;
    });
}

namespace {

// Acts on the item at the path in its folder, entered without following a
// link; a folder that is missing is no failure.
std::optional<QString> removeBeneath(const QString& repository, const QString& relativePath,
                                     const std::function<std::optional<QString>(int folder, const QByteArray& name)>& removal)
{
    const Place place = placeOf(repository, relativePath);
    if (place.refusal)
        return place.refusal;
    const ToolFileWrites::OpenedFolder folder = openedParentForRemoval(place);
    if (!folder.descriptor.isValid())
        return folder.failure;
    return removal(folder.descriptor.get(), QFile::encodeName(Paths::lastComponent(place.path)));
}

// The flags decide what may go: 0 takes a file or link but fails on a folder, AT_REMOVEDIR takes
// an empty folder and fails on anything else. ENOENT counts as done, so a second removal of the
// same item succeeds.
std::optional<QString> unlinkBeneath(const QString& repository, const QString& relativePath, int flags)
{
    return removeBeneath(repository, relativePath, [flags](int folder, const QByteArray& name) -> std::optional<QString> {
        if (::unlinkat(folder, name.constData(), flags) != 0 && errno != ENOENT)
            return ToolFileWrites::errorDescription(errno);
        return std::nullopt;
    });
}

} // namespace

std::optional<QString> removeFile(const QString& repository, const QString& relativePath)
{
    return unlinkBeneath(repository, relativePath, 0);
}

std::optional<QString> removeEmptyFolder(const QString& repository, const QString& relativeFolder)
{
    return unlinkBeneath(repository, relativeFolder, AT_REMOVEDIR);
}

std::optional<QString> removeTree(const QString& repository, const QString& relativePath)
{
    return removeBeneath(repository, relativePath, [](int folder, const QByteArray& name) -> std::optional<QString> {
        struct stat status {};
        // The item is looked at first so that a missing one ends in success here, before
        // removeItem is called; any other error is reported and nothing is removed.
        if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? std::nullopt : std::optional(ToolFileWrites::errorDescription(errno));
        return ToolFileTree::removeItem(folder, name);
    });
}

std::optional<QString> rename(const QString& repository, const QString& from, const QString& to, bool replacing)
{
    const Place source = placeOf(repository, from);
    if (source.refusal)
        return source.refusal;
    const Place target = placeOf(repository, to);
    if (target.refusal)
        return target.refusal;
    // Unlike in the removals, a missing folder on either side is a failure, and unlike in
    // writeFile the target's folder is not made. Both descriptors stay open until the end, so the
    // item moves between the very folders opened here.
    const ToolFileWrites::OpenedFolder sourceFolder = ToolFileWrites::openFolder(Paths::parent(source.path));
    if (sourceFolder.failure)
        return sourceFolder.failure;
    const ToolFileWrites::OpenedFolder targetFolder = ToolFileWrites::openFolder(Paths::parent(target.path));
    if (targetFolder.failure)
        return targetFolder.failure;
    const QByteArray sourceName = QFile::encodeName(Paths::lastComponent(source.path));
    const QByteArray targetName = QFile::encodeName(Paths::lastComponent(target.path));
    // RENAME_NOREPLACE has the kernel test the name and rename in one step; a separate look
    // beforehand would leave a gap in which another process could take the name.
    if (::renameat2(sourceFolder.descriptor.get(), sourceName.constData(), targetFolder.descriptor.get(),
                    targetName.constData(), replacing ? 0 : RENAME_NOREPLACE)
        != 0)
        return errno == EEXIST ? QStringLiteral("Something already exists at ") + target.path
                               : ToolFileWrites::errorDescription(errno);
    ::fsync(targetFolder.descriptor.get());
    return std::nullopt;
}

} // namespace duzudevi::RepositoryFileWrites
