#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

namespace duzudevi {
class ProjectModel;
} // namespace duzudevi

// The clean-up when a project is removed, a chat deleted, or all local work
// erased after the account was deleted: everything that runs for them stops
// first. Main thread only.
namespace vosk::WorkRemoval {

// Stops what runs for the project and takes it off the list; its files stay.
void removeProject(std::shared_ptr<duzudevi::ProjectModel> project);
// Stops what runs for the chat, forgets its state and deletes it.
void deleteChat(const QString& threadID);
// Pauses every running turn, stops what runs, deletes every project and
// every chat. The folders of the app's own projects go to the trash, moved
// off the main thread, so work that was never pushed anywhere can still be
// found; a folder that cannot go there stays where it is.
QCoro::Task<> eraseAllWork();

} // namespace vosk::WorkRemoval
