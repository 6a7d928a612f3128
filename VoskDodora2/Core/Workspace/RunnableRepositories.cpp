/*
 * Lists a project's repositories and filters them down to those with a stored run configuration.
 * The filter takes the list as an argument, so it can run on any list of repositories without a
 * project at hand.
 */
#include "Core/Workspace/RunnableRepositories.h"

#include "Core/RunConfiguration/RunConfigurationStore.h"

#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace vosk::RunnableRepositories {

std::vector<ScopedRepository> reached(const std::shared_ptr<duzudevi::ProjectModel>& project,
                                      const duzudevi::ProjectsManager& projects)
{
    if (!project)
        return {};
    return ScopedRepository::ofProject(*project, projects);
}

std::vector<ScopedRepository> runnable(const std::vector<ScopedRepository>& reached)
{
    // Several repositories share an owner: its file is read once.
    std::map<QString, RunConfiguration> configurations;
    // Loads an owner's configuration on first request and returns the kept one after that: three
    // repositories with two owners mean two loads. The returned reference stays valid while more
    // owners are added, because a std::map does not move its elements on insertion. The map lives
    // for one call, so the next call reads the stored configurations afresh.
    const auto configurationOf = [&configurations](const QString& owner) -> const RunConfiguration& {
        auto found = configurations.find(owner);
        if (found == configurations.end())
            found = configurations.emplace(owner, RunConfigurationStore::load(owner)).first;
        return found->second;
    };
    std::vector<ScopedRepository> runnable;
    std::copy_if(reached.begin(), reached.end(), std::back_inserter(runnable),
        [&configurationOf](const ScopedRepository& repository) {
            const RunConfiguration& configuration = configurationOf(repository.owner);
            // The owner selects the configuration and the owner key selects the entry within it;
            // both have to fit.
            return configuration.repositories.contains(repository.ownerKey);
        });
    return runnable;
}

} // namespace vosk::RunnableRepositories
