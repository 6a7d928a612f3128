/*
 * Passes each call of the repository models on to the GitManager function of the same name. The
 * methods are plain functions, not coroutines: they move their arguments on and return
 * GitManager's task itself, so a result or an exception reaches the awaiting caller directly. The
 * class holds no state, which lets one shared instance serve every model.
 */
#include "Core/Repositories/RepositoryGit.h"

#include "Git/GitManagerChanges.h"
#include "Git/GitManagerNetwork.h"
#include "Git/GitManagerReads.h"
#include "Git/GitManagerRemotes.h"

#include <utility>

namespace vosk {

namespace GitManager = duzudevi::GitManager;

std::shared_ptr<RepositoryGit> RepositoryGit::gitManager()
{
    // Made on the first call, which C++ guards against concurrent callers. The static pointer
    // keeps the instance alive even when no model holds it.
    static const auto shared = std::make_shared<RepositoryGit>();
    return shared;
}

QCoro::Task<std::vector<duzudevi::GitBranch>> RepositoryGit::branches(QString repository)
{
    return GitManager::branches(std::move(repository));
}

QCoro::Task<duzudevi::GitStatus> RepositoryGit::status(QString repository)
{
    return GitManager::status(std::move(repository));
}

QCoro::Task<std::vector<duzudevi::GitRemote>> RepositoryGit::remotes(QString repository)
{
    return GitManager::remotes(std::move(repository));
}

QCoro::Task<QString> RepositoryGit::switchBranch(QString repository, QString name)
{
    return GitManager::switchBranch(std::move(repository), std::move(name));
}

QCoro::Task<void> RepositoryGit::createBranchLeavingChanges(QString repository, QString name,
                                                            std::optional<QString> startPoint, bool leavingChanges)
{
    // The flag says that changes are left behind, the opposite sense of bringChanges in
    // ProjectBranchState::createBranch.
    return GitManager::createBranchLeavingChanges(std::move(repository), std::move(name), std::move(startPoint),
                                                  leavingChanges);
}

QCoro::Task<duzudevi::GitFetchResult> RepositoryGit::fetch(QString repository, QString remote,
                                                           duzudevi::GitRemoteLimits limits)
{
    // The remote is a plain string here, so the caller must have one; pull and push also accept
    // none.
    return GitManager::fetch(std::move(repository), std::move(remote), std::move(limits));
}

QCoro::Task<duzudevi::GitPullResult> RepositoryGit::pull(QString repository, std::optional<QString> remote,
                                                         std::optional<QString> branch,
                                                         duzudevi::GitRemoteLimits limits)
{
    // Remote comes before branch here, while push takes branch first. Both are optional strings,
    // so swapped arguments would still compile.
    return GitManager::pull(std::move(repository), std::move(remote), std::move(branch), std::move(limits));
}

QCoro::Task<duzudevi::GitPushResult> RepositoryGit::push(QString repository, std::optional<QString> branch,
                                                         std::optional<QString> remote,
                                                         std::optional<QString> remoteBranch,
                                                         duzudevi::GitRemoteLimits limits)
{
    return GitManager::push(std::move(repository), std::move(branch), std::move(remote), std::move(remoteBranch),
                            std::move(limits));
}

QCoro::Task<duzudevi::GitLogResult> RepositoryGit::log(QString repository, std::optional<QString> revision,
                                                       std::optional<QString> path, qint64 maxCount,
                                                       qint64 scanLimit)
{
    // Revision and path share one type, as do maxCount and scanLimit, so only their order tells
    // them apart. ProjectCommitsState passes none for the first two.
    return GitManager::log(std::move(repository), std::move(revision), std::move(path), maxCount, scanLimit);
}

QCoro::Task<duzudevi::GitChangeSummary> RepositoryGit::workingChanges(QString repository)
{
    return GitManager::workingChanges(std::move(repository));
}

QCoro::Task<duzudevi::GitWorkingChanges> RepositoryGit::fileChanges(QString repository, QStringList paths,
                                                                    qint64 perFileLineLimit, qint64 totalLineLimit)
{
    // The limit for one file comes before the limit for all files together; both are qint64, so
    // the compiler won't notice a swap.
    return GitManager::fileChanges(std::move(repository), std::move(paths), perFileLineLimit, totalLineLimit);
}

QCoro::Task<duzudevi::GitWorkingChanges> RepositoryGit::changedFiles(QString repository)
{
    return GitManager::changedFiles(std::move(repository));
}

QCoro::Task<duzudevi::GitCommitResult> RepositoryGit::commit(QString repository, QString message, QStringList paths)
{
    return GitManager::commit(std::move(repository), std::move(message), std::move(paths));
}

} // namespace vosk
