#include "MCP/OAuth/MCPOAuthRevocation.h"

#include "Foundation/HttpClient.h"
#include "MCP/OAuth/MCPOAuthFormPost.h"

namespace duzudevi::MCPOAuth {

namespace {

// One token per call: the refresh token when there is one, since revoking it
// ends the grant's access tokens too (RFC 7009 2.1).
Form revocationForm(const OAuthTokens& tokens)
{
    if (tokens.refreshToken)
        return {{QStringLiteral("token"), *tokens.refreshToken},
                {QStringLiteral("token_type_hint"), QStringLiteral("refresh_token")}};
    return {{QStringLiteral("token"), tokens.accessToken},
            {QStringLiteral("token_type_hint"), QStringLiteral("access_token")}};
}

} // namespace

QCoro::Task<void> revoke(OAuthTokens tokens, HttpClient* session, CancellationToken cancellation)
{
    if (!tokens.revocationEndpoint)
        co_return;
    HttpRequest request = formPost(*tokens.revocationEndpoint, revocationForm(tokens), OAuthClientCredentials::of(tokens));
    try {
        (void)co_await session->send(std::move(request), cancellation);
    } catch (const std::exception&) {
        // Neither an answer nor its absence changes what the caller does next.
    }
}

} // namespace duzudevi::MCPOAuth
