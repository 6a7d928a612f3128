#pragma once

#include "MCP/MCPHeaderFields.h"
#include "MCP/MCPMessageHandlers.h"
#include "Values/JSONValue.h"

#include <QString>

#include <optional>

namespace duzudevi {

// One question to a connected server, as MCPConnection.request takes it.
struct MCPRequest {
    QString method;
    JSONValue::Object params;
    // The tool name, resource address or prompt name; "Mcp-Name" in the modern era.
    std::optional<QString> name;
    // Sent only in the modern era, over the era's own fields.
    MCPHeaderFields headers;
    std::optional<QString> progressToken;
    // May be sent once more when its answer stream ends before the answer.
    bool mayResend = true;
    MCPElicitationHandler onElicitation;
    MCPNotificationHandler onNotification;
};

} // namespace duzudevi
