/*
 * Makes a repository's first commit: a folder that is no repository, or whose HEAD already has a
 * commit, is left untouched and answered with false.
 */
#include "Core/GameTemplate/GameTemplateFirstCommit.h"

#include "Git/GitManager.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryCommit.h"

namespace vosk::GameTemplateFirstCommit {

bool commitWhenMissing(const QString& repository, const duzudevi::CommitIdentity& identity, const QStringList& paths)
{
    // The repository test comes first, so headSHA is asked only of a real repository.
    if (!duzudevi::GitManager::isRepository(repository) || duzudevi::LibGit2Repository::headSHA(repository))
        return false;
    duzudevi::LibGit2Repository::commit(repository, paths, QStringLiteral("Initial commit\n"), identity.name,
                                        identity.email);
    return true;
}

} // namespace vosk::GameTemplateFirstCommit
