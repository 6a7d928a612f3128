/*
 * Holds the synchronous merge work that runs inside a queue turn: a plain merge of a revision, and
 * the two halves of a pull. The first half yields a PullTarget, which is the only thing the second
 * half knows about the fetch. Because the repository may have changed in between, the second half
 * checks its state again before it merges.
 */
#include "Git/GitManagerBodies.h"

#include "Git/GitError.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryMerge.h"
#include "Git/LibGit2RepositoryStatus.h"

namespace duzudevi::GitManager {

namespace {

// The operation's name goes into the text, so "merge" gives "A merge is already in progress."
void refuseUnfinishedOperation(git_repository* repository)
{
    if (const std::optional<QString> operation = LibGit2Repository::unfinishedOperation(repository))
        throw GitError::refused(QStringLiteral("A ") + *operation
                                + QStringLiteral(" is already in progress. Finish or abort it before pulling."));
}

// Whether HEAD still points where it did when the pull chose what to fetch.
bool headStillAt(const GitStatus::Head& head, const std::optional<QString>& localBranch)
{
    // A detached HEAD matches only a pull that started without a local branch. If it started on
    // "main" and HEAD is now detached or on "topic", the answer is false. Only the branch is
    // compared, so new commits on the same branch do not stop the merge.
    if (head.kind == GitStatus::Head::Kind::detached)
        return !localBranch;
    return head.name == localBranch;
}

} // namespace

GitMergeResult mergeRevision(const QString& folder, const QString& revision, const CommitIdentity& identity)
{
    // Message and merge use the same open repository within one turn.
    return LibGit2Repository::withRepository(folder, [&](git_repository* repository) {
        const QString message = LibGit2Repository::mergeMessage(repository, revision);
        return LibGit2Repository::merge(repository, revision, message, identity);
    });
}

LibGit2Repository::PullTarget pullFirstTurn(const QString& folder, const std::optional<QString>& remote,
                                            const std::optional<QString>& branch, const GitRemoteAccess& access)
{
    return LibGit2Repository::pullTarget(folder, remote, branch, access);
}

GitPullResult pullMerge(const QString& folder, const LibGit2Repository::PullTarget& target,
                        const CommitIdentity& identity)
{
    return LibGit2Repository::withRepository(folder, [&](git_repository* repository) {
        // The queue was free between the turns: anything may have happened.
        refuseUnfinishedOperation(repository);
        // Comes after the check for an unfinished operation, since a rebase, for one, can detach
        // HEAD and would otherwise be reported here as a changed branch.
        if (!headStillAt(LibGit2Repository::headState(repository), target.localBranch))
            throw GitError::refused(QStringLiteral("The checked-out branch changed while ") + target.tracking
                                    + QStringLiteral(" was being fetched, so nothing was merged. Pull again."));
        const QString message = QStringLiteral("Merge branch '") + target.remoteBranch + QStringLiteral("' of ")
            + target.remoteURL + u'\n';
        // The full reference name keeps a local branch or tag with the same short name from being
        // merged instead: tracking "origin/main" becomes "refs/remotes/origin/main".
        GitMergeResult merged =
            LibGit2Repository::merge(repository, QStringLiteral("refs/remotes/") + target.tracking, message, identity);
        return GitPullResult{target.fetch, target.tracking, std::move(merged)};
    });
}

} // namespace duzudevi::GitManager
