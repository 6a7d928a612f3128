/*
 * Turns ticks in the sidebar's state into the actual projects and chats of a listing, and removes
 * them together. The state holds bare ids, and the two lookup functions match these against the
 * listing passed in, so an id that is no longer listed drops out by itself. Removal goes through a
 * single check of both lists, and nothing is touched unless that check passes. Afterwards the mode
 * is switched off through the same function that clears both sets of ticks.
 */
#include "Screens/Sidebar/ThreadSelection.h"

#include "Core/RunningChats/RunningChats.h"
#include "Projects/ProjectModel.h"
#include "Screens/Sidebar/SidebarRemovals.h"
#include "Screens/Sidebar/SidebarState.h"

#include <algorithm>

namespace vosk::ThreadSelection {

namespace {

// The set comes in by value, so the state's own set changes only when the caller hands the result
// to its setter.
QSet<QString> toggled(QSet<QString> ids, const QString& id)
{
    // QSet::remove returns false when the id was absent, which is the case to insert: {a, b}
    // toggled with b gives {a}, and toggled again gives {a, b}.
    if (!ids.remove(id))
        ids.insert(id);
    return ids;
}

bool reachedByRunningChat(const duzudevi::ProjectModel& project)
{
    // A project without a path has no folder to compare, so it never blocks removal.
    if (project.path().isEmpty())
        return false;
    return RunningChats::shared().runningChatReaches(project.path(), std::nullopt);
}

const QString selectEntryPoint = QStringLiteral("select");

} // namespace

void setSelecting(SidebarState& state, bool selecting)
{
    state.setSelecting(selecting);
    state.setSelectedProjectIDs({});
    state.setSelectedChatIDs({});
}

void toggleProject(SidebarState& state, const QString& projectID)
{
    state.setSelectedProjectIDs(toggled(state.selectedProjectIDs(), projectID));
}

void toggleChat(SidebarState& state, const QString& chatID)
{
    state.setSelectedChatIDs(toggled(state.selectedChatIDs(), chatID));
}

duzudevi::ProjectsManager::ProjectList selectedProjects(const SidebarState& state, const SidebarListing& listing)
{
    duzudevi::ProjectsManager::ProjectList selected;
    std::copy_if(listing.projects.begin(), listing.projects.end(), std::back_inserter(selected),
        [&](const auto& project) { return state.selectedProjectIDs().contains(project->id()); });
    return selected;
}

std::vector<duzudevi::ChatThread> selectedChats(const SidebarState& state, const SidebarListing& listing)
{
    std::vector<duzudevi::ChatThread> selected;
    std::copy_if(listing.chats.begin(), listing.chats.end(), std::back_inserter(selected),
        [&](const duzudevi::ChatThread& chat) {
            // With project P ticked along with its chat c1 and the loose chat c2, only c2 is
            // returned. The optional is tested before it is dereferenced, since a loose chat has
            // no project id.
            return state.selectedChatIDs().contains(chat.id)
                && !(chat.projectID && state.selectedProjectIDs().contains(*chat.projectID));
        });
    return selected;
}

bool canRemove(const duzudevi::ProjectsManager::ProjectList& projects, const std::vector<duzudevi::ChatThread>& chats)
{
    // any_of is false for an empty list, so without this test an empty selection would count as
    // removable.
    if (projects.empty() && chats.empty())
        return false;
    const bool projectReached = std::any_of(
        projects.begin(), projects.end(), [](const auto& project) { return reachedByRunningChat(*project); });
    const bool chatRunning = std::any_of(chats.begin(), chats.end(),
        [](const duzudevi::ChatThread& chat) { return RunningChats::shared().isRunning(chat.id); });
    return !projectReached && !chatRunning;
}

void removeSelection(SidebarState& state, const SidebarListing& listing, const duzudevi::ProjectsManager* manager)
{
    // Both lists are taken before anything is removed, so the ticks and listing are not consulted
    // again while the removals run.
    const duzudevi::ProjectsManager::ProjectList projects = selectedProjects(state, listing);
    const std::vector<duzudevi::ChatThread> chats = selectedChats(state, listing);
    if (!canRemove(projects, chats))
        return;
    for (const std::shared_ptr<duzudevi::ProjectModel>& project : projects)
        SidebarRemovals::removeProject(project, selectEntryPoint);
    // A chat that started running since the check is skipped by the deletion itself.
    for (const duzudevi::ChatThread& chat : chats)
        SidebarRemovals::deleteChat(chat, selectEntryPoint, manager);
    setSelecting(state, false);
}

} // namespace vosk::ThreadSelection
