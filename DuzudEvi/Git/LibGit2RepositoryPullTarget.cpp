/*
 * Settles what a pull will merge before anything is merged. The checks that need no network come
 * first: an unfinished operation or an undecidable branch throws while the repository is still as
 * it was. Each later choice rests on an earlier one: HEAD gives the local branch, that branch
 * gives the upstream, and both help to name the remote and its branch. The fetch then runs, and
 * its result is checked through the remote-tracking branch.
 */
#include "Git/LibGit2RepositoryPullTarget.h"

#include "Git/GitError.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryBranches.h"
#include "Git/LibGit2RepositoryFetch.h"
#include "Git/LibGit2RepositoryPush.h"
#include "Git/LibGit2RepositoryRemoteAddress.h"
#include "Git/LibGit2RepositoryStatus.h"
#include "Git/URLPasswordRedaction.h"

namespace duzudevi::LibGit2Repository {

namespace {

void refusePullDuringUnfinishedOperation(git_repository* repository)
{
    if (const std::optional<QString> operation = unfinishedOperation(repository))
        throw GitError::refused(QStringLiteral("A ") + *operation
                                + QStringLiteral(" is already in progress. Finish or abort it before pulling."));
}

// Detached is the one kind that yields nothing, so an unborn branch still gives its name and can
// be pulled into.
std::optional<QString> branchOfHeadToPullInto(git_repository* repository)
{
    const GitStatus::Head head = headState(repository);
    if (head.kind == GitStatus::Head::Kind::detached)
        return std::nullopt;
    return head.name;
}

QString branchToPull(const std::optional<QString>& given, const std::optional<UpstreamBranch>& configured,
                     const QString& remote, const std::optional<QString>& localBranch)
{
    if (given)
        return *given;
    // The upstream's branch counts only on the upstream's own remote. With upstream "origin" and
    // "main" on local branch "topic", pulling from "fork" skips this case and asks for "topic".
    if (configured && configured->remote == remote)
        return configured->branch;
    if (localBranch)
        return *localBranch;
    throw GitError::refused(QStringLiteral("HEAD is detached; name the branch to pull."));
}

} // namespace

PullTarget pullTarget(git_repository* repository, const std::optional<QString>& remote,
                      const std::optional<QString>& branch, const GitRemoteAccess& access)
{
    refusePullDuringUnfinishedOperation(repository);
    PullTarget target;
    target.localBranch = branchOfHeadToPullInto(repository);
    const std::optional<UpstreamBranch> configured =
        target.localBranch ? upstream(repository, *target.localBranch) : std::nullopt;
    const QString remoteName = remote ? *remote : configured ? configured->remote : QStringLiteral("origin");
    target.remoteBranch = branchToPull(branch, configured, remoteName, target.localBranch);

    target.fetch = fetch(remoteName, access, repository);
    target.tracking = remoteName + u'/' + target.remoteBranch;
    // Looked up after the fetch, because a branch new on the remote gets its remote-tracking
    // reference only then.
    if (!branchExists(repository, target.tracking, GIT_BRANCH_REMOTE))
        throw GitError::refused(remoteName + QStringLiteral(" has no branch '") + target.remoteBranch
                                + QStringLiteral("'."));
    target.remoteURL = withURLPasswordsRedacted(remoteURL(repository, remoteName));
    return target;
}

PullTarget pullTarget(const QString& folder, const std::optional<QString>& remote,
                      const std::optional<QString>& branch, const GitRemoteAccess& access)
{
    return withRepository(folder, WriteReach::gitFolder, [&](git_repository* repository) {
        return pullTarget(repository, remote, branch, access);
    });
}

} // namespace duzudevi::LibGit2Repository
