#pragma once

#include "Conversation/ChatThread.h"
#include "Screens/Sidebar/ThreadListEntries.h"
#include "Storage/ListedChat.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace duzudevi {
class ProjectModel;
}

namespace vosk {

using ProjectModels = std::vector<std::shared_ptr<duzudevi::ProjectModel>>;

// What the sidebar lists, read from the stores: the projects it shows and
// which of them the More menu collapses or expands. Pure.
namespace SidebarLists {

// The projects, newest last edit first (equal dates keep their order); while
// projects are being added, only those there were before.
ProjectModels visibleProjects(
    const ProjectModels& projects, const std::optional<QSet<QString>>& projectIDsBeforeAdding);

// No project shows and every listed chat belongs to a project: the dashed
// arrow speaks instead of the list.
bool nothingToList(const ProjectModels& visibleProjects, bool listsLooseChats);
// Some chat is outside every project.
bool listsLooseChats(const std::vector<duzudevi::ListedChat>& listedChats);
// How many of the chats each group holds, by the group's key.
QHash<QString, int> chatCountsByGroup(const std::vector<duzudevi::ListedChat>& listedChats);

// The builder's projects, in the visible order.
std::vector<ThreadListEntries::Project> entryProjects(const ProjectModels& visibleProjects);

// Some visible project's group is open (or nothing is collapsed at all).
bool someGroupExpanded(const QSet<QString>& collapsedKeys, const ProjectModels& visibleProjects);
// Every visible project's key put in, or taken out; other keys stay as they are.
QSet<QString> collapsingAll(QSet<QString> collapsedKeys, const ProjectModels& visibleProjects);
QSet<QString> expandingAll(const QSet<QString>& collapsedKeys, const ProjectModels& visibleProjects);

} // namespace SidebarLists

} // namespace vosk
