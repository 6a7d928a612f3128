/*
 * Lists, adds and removes the projects whose folders a project uses. The adding functions return a
 * sentence to show on failure and none on success, while remove() returns true on success. Each
 * change goes through the projects manager first, and analytics hears of it only when the manager
 * accepted it.
 */
#include "Core/ProjectSettings/WorkspaceFolders.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Projects/ProjectIntake.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"

namespace vosk::WorkspaceFolders {

namespace {

// Reads the count when called, which is after the manager's change.
void report(AnalyticsEvent event, const duzudevi::ProjectModel& project)
{
    ProductAnalyticsManager::captureProject(
        event, project, {{QStringLiteral("used_folder_count"), qint64(project.usedProjectIDs().size())}});
}

} // namespace

// Keeps the manager's order. With A, B, C and D listed and A already using C, the result for A is
// B and D.
duzudevi::ProjectsManager::ProjectList otherProjects(const duzudevi::ProjectsManager& projects,
                                                     const duzudevi::ProjectModel& project)
{
    duzudevi::ProjectsManager::ProjectList others;
    for (const std::shared_ptr<duzudevi::ProjectModel>& listed : projects.projects()) {
        if (listed->id() != project.id() && !project.usedProjectIDs().contains(listed->id()))
            others.push_back(listed);
    }
    return others;
}

std::optional<QString> add(const duzudevi::ProjectModel& used, duzudevi::ProjectModel& project,
                           duzudevi::ProjectsManager& projects)
{
    if (!projects.addUsedProject(used, project))
        return notSavedSentence;
    report(AnalyticsEvent::usedFolderAdded, project);
    return std::nullopt;
}

std::optional<QString> addFolder(const QString& folder, duzudevi::ProjectModel& project,
                                 duzudevi::ProjectsManager& projects)
{
    // Refused before the intake, which lists no folder while projects live
    // in the projects folder.
    if (duzudevi::Paths::resolved(folder) == duzudevi::Paths::resolved(project.path()))
        return ownFolderSentence;
    std::shared_ptr<duzudevi::ProjectModel> chosen;
    try {
        chosen = ProjectIntake::addFolderInPlace(folder, projects, false);
    } catch (const std::exception& error) {
        // The intake's error becomes the returned sentence, so the caller needs no handler for it.
        return duzudevi::UserFacingError::descriptionOf(error);
    }
    // The second test for the project's own folder compares ids, which catches an intake that
    // hands back this very project although the resolved paths differed.
    if (chosen->id() == project.id())
        return ownFolderSentence;
    // From here on a chosen folder is treated like an already listed project, with the same
    // failure sentence and the same event.
    return add(*chosen, project, projects);
}

// Works from the id alone, so the caller needs no model of the used project.
bool remove(const QString& usedID, duzudevi::ProjectModel& project, duzudevi::ProjectsManager& projects)
{
    if (!projects.removeUsedProject(usedID, project))
        return false;
    report(AnalyticsEvent::usedFolderRemoved, project);
    return true;
}

} // namespace vosk::WorkspaceFolders
