#pragma once

#include "Values/JSONValue.h"
#include "MCP/MCPContent.h"

#include <QString>

#include <optional>

namespace duzudevi {

// One message of a prompt.
struct MCPPromptMessage {
    QString role;
    MCPContent content;

    bool operator==(const MCPPromptMessage&) const = default;

    // Reads one entry of a prompts/get answer's "messages"; none when the
    // entry is not an object with a "content" member.
    static std::optional<MCPPromptMessage> init(const JSONValue& entry);
};

} // namespace duzudevi
