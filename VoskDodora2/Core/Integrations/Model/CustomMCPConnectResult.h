#pragma once

#include "Integrations/Integration.h"
#include "MCP/OAuth/MCPOAuthDiscovery.h"

#include <optional>

namespace vosk {

// How an attempt to add a server or web API ended, when it did not fail.
struct CustomMCPConnectResult {
    enum class Kind {
        // The integration was stored.
        connected,
        // It wants an OAuth sign-in; the discovery says where.
        needsSignIn,
        // It refused the attempt without credentials and no sign-in can be offered.
        needsKey,
    };

    Kind kind = Kind::needsKey;
    // connected: the stored integration.
    std::optional<duzudevi::Integration> integration;
    // needsSignIn: the protected resource, the authorization server, the
    // resource indicator and the scopes the server asked for.
    std::optional<duzudevi::MCPOAuthDiscovery> discovery;

    static CustomMCPConnectResult connected(duzudevi::Integration integration)
    {
        return {Kind::connected, std::move(integration), std::nullopt};
    }
    static CustomMCPConnectResult needsSignIn(duzudevi::MCPOAuthDiscovery discovery)
    {
        return {Kind::needsSignIn, std::nullopt, std::move(discovery)};
    }
    static CustomMCPConnectResult needsKey() { return {Kind::needsKey, std::nullopt, std::nullopt}; }

    bool operator==(const CustomMCPConnectResult&) const = default;
};

} // namespace vosk
