#pragma once

#include "Core/Artifacts/ArtifactItem.h"
#include "Core/ChatFileLinks/ChatFileTarget.h"

#include <QString>

#include <optional>
#include <variant>

namespace vosk {

// What the column beside a chat shows: one file or folder of the chat's
// folders, or the artifacts list (of one project, or of every chat when the
// project is absent), optionally opening one item first. Equal when both
// are of the same kind with equal contents.
struct ChatLinkedColumn {
    struct Artifacts {
        std::optional<QString> projectID;
        std::optional<ArtifactItem> opening;

        bool operator==(const Artifacts&) const = default;
    };

    std::variant<ChatFileTarget, Artifacts> content;

    static ChatLinkedColumn file(ChatFileTarget target);
    static ChatLinkedColumn artifacts(std::optional<QString> projectID, std::optional<ArtifactItem> opening = std::nullopt);

    // The column's identity: "file:<path>?root=<root>", the root
    // percent-encoded but for its slashes, so that no root can be read into
    // the path; or "artifacts:<project id>:<chat id>/<path of the opening>". One
    // path under two roots is two identities: pages pushed under one root
    // never stay under another.
    QString id() const;

    bool operator==(const ChatLinkedColumn&) const = default;
};

} // namespace vosk
