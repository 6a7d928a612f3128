/*
 * Runs transfers as queue turns, each carrying its own SignedInRemoteAccess made from the limits
 * before the turn is queued. The body owns that object and asks it for access only once it runs.
 * Fetch, refspec fetch and push are a single turn; pull awaits two in sequence and passes the
 * first one's target to the second.
 */
#include "Git/GitManagerNetwork.h"

#include "Git/GitManagerBodies.h"
#include "Git/GitManagerFrame.h"
#include "Git/GitManagerIdentity.h"
#include "Git/LibGit2RepositoryFetch.h"
#include "Git/LibGit2RepositoryPush.h"
#include "Git/SignedInRemoteAccess.h"

// A transfer changes references only, never the working tree, so none of
// these is coordinated; only a pull's merge is.
namespace duzudevi::GitManager {

QCoro::Task<GitFetchResult> fetch(QString repository, QString remote, GitRemoteLimits limits)
{
    SignedInRemoteAccess signedIn(std::move(limits));
    // The sign-in moves into the body because this function returns before a queued transfer has
    // finished, and the access must not outlive its owner.
    return perform(repository, false, [repository, remote = std::move(remote), signedIn = std::move(signedIn)] {
        return LibGit2Repository::fetch(repository, remote, signedIn.access());
    });
}

QCoro::Task<void> fetchRefspec(QString repository, QString remote, QString refspec, GitRemoteLimits limits)
{
    SignedInRemoteAccess signedIn(std::move(limits));
    return perform(repository, false,
                   [repository, remote = std::move(remote), refspec = std::move(refspec),
                    signedIn = std::move(signedIn)] {
                       LibGit2Repository::fetchRefspec(repository, remote, refspec, signedIn.access());
                   });
}

QCoro::Task<GitPushResult> push(QString repository, std::optional<QString> branch, std::optional<QString> remote,
                                std::optional<QString> remoteBranch, GitRemoteLimits limits)
{
    SignedInRemoteAccess signedIn(std::move(limits));
    // Absent branch, remote or remote branch are passed on as they are, so the defaults are chosen
    // on the queue from the repository's state at that time.
    return perform(repository, false,
                   [repository, branch = std::move(branch), remote = std::move(remote),
                    remoteBranch = std::move(remoteBranch), signedIn = std::move(signedIn)] {
                       return LibGit2Repository::push(repository, branch, remote, remoteBranch, signedIn.access());
                   });
}

QCoro::Task<GitPullResult> pull(QString repository, std::optional<QString> remote, std::optional<QString> branch,
                                GitRemoteLimits limits)
{
    const SignedInRemoteAccess signedIn(std::move(limits));
    // Read before the fetch, so a sign-in that changes during a long transfer does not alter the
    // merge's author.
    const CommitIdentity identity = commitIdentity();
    auto fetchTurn = [repository, remote = std::move(remote), branch = std::move(branch), signedIn] {
        return pullFirstTurn(repository, remote, branch, signedIn.access());
    };
    // An error here leaves the coroutine at once: no project claim is requested and no merge is
    // tried.
    LibGit2Repository::PullTarget target = co_await perform(repository, false, std::move(fetchTurn));
    auto mergeTurn = [repository, target = std::move(target), identity] {
        return pullMerge(repository, target, identity);
    };
    // This second perform checks the folder for ".git" again and waits for the project claim, so
    // files are not claimed during the network transfer.
    co_return co_await perform(repository, true, std::move(mergeTurn));
}

} // namespace duzudevi::GitManager
