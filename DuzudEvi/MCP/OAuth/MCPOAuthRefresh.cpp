/*
 * Renews tokens from what they carry themselves: endpoint, client, resource and refresh token all
 * come from the record passed in. The old record then goes through basisOf to readTokenAnswer
 * together with the server's answer.
 */
#include "MCP/OAuth/MCPOAuthRefresh.h"

#include "MCP/OAuth/MCPOAuthError.h"
#include "MCP/OAuth/MCPOAuthTokenAnswer.h"
#include "MCP/OAuth/MCPOAuthTokenRequest.h"
#include "MCP/OAuth/OAuthClientCredentials.h"

namespace duzudevi::MCPOAuth {

namespace {

TokenAnswerBasis basisOf(const OAuthTokens& previous)
{
    TokenAnswerBasis basis;
    // The whole old record goes along here, where the basis for a code exchange has the discovered
    // server instead.
    basis.previous = previous;
    basis.issuer = previous.issuer;
    basis.clientID = previous.clientID;
    basis.clientSecret = previous.clientSecret;
    basis.tokenEndpointAuthMethod = previous.tokenEndpointAuthMethod;
    basis.resource = previous.resource;
    basis.defaultScopes = previous.scopes;
    return basis;
}

} // namespace

QCoro::Task<std::optional<OAuthTokens>> refresh(OAuthTokens tokens, HttpClient* session, MCPOAuthClock now)
{
    if (!tokens.refreshToken)
        co_return std::nullopt;
    // No "scope": a refresh keeps what was granted.
    const Form form{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                    {QStringLiteral("refresh_token"), *tokens.refreshToken},
                    {QStringLiteral("resource"), tokens.resource}};
    const OAuthClientCredentials client = OAuthClientCredentials::of(tokens);
    JSONValue answer;
    try {
        answer = co_await tokenRequest(tokens.tokenEndpoint, form, client, session);
    } catch (const MCPOAuthError& error) {
        // Only a refusal becomes none. Everything else is thrown on, so a caller can tell a
        // refused refresh from one that failed on the way.
        if (error.kind() == MCPOAuthError::Kind::tokenRefused)
            co_return std::nullopt;
        throw;
    }
    // Outside the try, so an error in reading the answer is never taken for a refusal.
    co_return readTokenAnswer(answer, basisOf(tokens), now());
}

} // namespace duzudevi::MCPOAuth
