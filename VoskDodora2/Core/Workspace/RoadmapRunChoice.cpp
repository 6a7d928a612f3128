/*
 * Picks one repository by narrowing the runnable list to the project folder, then preferring by
 * type, then falling back step by step. The type lookup is passed in, and storedType has the
 * signature to serve as it.
 */
#include "Core/Workspace/RoadmapRunChoice.h"

#include "Core/RunConfiguration/RunConfigurationStore.h"

#include "Foundation/Paths.h"

#include <algorithm>

namespace vosk {

std::optional<ScopedRepository> RoadmapRunChoice::choose(const std::vector<ScopedRepository>& runnable,
                                                         const std::optional<QString>& projectFolder, const TypeOf& typeOf)
{
    std::vector<ScopedRepository> atProjectFolder;
    if (projectFolder) {
        // Both sides are standardized before comparing, so different spellings of one folder can
        // match. Without a project folder the narrowed list stays empty.
        const QString folder = duzudevi::Paths::standardized(*projectFolder);
        std::copy_if(runnable.begin(), runnable.end(), std::back_inserter(atProjectFolder),
                     [&](const ScopedRepository& repository) { return duzudevi::Paths::standardized(repository.url) == folder; });
    }
    // With a web app and then a game at the folder, the game is chosen although it comes second. A
    // repository with no recorded type matches neither case, but can still be taken as the first
    // one at the folder.
    const auto playable = std::find_if(atProjectFolder.begin(), atProjectFolder.end(), [&](const ScopedRepository& repository) {
        const std::optional<RepoType> type = typeOf(repository);
        return type == RepoType::iOSApp || type == RepoType::game;
    });
    if (playable != atProjectFolder.end())
        return *playable;
    if (!atProjectFolder.empty())
        return atProjectFolder.front();
    // Reached when no project folder is given or no runnable repository stands at it.
    if (!runnable.empty())
        return runnable.front();
    return std::nullopt;
}

std::optional<RepoType> RoadmapRunChoice::storedType(const ScopedRepository& repository)
{
    const std::optional<RepositoryRunConfiguration> configuration =
        RunConfigurationStore::configuration(repository.ownerKey, repository.owner);
    if (!configuration)
        return std::nullopt;
    return configuration->type;
}

} // namespace vosk
