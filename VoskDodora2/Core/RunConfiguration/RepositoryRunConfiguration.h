#pragma once

#include "Json/JsonReader.h"
#include "Core/RunConfiguration/RepoType.h"
#include "Core/RunConfiguration/XcodeBuildArguments.h"

#include <QString>
#include <map>
#include <optional>

namespace vosk {

// What a project records for one of its repositories.
struct RepositoryRunConfiguration {
    RepoType type = RepoType::iOSApp;
    // Made once, when the repository is first tagged as an iOS app.
    std::optional<QString> assetNamespace;
    std::optional<XcodeBuildArguments> lastBuild;

    // "type" is required and must be one of the three raw values.
    static RepositoryRunConfiguration fromJson(const duzudevi::JsonObjectReader& reader);
    duzudevi::Json toJson() const;

    bool operator==(const RepositoryRunConfiguration&) const = default;
};

// A project's "run-config.json" as the rest of the application sees it.
struct RunConfiguration {
    // Keyed by the repository's path relative to the project folder ("." for the folder itself).
    std::map<QString, RepositoryRunConfiguration> repositories;

    bool operator==(const RunConfiguration&) const = default;
};

} // namespace vosk
