#include "Git/GitManagerFrame.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Git/GitError.h"
#include "Git/GitManager.h"

namespace duzudevi::GitManager {

void requireRepositoryFolder(const QString& repository)
{
    if (!isRepository(repository))
        throw GitError::notARepository();
}

QString projectFolder(const QString& repository)
{
    if (Vidiv::projectsAnywhere())
        return ProjectFileCoordinator::projectRoot(repository);
    const std::optional<QString> userProjects = Vidiv::userProjectsDirectory();
    if (!userProjects)
        return repository;
    const QString standardUserProjects = Paths::standardized(*userProjects);
    const std::optional<QString> below =
        Paths::relativeInside(Paths::resolved(standardUserProjects), Paths::resolved(repository));
    const QStringList pieces = below ? below->split(u'/', Qt::SkipEmptyParts) : QStringList();
    if (pieces.isEmpty())
        return repository;
    return Paths::appending(standardUserProjects, pieces.first());
}

ProjectClaim projectClaim(const ProjectFileCoordinator::Access& access, const QString& repository)
{
    const QString project = Paths::resolved(projectFolder(repository));
    const QString resolvedRepository = Paths::resolved(repository);
    if (project == resolvedRepository)
        return {project, access};
    return {project, ProjectFileCoordinator::Access::write({resolvedRepository})};
}

} // namespace duzudevi::GitManager
