#pragma once

#include "Git/GitRemoteAccess.h"
#include "Git/GitRemoteValues.h"
#include "Git/LibGit2Handles.h"

#include <QString>

#include <optional>

// The first turn of a pull: which remote and branch to pull, decided the way
// git decides it, fetched.
namespace duzudevi::LibGit2Repository {

struct PullTarget {
    // What the fetch updated.
    GitFetchResult fetch;
    // The branch HEAD was on, an unborn one included; nothing when detached.
    std::optional<QString> localBranch;
    // The remote-tracking branch to merge: the remote and the branch joined by "/".
    QString tracking;
    // The branch's name on the remote.
    QString remoteBranch;
    // The remote's fetch address with any password in it hidden, as it may go
    // into a merge message; "" when the remote has none.
    QString remoteURL;
};

// Pulls from the remote given, else the upstream's remote, else "origin";
// the branch given, else the upstream's branch on that remote, else the
// local branch's name. Fetches the remote, then checks that the
// remote-tracking branch exists. Refuses during an unfinished operation, and
// on a detached HEAD without a named branch, both before any fetch. Throws
// GitError, LibGit2Error or CancelledError.
PullTarget pullTarget(git_repository* repository, const std::optional<QString>& remote,
                      const std::optional<QString>& branch, const GitRemoteAccess& access);
PullTarget pullTarget(const QString& folder, const std::optional<QString>& remote,
                      const std::optional<QString>& branch, const GitRemoteAccess& access);

} // namespace duzudevi::LibGit2Repository
