/*
 * Turns the projects and chats of the stores into what the list shows, through functions that keep
 * no state. visibleProjects filters and sorts first; the other functions take such a result as
 * their visible projects, so a project held back while others are being added also stays out of
 * the builder's projects and of collapsing and expanding.
 */
#include "Screens/Sidebar/SidebarLists.h"

#include "Projects/ProjectModel.h"
#include "Screens/Sidebar/CollapsedThreadGroups.h"

#include <algorithm>

namespace vosk::SidebarLists {

ProjectModels visibleProjects(const ProjectModels& projects, const std::optional<QSet<QString>>& projectIDsBeforeAdding)
{
    ProjectModels visible;
    visible.reserve(projects.size());
    for (const auto& project : projects) {
        // No set lets every project through, but an empty set lets none through. With a set of {a}
        // and projects a and b, only a is listed.
        if (!projectIDsBeforeAdding || projectIDsBeforeAdding->contains(project->id()))
            visible.push_back(project);
    }
    std::stable_sort(visible.begin(), visible.end(),
        [](const auto& a, const auto& b) { return a->lastEditedDate() > b->lastEditedDate(); });
    return visible;
}

bool nothingToList(const ProjectModels& visibleProjects, bool listsLooseChats)
{
    return visibleProjects.empty() && !listsLooseChats;
}

bool listsLooseChats(const std::vector<duzudevi::ListedChat>& listedChats)
{
    return std::any_of(listedChats.begin(), listedChats.end(),
        [](const duzudevi::ListedChat& chat) { return !chat.projectID.has_value(); });
}

QHash<QString, int> chatCountsByGroup(const std::vector<duzudevi::ListedChat>& listedChats)
{
    // Counted under views of the chats' project ids, so that no chat copies its id.
    QHash<QStringView, int> counts;
    for (const duzudevi::ListedChat& chat : listedChats)
        ++counts[chat.projectID.value_or(ThreadListEntry::Group::noProjectKey)];
    // A group without chats gets no entry, so a missing key means zero. Two chats in project p and
    // one outside projects give p 2 and noProjectKey 1.
    QHash<QString, int> byKey;
    byKey.reserve(counts.size());
    for (auto count = counts.cbegin(); count != counts.cend(); ++count)
        byKey.insert(count.key().toString(), count.value());
    return byKey;
}

std::vector<ThreadListEntries::Project> entryProjects(const ProjectModels& visibleProjects)
{
    std::vector<ThreadListEntries::Project> projects;
    projects.reserve(visibleProjects.size());
    for (const auto& project : visibleProjects)
        projects.push_back({project->id(), project->lastEditedDate()});
    return projects;
}

bool someGroupExpanded(const QSet<QString>& collapsedKeys, const ProjectModels& visibleProjects)
{
    // The key of the loose chats' group is not looked at: when it is the only collapsed key and no
    // project is visible, the answer is false.
    return collapsedKeys.isEmpty()
        || std::any_of(visibleProjects.begin(), visibleProjects.end(),
            [&](const auto& project) { return !collapsedKeys.contains(project->id()); });
}

QSet<QString> collapsingAll(QSet<QString> collapsedKeys, const ProjectModels& visibleProjects)
{
    // The set came by value, so the caller's own set is unchanged until it stores the result.
    for (const auto& project : visibleProjects)
        collapsedKeys.insert(project->id());
    return collapsedKeys;
}

QSet<QString> expandingAll(const QSet<QString>& collapsedKeys, const ProjectModels& visibleProjects)
{
    QList<QString> keys;
    keys.reserve(qsizetype(visibleProjects.size()));
    for (const auto& project : visibleProjects)
        keys.append(project->id());
    return CollapsedThreadGroups::removing(collapsedKeys, keys);
}

} // namespace vosk::SidebarLists
