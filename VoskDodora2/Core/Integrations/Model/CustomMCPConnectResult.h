#pragma once

#include "Integrations/Integration.h"

#include <memory>
#include <optional>

namespace duzudevi {
struct MCPOAuthDiscovery;
}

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
    std::shared_ptr<const duzudevi::MCPOAuthDiscovery> discovery;

    static CustomMCPConnectResult connected(duzudevi::Integration integration)
    {
        return {Kind::connected, std::move(integration), nullptr};
    }
    static CustomMCPConnectResult needsSignIn(std::shared_ptr<const duzudevi::MCPOAuthDiscovery> discovery)
    {
        return {Kind::needsSignIn, std::nullopt, std::move(discovery)};
    }
    static CustomMCPConnectResult needsKey() { return {Kind::needsKey, std::nullopt, nullptr}; }
};

} // namespace vosk
