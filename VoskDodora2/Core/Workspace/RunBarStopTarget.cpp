/*
 * Works back from a Run bar's key to its repository by computing the run key of each reached one
 * in turn, so list order decides between equal keys.
 */
#include "Core/Workspace/RunBarStopTarget.h"

#include "Core/LocalRuns/LocalRuns.h"

namespace vosk::RunBarStopTarget {

std::optional<ScopedRepository> repository(const std::vector<ScopedRepository>& reachedRepositories,
                                           const QString& barKey)
{
    for (const ScopedRepository& reached : reachedRepositories) {
        if (LocalRuns::runKey(reached) == barKey)
            return reached;
    }
    return std::nullopt;
}

} // namespace vosk::RunBarStopTarget
