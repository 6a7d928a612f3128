/*
 * Works by comparing paths; a repository that does not lie strictly below the user-projects folder
 * counts as its own project.
 */
#include "Git/RepositoryProject.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Git/ProjectFileCoordinator.h"

namespace duzudevi::GitManager {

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
    // Links are resolved only for the comparison: with user projects at /p, a link to /d, a
    // repository at /d/a/b gives /p/a.
    return Paths::appending(standardUserProjects, pieces.first());
}

} // namespace duzudevi::GitManager
