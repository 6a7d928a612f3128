#pragma once

#include "MCP/OAuth/MCPOAuthDiscovery.h"
#include "MCP/OAuth/OAuthClientRegistration.h"
#include "MCP/OAuth/OAuthRedirect.h"
#include "MCP/OAuth/PendingAuthorization.h"

#include <QStringList>

namespace vosk::MCPOAuth {

// A fresh authorization request: a new state (an upper-case UUID text) and
// code verifier, and the page address: the authorization endpoint's own
// query items first, then response_type, client_id, redirect_uri,
// code_challenge, code_challenge_method "S256", state, resource and (only
// with scopes) scope. Every "+" of the query is written "%2B", so that no
// server reads it as a space.
duzudevi::PendingAuthorization makePendingAuthorization(const duzudevi::OAuthClientRegistration& registration,
                                                        const duzudevi::OAuthRedirect& redirect,
                                                        const duzudevi::MCPOAuthDiscovery& discovery,
                                                        const QStringList& scopes);

} // namespace vosk::MCPOAuth
