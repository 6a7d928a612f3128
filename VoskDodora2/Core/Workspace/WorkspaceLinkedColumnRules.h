#pragma once

#include "Core/ChatFileLinks/ChatFileDestination.h"
#include "Core/ChatFileLinks/ChatLinkedColumn.h"

#include "Storage/AgentScope.h"

#include <QString>

#include <functional>

// How a chat's file link becomes the column beside the chat, and what that
// column offers. Plain inputs, no state.
namespace vosk::WorkspaceLinkedColumnRules {

using ProjectExists = std::function<bool(const QString& projectID)>;

// A file stays a file; an artifact opens the artifacts list on its item,
// of its project only while the app still has that project.
ChatLinkedColumn column(const ChatFileDestination& destination, const ProjectExists& projectExists);

// "Open in Files" needs a project and a file under one of the chat's
// project folders; the scratchpad is not one, and artifacts never offer it.
bool offersOpenInFiles(const ChatLinkedColumn& column, bool hasProject, const duzudevi::AgentScope& scope);

} // namespace vosk::WorkspaceLinkedColumnRules
