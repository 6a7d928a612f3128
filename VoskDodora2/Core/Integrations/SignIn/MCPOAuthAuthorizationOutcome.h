#pragma once

#include "Integrations/MCPOAuthConfiguration.h"
#include "MCP/OAuth/OAuthClientRegistration.h"
#include "MCP/OAuth/OAuthRedirect.h"

namespace vosk {

// What one sign-in that got its tokens yields.
struct MCPOAuthAuthorizationOutcome {
    // The issuer, the scopes asked for (not those granted) and exactly the
    // entered client id and scopes the caller passed.
    duzudevi::MCPOAuthConfiguration configuration;
    // How the client used was registered.
    duzudevi::OAuthClientRegistration::Method method;
    duzudevi::OAuthRedirect redirect;

    bool operator==(const MCPOAuthAuthorizationOutcome&) const = default;
};

} // namespace vosk
