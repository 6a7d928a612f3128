#pragma once

#include "Git/GitRemoteLimits.h"
#include "Logging/VidivLogger.h"

#include <QCoroTask>
#include <QString>

#include <exception>

// Bringing a repository into being under the app: cloned into a new folder,
// or made empty in a folder. Neither can use the frame's ".git" check, so
// each takes a write claim on its folder and a turn on its queue itself.
namespace duzudevi::GitManager {

// Copies the source (a remote address; a local path or file:// address must
// lie inside the writable folders) into the destination with the signed-in
// person's GitHub token. A destination that already exists in any form, or
// that the repository creation guard refuses, is refused before anything is
// done, and left as it was. Any other failure removes the folder the clone
// made. Every failure is logged once, as "Git clone failed", and then thrown
// unchanged: GitError, LibGit2Error or CancelledError.
QCoro::Task<void> clone(QString source, QString destination, GitRemoteLimits limits);

// Makes an empty repository on branch "main" in the folder, making missing
// folders. Throws GitError::alreadyARepository when the folder holds a ".git"
// entry, GitError::refused when the repository creation guard refuses the
// folder (nothing is made), else what the initialisation throws; logs
// nothing, removes nothing.
QCoro::Task<void> initRepository(QString folder);

// The log fields of a failed git action: "action", "path" and "error" (the
// error's text), and for a LibGit2Error also "libgit2_code",
// "libgit2_operation" and "libgit2_message".
LogFields failureFields(const QString& action, const QString& path, const std::exception& error);

} // namespace duzudevi::GitManager
