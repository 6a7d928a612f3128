#pragma once

#include "Core/Probes/RepositoryProbe.h"
#include "Core/Probes/RoadmapProbe.h"
#include "Core/RunConfiguration/RepoType.h"
#include "Storage/AgentScope.h"

#include <optional>
#include <vector>

namespace vosk {

// What the repositories of a chat's scope hold, made from the disk on every
// request: the packs choose a chat's tools and prompt from it.
struct ProjectProbe {
    duzudevi::AgentScope scope;
    // The root's repositories first, then each used folder's, in the scope's order.
    std::vector<RepositoryProbe> repositories;
    std::optional<RoadmapProbe> roadmap;
    // True only when a roadmap prompt would apply and the project switched it off.
    bool isRoadmapSwitchedOff = false;

    static ProjectProbe make(const duzudevi::AgentScope& scope);

    std::vector<RepositoryProbe> repositoryProbes(RepoType type) const;
    // The probe of the repository with the key or in the folder; none when the
    // scope reaches no such repository.
    std::optional<RepositoryProbe> repository(const QString& key, const QString& folder) const;

    bool operator==(const ProjectProbe&) const = default;
};

} // namespace vosk
