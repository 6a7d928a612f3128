/*
 * Decides which repositories to offer for running and how to label them, without keeping any
 * state. runnable() filters through a predicate passed by the caller, hasRecordedTypeOnDisk() fits
 * that predicate's signature, and candidates() then chooses between the filtered and the full
 * list.
 */
#include "Core/Workspace/WorkspaceRunTargets.h"

#include "Core/RunConfiguration/RunConfigurationStore.h"

namespace vosk::WorkspaceRunTargets {

std::vector<ScopedRepository> runnable(const std::vector<ScopedRepository>& reached,
                                       const HasRecordedType& hasRecordedType)
{
    std::vector<ScopedRepository> typed;
    for (const ScopedRepository& repository : reached) {
        if (hasRecordedType(repository))
            typed.push_back(repository);
    }
    return typed;
}

// Returns a reference to one of the arguments, not a copy, so both vectors must outlive its use; a
// temporary passed here would leave it dangling.
const std::vector<ScopedRepository>& candidates(const std::vector<ScopedRepository>& reached,
                                                const std::vector<ScopedRepository>& runnable)
{
    return runnable.empty() ? reached : runnable;
}

QString title(const ScopedRepository& repository, bool hasRecordedType)
{
    const QString name = repository.displayName();
    // A repository shown as "App" becomes "App…" while no type is recorded.
    return hasRecordedType ? name : name + QChar(0x2026);
}

bool hasRecordedTypeOnDisk(const ScopedRepository& repository)
{
    return RunConfigurationStore::repoTypes(repository.owner).contains(repository.ownerKey);
}

} // namespace vosk::WorkspaceRunTargets
