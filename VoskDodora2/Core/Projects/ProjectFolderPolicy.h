#pragma once

#include <QString>

// Which folders may become projects. "/", the home folder, a folder that
// holds the app's data folder, and anything inside the data folder but
// outside its "UserProjects" would hand the agent every other folder or the
// app's own state (grants, approvals, chats), so they are refused wherever a
// folder becomes a project: taken over in place, picked, or made in a parent.
namespace vosk::ProjectFolderPolicy {

bool isAllowedAsProject(const QString& folder);
// Throws ProjectIntake::IntakeError (folderNotAllowed, naming the folder) when it is not.
void ensureAllowedAsProject(const QString& folder);

} // namespace vosk::ProjectFolderPolicy
