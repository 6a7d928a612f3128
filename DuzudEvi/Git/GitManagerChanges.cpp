/*
 * Turns each change to a repository into one body handed to perform, which checks the folder and
 * runs the body on the repository's queue. The flag passed to perform decides whether the
 * project's files are claimed first: false for commit and deleteBranch, true for the operations
 * that may rewrite working files. Those that need an author read it in the calling function and
 * capture it by value.
 */
#include "Git/GitManagerChanges.h"

#include "Git/GitManagerBodies.h"
#include "Git/GitManagerFrame.h"
#include "Git/GitManagerIdentity.h"
#include "Git/LibGit2RepositoryBranches.h"
#include "Git/LibGit2RepositoryCommit.h"
#include "Git/LibGit2RepositoryMerge.h"
#include "Git/LibGit2RepositoryRestore.h"

namespace duzudevi::GitManager {

QCoro::Task<GitCommitResult> commit(QString repository, QString message, QStringList paths)
{
    // A sign-in that completes while the commit waits in the queue does not
    // change its author.
    const CommitIdentity identity = commitIdentity();
    // The repository is copied into the body, not moved: it is also perform's first argument, and
    // the order in which arguments are evaluated is not fixed, so a move could leave perform an
    // empty path.
    return perform(repository, false, [repository, message = std::move(message), paths = std::move(paths), identity] {
        return LibGit2Repository::commit(repository, paths, message, identity.name, identity.email);
    });
}

QCoro::Task<void> deleteBranch(QString repository, QString name, bool force)
{
    // Uncoordinated because removing a branch touches references, not working files.
    return perform(repository, false, [repository, name = std::move(name), force] {
        LibGit2Repository::deleteBranch(repository, name, force);
    });
}

QCoro::Task<void> createBranchLeavingChanges(QString repository, QString name, std::optional<QString> startPoint,
                                             bool leavingChanges)
{
    // Read even when leavingChanges is false; prepareBranchChange receives it in both cases.
    const CommitIdentity identity = commitIdentity();
    return perform(repository, true,
                   [repository, name = std::move(name), startPoint = std::move(startPoint), leavingChanges, identity] {
                       prepareBranchChange(repository, leavingChanges, name, startPoint, identity);
                   });
}

QCoro::Task<QString> switchBranch(QString repository, QString name)
{
    // Switching and restoring share one body, so no other operation on this queue can run between
    // them.
    return perform(repository, true, [repository, name = std::move(name)] { return switchAndRestore(repository, name); });
}

QCoro::Task<void> restore(QString repository, QStringList paths)
{
    return perform(repository, true,
                   [repository, paths = std::move(paths)] { LibGit2Repository::restore(repository, paths); });
}

QCoro::Task<GitMergeResult> merge(QString repository, QString revision)
{
    const CommitIdentity identity = commitIdentity();
    // The merge message is built inside the turn, against the repository as it is then, while the
    // author is already fixed.
    return perform(repository, true, [repository, revision = std::move(revision), identity] {
        return mergeRevision(repository, revision, identity);
    });
}

QCoro::Task<void> abortMerge(QString repository)
{
    return perform(repository, true, [repository] { LibGit2Repository::abortMerge(repository); });
}

} // namespace duzudevi::GitManager
