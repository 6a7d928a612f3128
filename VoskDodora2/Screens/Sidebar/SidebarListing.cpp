/*
 * Reads the sidebar's projects and chats in one go; with a null manager the projects stay empty,
 * while the chats are still read from the store.
 */
#include "Screens/Sidebar/SidebarListing.h"

#include "Screens/Sidebar/SidebarLists.h"
#include "Storage/ChatStore.h"

namespace vosk {

SidebarListing SidebarListing::read(const duzudevi::ProjectsManager* manager, duzudevi::ChatStore& chatStore,
    const std::optional<QSet<QString>>& projectIDsBeforeAdding)
{
    SidebarListing listing;
    if (manager)
        listing.projects = SidebarLists::visibleProjects(manager->projects(), projectIDsBeforeAdding);
    listing.chats = chatStore.threadsWithContent();
    return listing;
}

} // namespace vosk
