#pragma once

#include "Git/GitRemoteAccess.h"
#include "Git/GitRemoteValues.h"

#include <QString>

#include <git2.h>

#include <optional>

// Sending a branch to a remote the way a plain "git push" of it would, never
// forced.
namespace duzudevi::LibGit2Repository {

struct UpstreamBranch {
    QString remote;
    // Without "refs/heads/".
    QString branch;

    bool operator==(const UpstreamBranch&) const = default;
};

// The branch's configured upstream; nothing when it has none or it cannot be
// read.
std::optional<UpstreamBranch> upstream(git_repository* repository, const QString& localBranch);

// Pushes the local branch (HEAD's branch when none is given) to the remote
// (given, else the upstream's, else "origin") and its branch (given, else
// the upstream's branch on that remote, else the local branch's name), and
// makes that the branch's upstream when it had none. A push that would drop
// commits on the remote is refused. It writes only beneath the repository's
// git folder and, for a remote on this computer, beneath that remote's
// (LocalRemoteGitFolder). Throws GitError, LibGit2Error or CancelledError.
GitPushResult push(const QString& folder, const std::optional<QString>& localBranch,
                   const std::optional<QString>& remote, const std::optional<QString>& remoteBranch,
                   const GitRemoteAccess& access);

} // namespace duzudevi::LibGit2Repository
