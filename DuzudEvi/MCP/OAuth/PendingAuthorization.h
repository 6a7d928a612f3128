#pragma once

#include "MCP/OAuth/MCPOAuthDiscovery.h"
#include "MCP/OAuth/OAuthClientRegistration.h"
#include "MCP/OAuth/OAuthRedirect.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace duzudevi {

// One sign-in between opening the authorization page and receiving the
// redirect. Kept in memory only; it holds the PKCE verifier, so it is never
// logged or stored.
struct PendingAuthorization {
    // The authorization page to open.
    QUrl url;
    QString state;
    QString codeVerifier;
    OAuthClientRegistration registration;
    OAuthRedirect redirect;
    MCPOAuthDiscovery discovery;
    // The scopes asked for.
    QStringList scopes;
};

} // namespace duzudevi
