#pragma once

#include "Values/JSONValue.h"
#include "MCP/MCPContent.h"

#include <optional>
#include <vector>

namespace duzudevi {

// The result of one tools/call request.
struct MCPToolResult {
    std::vector<MCPContent> content;
    std::optional<JSONValue> structuredContent;
    // The server reports the call as failed.
    bool isError = false;
    // The whole result object as received.
    JSONValue raw;

    bool operator==(const MCPToolResult&) const = default;

    // Reads a tools/call result; never fails.
    static MCPToolResult init(const JSONValue& result);
};

} // namespace duzudevi
