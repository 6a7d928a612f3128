#include "Git/GitManagerChanges.h"

#include "Git/GitManagerFrame.h"
#include "Git/GitManagerIdentity.h"
#include "Git/LibGit2RepositoryBranches.h"
#include "Git/LibGit2RepositoryCommit.h"

namespace duzudevi::GitManager {

QCoro::Task<GitCommitResult> commit(QString repository, QString message, QStringList paths)
{
    // A sign-in that completes while the commit waits in the queue does not
    // change its author.
    const CommitIdentity identity = commitIdentity();
    return perform(repository, false, [repository, message = std::move(message), paths = std::move(paths), identity] {
        return LibGit2Repository::commit(repository, paths, message, identity.name, identity.email);
    });
}

QCoro::Task<void> deleteBranch(QString repository, QString name, bool force)
{
    return perform(repository, false, [repository, name = std::move(name), force] {
        LibGit2Repository::deleteBranch(repository, name, force);
    });
}

} // namespace duzudevi::GitManager
