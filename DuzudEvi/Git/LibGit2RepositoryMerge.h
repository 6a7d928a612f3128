#pragma once

#include "Git/CommitIdentity.h"
#include "Git/GitMergeResult.h"
#include "Git/LibGit2Handles.h"

#include <QString>

// Bringing another line of history into the current branch, and backing out
// of a merge that stopped with conflicts.
namespace duzudevi::LibGit2Repository {

// The message git writes when merging the revision, ending in a line feed:
// "Merge branch '<revision>'" for a local branch, "Merge remote-tracking
// branch '<revision>'" for a remote-tracking one, else "Merge commit
// '<revision>'". Never throws.
QString mergeMessage(git_repository* repository, const QString& revision);

// Merges the revision into HEAD: up to date when HEAD already holds it, a
// fast-forward when it can (an unborn branch comes into being), else a merge
// commit with the message and identity when the merge is clean. A merge with
// conflicts leaves the merge state, conflict markers in the files, and
// answers the conflicted paths. Refuses while another operation is left half
// done, and a merge that would overwrite uncommitted changes (leaving no
// merge state). Throws GitError or LibGit2Error.
GitMergeResult merge(git_repository* repository, const QString& revision, const QString& message,
                     const CommitIdentity& identity);
GitMergeResult merge(const QString& folder, const QString& revision, const QString& message,
                     const CommitIdentity& identity);

// Checks the target out safely and moves HEAD's branch (made when unborn),
// or a detached HEAD, onto it; the branch's reflog says "merge <revision>:
// Fast-forward". Refuses when the checkout would overwrite uncommitted
// changes or untracked files. Throws GitError or LibGit2Error.
GitMergeResult fastForward(git_repository* repository, git_commit* target, const QString& revision);

// Ends a merge in progress without committing it. Only what the merge wrote
// returns to HEAD: the files it changed or left in conflict, and the files it
// added are removed. Uncommitted edits in other files stay as they are, as do
// untracked files. Throws GitError (refused when no merge is in progress,
// noCommits) or LibGit2Error.
void abortMerge(git_repository* repository);
void abortMerge(const QString& folder);

} // namespace duzudevi::LibGit2Repository
