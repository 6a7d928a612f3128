#pragma once

#include "Foundation/CancellationToken.h"
#include "MCP/OAuth/MCPOAuthClock.h"
#include "MCP/OAuth/OAuthTokens.h"
#include "MCP/OAuth/PendingAuthorization.h"

#include <QCoroTask>
#include <QString>

namespace duzudevi {
class HttpClient;
} // namespace duzudevi

namespace duzudevi::MCPOAuth {

// The authorization-code grant that ends a sign-in: the code, the pending
// redirect's URI, the PKCE verifier and the resource indicator, sent to the
// chosen server's token endpoint with the pending registration's client.
// Throws MCPOAuthError::tokenRefused or ::invalidResponse, the transport's
// error, or CancelledError. Stores nothing: the sign-in keeps the tokens
// through MCPTokenRefresher::keep.
QCoro::Task<OAuthTokens> exchangeCode(QString code, PendingAuthorization pending, HttpClient* session,
                                      CancellationToken cancellation = {}, MCPOAuthClock now = Date::now);

} // namespace duzudevi::MCPOAuth
