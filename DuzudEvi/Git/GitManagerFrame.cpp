/*
 * Checks an operation's folder and works out which project files it must claim.
 */
#include "Git/GitManagerFrame.h"

#include "Foundation/Paths.h"
#include "Git/GitError.h"
#include "Git/GitManager.h"

namespace duzudevi::GitManager {

void requireRepositoryFolder(const QString& repository)
{
    if (!isRepository(repository))
        throw GitError::notARepository();
}

ProjectClaim projectClaim(const ProjectFileCoordinator::Access& access, const QString& repository)
{
    // Both paths are resolved before the comparison, so a repository reached through a link still
    // equals its project.
    const QString project = Paths::resolved(projectFolder(repository));
    const QString resolvedRepository = Paths::resolved(repository);
    if (project == resolvedRepository)
        return {project, access};
    // For example, repository /w/app/lib in project /w/app claims only /w/app/lib, registered
    // under /w/app.
    return {project, ProjectFileCoordinator::Access::write({resolvedRepository})};
}

} // namespace duzudevi::GitManager
