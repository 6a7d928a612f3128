#pragma once

#include "Core/ToolResults/PackToolOutcome.h"
#include "MCP/MCPContent.h"
#include "Values/JSONValue.h"

#include <QString>

#include <optional>
#include <vector>

namespace vosk::IntegrationTools {

// What a server answered to a tool call or a resource read, as one text for
// the agent with the pictures attached; label names the tool ("Notes's
// Create Note"). Structured content is shown only when no item was text.
// Keeps nothing, never fails; success is the opposite of isError.
PackToolOutcome renderResult(const std::vector<duzudevi::MCPContent>& contents,
                             const std::optional<duzudevi::JSONValue>& structuredContent, bool isError,
                             const QString& label);

} // namespace vosk::IntegrationTools
