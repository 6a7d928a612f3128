#include "Git/RepositoryPlace.h"

#include "Foundation/HeldFolders.h"
#include "Foundation/OpenWithoutLinks.h"
#include "Foundation/Paths.h"
#include "Git/RepositoryProject.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace duzudevi::RepositoryPlace {

namespace {

constexpr int folderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

FileDescriptor openBelow(int folder, const QByteArray& name)
{
    return FileDescriptor(openWithoutLinks(folder, name.constData(), folderFlags, LinkFreeReach::beneathBase));
}

// The folder of that name below the open one, made when missing; another
// thread or process making it meanwhile is as good.
FileDescriptor openOrMakeBelow(int folder, const QByteArray& name)
{
    FileDescriptor opened = openBelow(folder, name);
    if (opened.isValid() || errno != ENOENT)
        return opened;
    if (::mkdirat(folder, name.constData(), 0777) != 0 && errno != EEXIST)
        return {};
    return openBelow(folder, name);
}

// The path with the links of its parent folders resolved and its own name as written.
QString withParentResolved(const QString& standardPath)
{
    if (standardPath == QStringLiteral("/"))
        return standardPath;
    return Paths::appending(Paths::resolved(Paths::parent(standardPath)), Paths::lastComponent(standardPath));
}

// The folder's project; a folder in no project (a new project's, say) is its own.
QString projectHolding(const QString& standardFolder)
{
    const QString project = Paths::standardized(GitManager::projectFolder(standardFolder));
    return project == QStringLiteral("/") ? standardFolder : project;
}

// The held folder that holds the folder, its project held first when none does.
std::optional<HeldFolders::Reach> heldReach(const QString& folder)
{
    const QString standardFolder = Paths::standardized(folder);
    if (std::optional<HeldFolders::Reach> reach = HeldFolders::reaching(standardFolder))
        return reach;
    HeldFolders::leadsToHeld(projectHolding(standardFolder));
    return HeldFolders::reaching(standardFolder);
}

// The place's folder made, each missing one below the one before it.
FileDescriptor makeBelow(FileDescriptor current, const QString& relative)
{
    for (const QString& name : relative.split(u'/', Qt::SkipEmptyParts)) {
        if (!current.isValid())
            break;
        current = openOrMakeBelow(current.get(), QFile::encodeName(name));
    }
    return current;
}

} // namespace

std::optional<QString> of(const QString& folder)
{
    const QString standardFolder = Paths::standardized(folder);
    const QString project = projectHolding(standardFolder);
    const QString projectPlace = withParentResolved(project);
    if (const std::optional<QString> below = Paths::relativeInside(project, standardFolder))
        return below->isEmpty() ? projectPlace : Paths::appending(projectPlace, *below);
    // Named another way than its project: the folders above its own name
    // resolved, which must lead into the project.
    const QString place = withParentResolved(standardFolder);
    if (!Paths::relativeInside(projectPlace, place))
        return std::nullopt;
    return place;
}

FileDescriptor openFolder(const QString& folder, const QString& below, int flags)
{
    if (const std::optional<HeldFolders::Reach> reach = heldReach(folder)) {
        const QString relative = Paths::standardized(Paths::appending(reach->below, below));
        const QByteArray path = relative.isEmpty() ? QByteArray(".") : QFile::encodeName(relative);
        return FileDescriptor(openWithoutLinks(reach->folder->get(), path.constData(), flags, LinkFreeReach::beneathBase));
    }
    const std::optional<QString> place = of(folder);
    if (!place) {
        errno = ELOOP;
        return {};
    }
    const QString path = below.isEmpty() ? *place : Paths::appending(*place, below);
    return FileDescriptor(openWithoutLinks(AT_FDCWD, QFile::encodeName(path).constData(), flags));
}

FileDescriptor makeFolder(const QString& folder)
{
    if (const std::optional<HeldFolders::Reach> reach = heldReach(folder))
        return makeBelow(openBelow(reach->folder->get(), "."), reach->below);
    const std::optional<QString> place = of(folder);
    if (!place) {
        errno = ELOOP;
        return {};
    }
    return makeBelow(FileDescriptor(openWithoutLinks(AT_FDCWD, "/", folderFlags)), *place);
}

} // namespace duzudevi::RepositoryPlace
