#pragma once

#include "Conversation/ChatThread.h"

#include <QString>

#include <memory>

namespace duzudevi {
class ProjectModel;
class ProjectsManager;
} // namespace duzudevi

// The removals the sidebar confirms, each told to analytics with where the
// person asked for it ("context_menu" or "select").
namespace vosk::SidebarRemovals {

// Takes the project off the list; its folder, files and chats stay.
void removeProject(std::shared_ptr<duzudevi::ProjectModel> project, const QString& entryPoint);
// Deletes the chat and its folder, unless it is running: a running chat is
// never deleted. The manager, when there is one, gives the event its project.
void deleteChat(const duzudevi::ChatThread& chat, const QString& entryPoint, const duzudevi::ProjectsManager* manager);

} // namespace vosk::SidebarRemovals
