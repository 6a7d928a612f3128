#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace duzudevi {
class ProjectModel;
class ProjectsManager;
} // namespace duzudevi

// What the rest of the app may ask of the chats it does not own.
namespace vosk::ChatLookup {

// Stops the running work of every chat (main thread). What that means is
// installed by the chat store when it starts; before that no chat runs, so
// there is nothing to stop.
void stopAllWork();
void setStopAllWork(std::function<void()> stop);

// The app's projects, kept weakly: once the manager is gone no chat is found
// in a project. Main thread only, as are the lookups below.
void setProjectsManager(duzudevi::ProjectsManager* manager);
duzudevi::ProjectsManager* projectsManager();

// The project the chat belongs to; none for an unknown chat, a chat outside
// projects, or when there are no projects to look in.
std::shared_ptr<duzudevi::ProjectModel> project(const QString& chatID);

// The folder of the project a chat belongs to: the project's path; none for
// an unknown chat, a chat outside projects or a project without a folder.
std::optional<QString> projectFolder(const QString& chatID);
// Places chats in folders without a projects manager (tests); none puts the
// projects back in charge.
using ProjectFolderLookup = std::function<std::optional<QString>(const QString& chatID)>;
void setProjectFolderLookup(ProjectFolderLookup lookup);

} // namespace vosk::ChatLookup
