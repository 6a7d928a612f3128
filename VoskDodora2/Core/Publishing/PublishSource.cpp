/*
 * Pairs a repository with the folder record of its project, then turns that pair into the folder a
 * run reads. PublishSource::of does the lookup among the projects, so folderToRead needs only the
 * stored values and no projects manager.
 */
#include "Core/Publishing/PublishSource.h"

#include "Core/ChatLookup/ChatLookup.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"

namespace vosk {

namespace {

std::optional<duzudevi::FolderResolution> recordOfProjectAt(const QString& folder)
{
    const duzudevi::ProjectsManager* projects = ChatLookup::projectsManager();
    if (!projects)
        return std::nullopt;
    // Both paths are standardized, so different spellings of one folder can still match; the first
    // matching project wins.
    const QString wanted = duzudevi::Paths::standardized(folder);
    for (const std::shared_ptr<duzudevi::ProjectModel>& project : projects->projects()) {
        if (!project->path().isEmpty() && duzudevi::Paths::standardized(project->path()) == wanted)
            return project->folderResolution();
    }
    return std::nullopt;
}

} // namespace

PublishSource PublishSource::of(const ScopedRepository& repository)
{
    // The record is looked up by owner, not url, because the repository may lie below its
    // project's folder.
    return {repository.url, recordOfProjectAt(repository.owner)};
}

QString PublishSource::folderToRead() const
{
    const QString folder = duzudevi::Paths::standardized(repository);
    if (!projectFolder)
        return folder;
    if (const std::optional<QString> refusal = projectFolder->changeRefusal())
        throw duzudevi::UserFacingError(*refusal, QStringLiteral("folder_moved"));
    const std::optional<QString> inside = duzudevi::Paths::relativeInside(projectFolder->path, folder);
    if (!inside)
        return folder;
    // With the project at /a/site, its canonical folder /real/site and the repository at
    // /a/site/web, inside is "web" and the result is /real/site/web. An empty inside means that
    // the repository is the project folder itself.
    return inside->isEmpty() ? projectFolder->canonical : duzudevi::Paths::appending(projectFolder->canonical, *inside);
}

} // namespace vosk
