#pragma once

#include "Storage/AgentScope.h"

#include <QString>

namespace vosk {

// A file or folder a chat may open, found from a link's path. Both paths are
// canonical (links resolved), and url is the very path whose place was
// checked: whoever opens the target opens exactly what was checked.
struct ChatFileTarget {
    // The chat's folder that holds the target: the project root, a used
    // project's folder or the scratchpad.
    QString rootURL;
    QString url;
    bool isDirectory = false;

    QString id() const { return url; }

    // Resolves a path in the agent's notation against the chat's scope.
    // Throws ChatFileLink::Failure (outsideScope, missing), or
    // duzudevi::FileSystemError when the item's kind cannot be read. Blocking.
    static ChatFileTarget make(const QString& path, const duzudevi::AgentScope& scope);

    bool operator==(const ChatFileTarget&) const = default;
};

} // namespace vosk
