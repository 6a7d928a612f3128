#pragma once

#include "Core/Artifacts/ArtifactItem.h"
#include "Core/ChatFileLinks/ChatFileTarget.h"

#include <QString>

#include <optional>

namespace vosk {

// A link that points at a file in a chat's scratchpad, opened as an artifact.
struct ArtifactFileLink {
    ArtifactItem item;
    // The project of the chat that owns the scratchpad.
    std::optional<QString> projectID;

    QString id() const { return item.id(); }

    // None for a folder, or a target outside the source's scratchpad or hidden in it.
    static std::optional<ArtifactFileLink> make(const ChatFileTarget& target, const ArtifactSource& source);

    bool operator==(const ArtifactFileLink&) const = default;
};

} // namespace vosk
