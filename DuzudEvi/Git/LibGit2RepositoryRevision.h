#pragma once

#include "Git/LibGit2Handles.h"

#include <QString>

namespace duzudevi::LibGit2Repository {

// The commit a revision names ("HEAD", a branch, a short id, a tag, "main~2").
// In a repository without commits every revision fails with
// GitError::noCommits; one git does not know is refused with
// "Unknown revision '<revision>'."; other failures are LibGit2Errors
// ("revparse_single", or "object_peel" for a revision naming a tree or blob).
CommitHandle resolveCommit(const QString& revision, git_repository* repository);

// Whether the folder is itself the top of a working repository with its own
// ".git" folder: not a folder inside one, not a linked worktree or submodule
// (".git" file), not a ".git" link. Both sides are compared with links
// resolved. Never throws.
bool isRepositoryRoot(const QString& folder);

} // namespace duzudevi::LibGit2Repository
