/*
 * Gathers the tagged repositories of all the scope's project folders into one list, then derives
 * the roadmap state from that list. The order matters: the roadmap can only be judged once the
 * repositories have been probed. The lookups afterwards work on the stored list and do not read
 * the folders again.
 */
#include "Core/Probes/ProjectProbe.h"

#include "Foundation/Paths.h"
#include "Core/Probes/RoadmapSwitch.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Storage/ProjectLayout.h"

namespace vosk {

ProjectProbe ProjectProbe::make(const duzudevi::AgentScope& scope)
{
    ProjectProbe probe;
    probe.scope = scope;
    const QStringList folders = scope.projectFolders();
    for (qsizetype position = 0; position < folders.size(); ++position) {
        const QString& folder = folders[position];
        // The first folder's keys stay bare, and later ones are told apart by a prefix: a folder
        // /work/shared gives "../shared".
        const std::optional<QString> prefix =
            position == 0 ? std::nullopt : std::optional(QStringLiteral("../") + duzudevi::Paths::lastComponent(folder));
        const std::vector<RepositoryProbe> found = RepositoryProbe::probeFolder(
            folder, prefix, duzudevi::ProjectLayout::detect(folder), RunConfigurationStore::repoTypes(folder));
        probe.repositories.insert(probe.repositories.end(), found.begin(), found.end());
    }
    // Without a root there is no project to hold a roadmap or its switch, so both fields keep
    // their defaults.
    if (!scope.root())
        return probe;
    probe.roadmap = RoadmapProbe::make(probe.repositories, *scope.root());
    // The switch is consulted only when a roadmap applies, which keeps the flag false for projects
    // that would have none anyway.
    if (probe.roadmap && RoadmapSwitch::isOff(*scope.root())) {
        probe.roadmap.reset();
        probe.isRoadmapSwitchedOff = true;
    }
    return probe;
}

std::vector<RepositoryProbe> ProjectProbe::repositoryProbes(RepoType type) const
{
    std::vector<RepositoryProbe> matching;
    for (const RepositoryProbe& repository : repositories) {
        if (repository.type == type)
            matching.push_back(repository);
    }
    return matching;
}

std::optional<RepositoryProbe> ProjectProbe::repository(const QString& key, const QString& folder) const
{
    const QString standardizedFolder = duzudevi::Paths::standardized(folder);
    for (const RepositoryProbe& candidate : repositories) {
        // Either match is enough, and the first in list order wins. Both paths are standardized so
        // that different spellings of one folder compare equal.
        if (candidate.key == key || duzudevi::Paths::standardized(candidate.url) == standardizedFolder)
            return candidate;
    }
    return std::nullopt;
}

} // namespace vosk
