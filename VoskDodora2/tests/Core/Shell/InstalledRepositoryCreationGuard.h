#pragma once

#include "Core/Shell/CommandWriteRoots.h"
#include "Git/RepositoryCreationClaim.h"

#include <memory>

namespace shelltests {

// The guard the git layer asks for the test's length, by default the
// application's table as the launch hands it in; the one before comes back after.
class InstalledRepositoryCreationGuard {
public:
    explicit InstalledRepositoryCreationGuard(std::shared_ptr<duzudevi::RepositoryCreationGuard> guard
                                              = vosk::ShellSessions::CommandWriteRoots::shared())
        : m_previous(duzudevi::GitManager::repositoryCreationGuard())
    {
        duzudevi::GitManager::useRepositoryCreationGuard(std::move(guard));
    }
    ~InstalledRepositoryCreationGuard() { duzudevi::GitManager::useRepositoryCreationGuard(m_previous); }

    InstalledRepositoryCreationGuard(const InstalledRepositoryCreationGuard&) = delete;
    InstalledRepositoryCreationGuard& operator=(const InstalledRepositoryCreationGuard&) = delete;

private:
    std::shared_ptr<duzudevi::RepositoryCreationGuard> m_previous;
};

} // namespace shelltests
