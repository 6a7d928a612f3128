#pragma once

#include "Foundation/CancellationToken.h"
#include "MCP/OAuth/OAuthTokens.h"

#include <QCoroTask>

namespace duzudevi {

class HttpClient;

namespace MCPOAuth {

// Revokes the tokens at their revocation endpoint (RFC 7009): the refresh
// token when there is one, else the access token, with the client's
// authentication, no redirect followed. Nothing is sent without an
// endpoint. Waits for the answer and never fails: the answer, a transport
// failure and a cancellation are all swallowed, so a removal always goes on.
QCoro::Task<void> revoke(OAuthTokens tokens, HttpClient* session, CancellationToken cancellation = {});

} // namespace MCPOAuth
} // namespace duzudevi
