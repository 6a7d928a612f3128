/*
 * Takes a snapshot of what the sidebar lists: projects, newest edit first, and the chats that have
 * content.
 */
#include "Sidebar/SidebarListing.h"

#include "Projects/ProjectModel.h"
#include "Storage/ChatStore.h"

#include <algorithm>

namespace vosk {

SidebarListing SidebarListing::read(const duzudevi::ProjectsManager* manager, duzudevi::ChatStore& chatStore,
    const std::optional<QSet<QString>>& projectIDsBeforeAdding)
{
    SidebarListing listing;
    if (manager) {
        for (const std::shared_ptr<duzudevi::ProjectModel>& project : manager->projects()) {
            // No stored set means no limit. With a set, projects outside it are left out, which
            // hides new ones until the limit is cleared.
            if (!projectIDsBeforeAdding || projectIDsBeforeAdding->contains(project->id()))
                listing.projects.push_back(project);
        }
        // Projects with equal dates keep the manager's order.
        std::stable_sort(listing.projects.begin(), listing.projects.end(),
            [](const auto& left, const auto& right) { return left->lastEditedDate() > right->lastEditedDate(); });
    }
    listing.chats = chatStore.threadsWithContent();
    return listing;
}

} // namespace vosk
