#pragma once

#include "Git/RepositoryCreationGuard.h"

#include <QString>

#include <memory>

namespace duzudevi::GitManager {

// The guard every init and clone asks before it makes a ".git"; null (the
// start value) means nothing runs commands that a new ".git" must be kept
// from. May be called from any thread.
void useRepositoryCreationGuard(std::shared_ptr<RepositoryCreationGuard> guard);
std::shared_ptr<RepositoryCreationGuard> repositoryCreationGuard();

// The guard's claim on a folder, for as long as a ".git" is being made there.
// Throws GitError::refused with the guard's sentence when it refuses.
class RepositoryCreationClaim {
public:
    explicit RepositoryCreationClaim(QString folder);
    ~RepositoryCreationClaim();

    RepositoryCreationClaim(const RepositoryCreationClaim&) = delete;
    RepositoryCreationClaim& operator=(const RepositoryCreationClaim&) = delete;

private:
    std::shared_ptr<RepositoryCreationGuard> m_guard;
    QString m_folder;
};

} // namespace duzudevi::GitManager
