#pragma once

#include "ChatLookup/ToolCallContext.h"

#include <optional>

namespace vosk {

// What the transcript asks of a chat's browser page: who drove it last and
// whether it shows anything.
struct WebPageSession {
    // The agent whose tool call last acted on the page; none before any did.
    std::optional<ToolCallContext> lastActor;
    // True while the page shows nothing (no address loaded).
    bool isBlank = true;

    bool operator==(const WebPageSession&) const = default;
};

} // namespace vosk
