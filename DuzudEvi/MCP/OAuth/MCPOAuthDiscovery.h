#pragma once

#include "MCP/OAuth/AuthorizationServerMetadata.h"
#include "MCP/OAuth/ProtectedResourceMetadata.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace duzudevi {

// What discovery found for one MCP server or web API: everything a
// registration and a sign-in need.
struct MCPOAuthDiscovery {
    // Absent when the server published none.
    std::optional<ProtectedResourceMetadata> resource;
    // The authorization server chosen.
    AuthorizationServerMetadata server;
    // Sent as "resource" in the authorization and token requests (RFC 8707).
    QString resourceIndicator;
    // The scopes the server's last authentication challenge named.
    std::optional<QStringList> challengedScopes;

    bool operator==(const MCPOAuthDiscovery&) const = default;
};

} // namespace duzudevi
