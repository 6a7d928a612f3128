#pragma once

#include "Core/Artifacts/ArtifactItem.h"

#include <QMetaType>

#include <variant>

namespace vosk {

// A page pushed over a project's settings: the project's artifacts list, or
// one artifact's file.
struct ProjectSettingsDestination {
    struct Artifacts {
        bool operator==(const Artifacts&) const = default;
    };

    std::variant<Artifacts, ArtifactItem> page;

    static ProjectSettingsDestination artifacts() { return {Artifacts{}}; }
    static ProjectSettingsDestination artifact(ArtifactItem item) { return {std::move(item)}; }

    bool isArtifacts() const { return std::holds_alternative<Artifacts>(page); }
    // The artifact of an artifact page; null for the list.
    const ArtifactItem* artifactItem() const { return std::get_if<ArtifactItem>(&page); }

    bool operator==(const ProjectSettingsDestination&) const = default;
};

} // namespace vosk

Q_DECLARE_METATYPE(vosk::ProjectSettingsDestination)
