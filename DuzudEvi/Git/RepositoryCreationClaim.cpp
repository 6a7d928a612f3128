/*
 * Keeps one process-wide guard behind a mutex and ties a claim on a folder to an object's
 * lifetime, asking the guard on construction and telling it on destruction.
 */
#include "Git/RepositoryCreationClaim.h"

#include "Git/GitError.h"

#include <mutex>

namespace duzudevi::GitManager {

namespace {

struct InstalledGuard {
    std::mutex mutex;
    std::shared_ptr<RepositoryCreationGuard> guard;
};

InstalledGuard& installed()
{
    static InstalledGuard shared;
    return shared;
}

} // namespace

void useRepositoryCreationGuard(std::shared_ptr<RepositoryCreationGuard> guard)
{
    const std::lock_guard lock(installed().mutex);
    installed().guard = std::move(guard);
}

std::shared_ptr<RepositoryCreationGuard> repositoryCreationGuard()
{
    const std::lock_guard lock(installed().mutex);
    return installed().guard;
}

// The claim keeps its own reference to the guard, so a guard installed meanwhile changes nothing:
// the release goes to the one that granted. With no guard installed, both ends do nothing.
RepositoryCreationClaim::RepositoryCreationClaim(QString folder)
    : m_guard(repositoryCreationGuard())
    , m_folder(std::move(folder))
{
    if (!m_guard)
        return;
    // Thrown from the constructor: a refused claim is never released.
    if (const std::optional<QString> refusal = m_guard->claim(m_folder))
        throw GitError::refused(*refusal);
}

RepositoryCreationClaim::~RepositoryCreationClaim()
{
    if (m_guard)
        m_guard->release(m_folder);
}

} // namespace duzudevi::GitManager
