/*
 * Wraps blocking remote operations as tasks. Each function packs its arguments into a closure
 * around the LibGit2Repository function of the same name, hands that to perform and returns the
 * resulting task without awaiting it.
 */
#include "Git/GitManagerRemotes.h"

#include "Git/GitManagerFrame.h"
#include "Git/LibGit2RepositoryRemoteAddress.h"
#include "Git/LibGit2RepositoryRemotes.h"

// Remotes live in the repository's configuration, never in the working tree,
// so none of these is coordinated.
namespace duzudevi::GitManager {

QCoro::Task<std::vector<GitRemote>> remotes(QString repository)
{
    // repository goes in twice: as perform's own argument and, copied, inside the closure that
    // reads the remotes.
    return perform(repository, false, [repository] { return LibGit2Repository::remotes(repository); });
}

QCoro::Task<void> addRemote(QString repository, QString name, QString url, QStringList writableFolders)
{
    // The closure must own its values, because this function's parameters are gone once the task
    // is returned. repository is copied, not moved: the same call also passes it as an argument,
    // and the order in which arguments are evaluated is unspecified.
    return perform(repository, false,
                   [repository, name = std::move(name), url = std::move(url),
                    writableFolders = std::move(writableFolders)] {
                       LibGit2Repository::addRemote(repository, name, url, writableFolders);
                   });
}

QCoro::Task<void> removeRemote(QString repository, QString name)
{
    return perform(repository, false,
                   [repository, name = std::move(name)] { LibGit2Repository::removeRemote(repository, name); });
}

QCoro::Task<void> setRemoteURL(QString repository, QString name, QString url, QStringList writableFolders)
{
    return perform(repository, false,
                   [repository, name = std::move(name), url = std::move(url),
                    writableFolders = std::move(writableFolders)] {
                       LibGit2Repository::setRemoteURL(repository, name, url, writableFolders);
                   });
}

} // namespace duzudevi::GitManager
