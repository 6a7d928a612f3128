#pragma once

#include "MCP/OAuth/MCPOAuthClock.h"
#include "MCP/OAuth/OAuthTokens.h"

#include <QCoroTask>

#include <optional>

namespace duzudevi {
class HttpClient;
} // namespace duzudevi

namespace duzudevi::MCPOAuth {

// The refresh-token grant at the tokens' own token endpoint, with their
// client and resource; no scope is asked for. None without a refresh token
// (nothing is sent) or when the server refused (a 4xx answer). Throws the
// transport's error or MCPOAuthError::invalidResponse for an unreadable
// answer. Stores nothing.
QCoro::Task<std::optional<OAuthTokens>> refresh(OAuthTokens tokens, HttpClient* session,
                                                MCPOAuthClock now = Date::now);

} // namespace duzudevi::MCPOAuth
