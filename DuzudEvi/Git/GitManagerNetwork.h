#pragma once

#include "Git/GitMergeResult.h"
#include "Git/GitRemoteLimits.h"
#include "Git/GitRemoteValues.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// The git operations that talk to a remote. Each reads the GitHub token when
// it starts, before it is queued, and is then one turn on the repository's
// queue without a project claim, holding the queue for the whole transfer
// (a pull adds a second turn for its merge, with a claim).
// They throw GitError::notARepository for a folder without ".git" before
// libgit2 is touched, CancelledError once the limits' token is cancelled, or
// what the transfer throws (GitError, LibGit2Error). The same work without the
// queue, for bodies that already run on it, is the LibGit2Repository operation
// of the same name that takes the folder and a GitRemoteAccess; for a pull,
// the two turns of GitManagerBodies.h.
namespace duzudevi::GitManager {

// Fetches the remote's configured refspecs; lists the remote-tracking
// branches that moved.
QCoro::Task<GitFetchResult> fetch(QString repository, QString remote, GitRemoteLimits limits);

QCoro::Task<void> fetchRefspec(QString repository, QString remote, QString refspec, GitRemoteLimits limits);

// Pushes the branch (HEAD's when none) to the remote and remote branch git
// would choose, never forced; sets the upstream when the branch had none.
QCoro::Task<GitPushResult> push(QString repository, std::optional<QString> branch, std::optional<QString> remote,
                                std::optional<QString> remoteBranch, GitRemoteLimits limits);

// Fetches the remote and branch git would pull (see
// LibGit2Repository::pullTarget) in one turn, then merges the fetched branch
// in a second turn, which alone claims the project's files. Between the turns
// the queue is free; the second refuses, with nothing merged, when another
// branch was checked out or an operation was left half done meanwhile. The
// sign-in and the author are those of the moment the pull starts.
QCoro::Task<GitPullResult> pull(QString repository, std::optional<QString> remote, std::optional<QString> branch,
                                GitRemoteLimits limits);

} // namespace duzudevi::GitManager
