#pragma once

#include "Core/Artifacts/ArtifactItem.h"

#include <QString>

#include <optional>
#include <vector>

namespace vosk {

// The artifacts of one project, newest first; the chats outside projects
// form a section of their own, without a title.
struct ArtifactSection {
    std::optional<QString> projectID;
    // The project's name, or "Project" for a project the app does not know.
    std::optional<QString> title;
    std::vector<ArtifactItem> items;

    QString id() const { return projectID.value_or(QStringLiteral("no-project")); }

    bool operator==(const ArtifactSection&) const = default;
};

} // namespace vosk
