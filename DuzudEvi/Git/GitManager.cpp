#include "Git/GitManager.h"

#include "Foundation/Paths.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryRevision.h"

namespace duzudevi::GitManager {

namespace {

// True when path lies strictly below folder; both are compared as given.
bool liesBelow(const QString& folder, const QString& path)
{
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.startsWith(prefix);
}

} // namespace

bool isRepository(const QString& folder)
{
    return Paths::existsWithoutFollowing(Paths::appending(folder, QStringLiteral(".git")));
}

bool isRepositoryRoot(const QString& folder)
{
    return LibGit2Repository::isRepositoryRoot(folder);
}

std::optional<QString> repositoryRoot(const QString& location)
{
    const QString standardLocation = Paths::standardized(location);
    if (isRepository(standardLocation))
        return std::nullopt;

    const QString resolvedLocation = Paths::resolved(standardLocation);
    const QString home = Paths::homeFolder();
    std::optional<QString> ceiling;
    if (liesBelow(Paths::resolved(home), resolvedLocation))
        ceiling = home;

    const std::optional<QString> top = LibGit2Repository::repositoryRoot(standardLocation, ceiling);
    // A repository whose working folder lies elsewhere (core.worktree) does
    // not enclose the location.
    if (!top || !liesBelow(Paths::resolved(*top), resolvedLocation))
        return std::nullopt;
    return top;
}

} // namespace duzudevi::GitManager
