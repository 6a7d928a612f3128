#pragma once

#include "Git/CommitIdentity.h"
#include "Git/GitMergeResult.h"
#include "Git/GitRemoteAccess.h"
#include "Git/LibGit2RepositoryPullTarget.h"

#include <QString>

#include <optional>

// The libgit2 work of GitManager's operations that do more than one
// LibGit2Repository call. Each runs synchronously on the calling thread and
// opens the repository at the folder itself, so the git tools can hand it to
// GitManager::perform just as GitManager's own operations do: with the
// coordinated flag set for all but pullFirstTurn.
namespace duzudevi::GitManager {

// Makes the branch at the start point (HEAD when none) and moves onto it.
// With leavingChanges and HEAD on a branch, that branch's uncommitted changes
// are first put aside in a stash entry marked with its name, signed by the
// identity; should the branch not be made, they are put back before the error
// is passed on. On a detached or unborn HEAD the changes travel along.
// Throws GitError or LibGit2Error.
void prepareBranchChange(const QString& folder, bool leavingChanges, const QString& name,
                         const std::optional<QString>& startPoint, const CommitIdentity& identity);

// Moves onto the branch and brings back the changes left on it, answering
// git's sentence about the switch and one about the left changes when there
// were any. Changes that cannot be brought back stay saved, and the switch
// still stands. Throws GitError or LibGit2Error of the switch.
QString switchAndRestore(const QString& folder, const QString& name);

// Merges the revision into HEAD with git's message for it.
GitMergeResult mergeRevision(const QString& folder, const QString& revision, const CommitIdentity& identity);

// A pull's first turn: chooses the remote and branch and fetches them. It
// changes no working file, so it needs no project claim.
LibGit2Repository::PullTarget pullFirstTurn(const QString& folder, const std::optional<QString>& remote,
                                            const std::optional<QString>& branch, const GitRemoteAccess& access);

// A pull's second turn: merges what the first turn fetched, unless the
// repository moved on meanwhile (another operation left half done, or a
// different branch checked out), which is refused with nothing merged.
GitPullResult pullMerge(const QString& folder, const LibGit2Repository::PullTarget& target,
                        const CommitIdentity& identity);

} // namespace duzudevi::GitManager
