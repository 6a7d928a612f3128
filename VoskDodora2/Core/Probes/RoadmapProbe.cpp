/*
 * Decides whether a roadmap applies to a project and whether it covers an app, a game or both.
 * Only repositories owned by the project root count, and findings add up over all of them.
 */
#include "Core/Probes/RoadmapProbe.h"

#include "Foundation/Paths.h"
#include "Core/Probes/RepositoryProbe.h"

namespace vosk {

std::optional<RoadmapProbe> RoadmapProbe::make(const std::vector<RepositoryProbe>& repositories,
                                               const QString& projectRoot)
{
    const QString root = duzudevi::Paths::standardized(projectRoot);
    RoadmapProbe probe;
    bool anyAtRoot = false;
    for (const RepositoryProbe& repository : repositories) {
        // Both sides are standardized, so a differently written path to the root still matches;
        // repositories from other used folders are ignored.
        if (duzudevi::Paths::standardized(repository.owner) != root)
            continue;
        anyAtRoot = true;
        probe.hasApp = probe.hasApp || (repository.type == RepoType::iOSApp && repository.hasKeyManager);
        // An empty game repository qualifies as well as one with the full template, but one with
        // other files and an incomplete template does not.
        probe.hasGame = probe.hasGame
            || (repository.type == RepoType::game && (repository.hasGameTemplate || repository.hasNoFiles));
    }
    if (!anyAtRoot || (!probe.hasApp && !probe.hasGame))
        return std::nullopt;
    return probe;
}

} // namespace vosk
