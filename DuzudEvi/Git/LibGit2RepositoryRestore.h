#pragma once

#include "Git/LibGit2Handles.h"

#include <QString>
#include <QStringList>

// Throwing uncommitted changes away by returning files to HEAD.
namespace duzudevi::LibGit2Repository {

// Returns the tracked files matching the pathspecs (relative to the working
// folder) to HEAD: their staging is undone, their content overwritten, and
// deleted ones come back; a staged new file is unstaged but stays on disk.
// Without paths the whole index and every tracked file return to HEAD.
// Untracked files are never touched. Throws GitError::noCommits or
// LibGit2Error.
void restore(git_repository* repository, const QStringList& paths);
void restore(const QString& folder, const QStringList& paths);

} // namespace duzudevi::LibGit2Repository
