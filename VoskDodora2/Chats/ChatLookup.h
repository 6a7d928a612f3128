#pragma once

#include <QString>

#include <functional>
#include <optional>

// What the rest of the app may ask of the chats it does not own.
namespace vosk::ChatLookup {

// Stops the running work of every chat (main thread). What that means is
// installed by the chat store when it starts; before that no chat runs, so
// there is nothing to stop.
void stopAllWork();
void setStopAllWork(std::function<void()> stop);

// The folder of the project a chat belongs to; none for an unknown chat, a
// chat outside projects or a project without a folder. Installed by the
// projects manager when it starts; before that no chat is in a project.
using ProjectFolderLookup = std::function<std::optional<QString>(const QString& chatID)>;
std::optional<QString> projectFolder(const QString& chatID);
void setProjectFolderLookup(ProjectFolderLookup lookup);

} // namespace vosk::ChatLookup
