#pragma once

#include "Storage/AgentScope.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace duzudevi {
class ProjectModel;
class ProjectsManager;
} // namespace duzudevi

// A chat's scope, folder and project as the rest of the app asks for them
// outside the chat's own views, and the clean-up when a project is removed,
// a chat deleted, or all local work erased after the account was deleted.
// Main thread only: the chat store and the projects manager live there.
namespace vosk::ChatLookup {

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
// Whether a running chat other than the one left out has the folder inside
// its project folders (its scratchpad does not count).
bool runningChatReaches(const std::optional<QString>& folder, const std::optional<QString>& excludingThreadID);

// Stops what runs for the project and takes it off the list; its files stay.
void removeProject(std::shared_ptr<duzudevi::ProjectModel> project);
// Stops what runs for the chat, forgets its state and deletes it.
void deleteChat(const QString& threadID);
// Pauses every running turn, stops what runs, deletes every project and
// every chat. The folders of the app's own projects go to the trash, moved
// off the main thread, so work that was never pushed anywhere can still be
// found; a folder that cannot go there stays where it is.
QCoro::Task<> eraseAllWork();

} // namespace vosk::ChatLookup
