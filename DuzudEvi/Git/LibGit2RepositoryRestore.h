#pragma once

#include "Git/LibGit2Handles.h"

#include <QString>
#include <QStringList>

// Throwing uncommitted changes away by returning files to HEAD.
namespace duzudevi::LibGit2Repository {

// Returns the tracked files matching the pathspecs (relative to the working
// folder) to HEAD: their staging is undone, their content overwritten, and
// deleted ones come back; a staged new file is unstaged but stays on disk.
// Without paths the whole index and every file HEAD has return to HEAD, and
// a merge or other operation in progress ends with the files it added
// removed; otherwise staged new files are unstaged and kept. Untracked files
// are never touched. Throws GitError::noCommits or
// LibGit2Error.
void restore(git_repository* repository, const QStringList& paths);
void restore(const QString& folder, const QStringList& paths);

} // namespace duzudevi::LibGit2Repository
