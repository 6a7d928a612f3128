#pragma once

#include "Screens/LinkedColumn/ChatLinkedColumnView.h"

#include "Storage/AgentScope.h"

#include <functional>

namespace vosk {

// The linked column as the workspace builds it: "Open in Files" only for a
// file of a project's chat under one of the chat's project folders (never
// the scratchpad), and the host's chat and close actions.
namespace WorkspaceLinkedColumn {

struct Actions {
    std::function<void(const ChatFileTarget& target)> openInFiles;
    std::function<void(const QString& chatID)> openChat;
    std::function<void()> close;
};

ChatLinkedColumnView* make(ChatLinkedColumn column, bool hasProject, const duzudevi::AgentScope& scope, Actions actions,
                           ArtifactsView::Services services = ArtifactsView::Services::app(), QWidget* parent = nullptr);

} // namespace WorkspaceLinkedColumn

} // namespace vosk
