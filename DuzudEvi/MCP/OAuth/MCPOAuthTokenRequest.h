#pragma once

#include "Foundation/CancellationToken.h"
#include "MCP/OAuth/MCPOAuthForm.h"
#include "MCP/OAuth/OAuthClientCredentials.h"
#include "Values/JSONValue.h"

#include <QCoroTask>
#include <QUrl>

namespace duzudevi {

class HttpClient;

namespace MCPOAuth {

// POSTs one grant's form to a token endpoint with the client's
// authentication (60-second limits, no redirect followed: a 3xx is an
// unreadable answer, so the code, verifier, refresh token and secret never
// go anywhere else). Returns the answer's JSON object when it is a 2xx
// whose "access_token" is a string. Throws MCPOAuthError::tokenRefused for
// any 4xx ("error", then ": " and "error_description" when given; else
// "HTTP <status>"), MCPOAuthError::invalidResponse ("The token endpoint
// answered <status>.") for any other answer, and the client's HttpError or
// CancelledError when no answer came. Knows no grant type.
QCoro::Task<JSONValue> tokenRequest(QUrl tokenEndpoint, Form form, OAuthClientCredentials client, HttpClient* session,
                                    CancellationToken cancellation = {});

} // namespace MCPOAuth
} // namespace duzudevi
