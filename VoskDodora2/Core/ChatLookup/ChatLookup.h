#pragma once

#include "Storage/AgentScope.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace duzudevi {
class ProjectModel;
class ProjectsManager;
} // namespace duzudevi

// A chat's scope, folder and project as the rest of the app asks for them
// outside the chat's own views. Main thread only: the chat store and the
// projects manager live there.
namespace vosk::ChatLookup {

// The project's folder; none for a project without one.
std::optional<QString> folderOf(const duzudevi::ProjectModel& project);

// The application's projects manager, held weakly; none until the
// application stores it.
void setProjectsManager(duzudevi::ProjectsManager* manager);
duzudevi::ProjectsManager* projectsManager();

// The project's scope, with the chat's "scratchpad" folder.
duzudevi::AgentScope scope(const QString& threadID);
// The chat's folder in the chats folder; a sub-agent run shares its chat's.
std::optional<QString> chatFolder(const QString& threadID);
std::shared_ptr<duzudevi::ProjectModel> project(const QString& threadID);
// The folder of the chat's project; none for an unknown chat, a chat outside
// projects or a project without a folder.
std::optional<QString> projectFolder(const QString& threadID);
// Places chats in folders without a projects manager (tests); none puts the
// projects back in charge.
using ProjectFolderLookup = std::function<std::optional<QString>(const QString& threadID)>;
void setProjectFolderLookup(ProjectFolderLookup lookup);

} // namespace vosk::ChatLookup
