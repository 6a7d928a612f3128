#pragma once

#include "Integrations/DeviceIntegrationKind.h"
#include "Integrations/HTTPAPI.h"
#include "Integrations/MCPServer.h"
#include "Json/Json.h"

#include <variant>

namespace duzudevi {

class JsonValueReader;

// What an integration's service is and how it is reached: an MCP server, one
// of this computer's data sources, or a web API. Written as an object with
// exactly one member named after the case.
struct IntegrationKind {
    std::variant<MCPServer, DeviceIntegrationKind, HTTPAPI> value;

    static IntegrationKind mcp(MCPServer server) { return {std::move(server)}; }
    static IntegrationKind device(DeviceIntegrationKind kind) { return {kind}; }
    static IntegrationKind http(HTTPAPI api) { return {std::move(api)}; }

    const MCPServer* mcpServer() const { return std::get_if<MCPServer>(&value); }
    std::optional<DeviceIntegrationKind> deviceKind() const;
    const HTTPAPI* httpAPI() const { return std::get_if<HTTPAPI>(&value); }
    // The authentication of an MCP server or web API; none for a device.
    const MCPAuth* auth() const;
    MCPAuth* auth();

    bool operator==(const IntegrationKind&) const = default;

    static IntegrationKind decode(const JsonValueReader& value);
    Json toJson() const;
};

} // namespace duzudevi
