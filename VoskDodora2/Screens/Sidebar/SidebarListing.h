#pragma once

#include "Conversation/ChatThread.h"
#include "Projects/ProjectsManager.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace duzudevi {
class ChatStore;
}

namespace vosk {

// What the sidebar lists, read from the stores: its projects and its chats,
// each newest first. The selection and its removal take items from here.
struct SidebarListing {
    // The manager's projects as the list shows them (SidebarLists::visibleProjects).
    duzudevi::ProjectsManager::ProjectList projects;
    // The chats with content, newest update first.
    std::vector<duzudevi::ChatThread> chats;

    static SidebarListing read(const duzudevi::ProjectsManager* manager, duzudevi::ChatStore& chatStore,
        const std::optional<QSet<QString>>& projectIDsBeforeAdding);
};

} // namespace vosk
