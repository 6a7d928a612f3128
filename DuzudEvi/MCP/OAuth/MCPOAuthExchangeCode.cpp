/*
 * Trades the code of an approved authorization for tokens. The pending authorization feeds both
 * halves: first the form, the client and the endpoint of the request, then, through basisOf, what
 * readTokenAnswer is given beside the server's answer. An error from either step leaves the
 * coroutine uncaught.
 */
#include "MCP/OAuth/MCPOAuthExchangeCode.h"

#include "MCP/OAuth/MCPOAuthTokenAnswer.h"
#include "MCP/OAuth/MCPOAuthTokenRequest.h"
#include "MCP/OAuth/OAuthClientCredentials.h"

namespace duzudevi::MCPOAuth {

namespace {

TokenAnswerBasis basisOf(const PendingAuthorization& pending)
{
    TokenAnswerBasis basis;
    basis.server = pending.discovery.server;
    basis.issuer = pending.discovery.server.issuer;
    basis.clientID = pending.registration.clientID;
    basis.clientSecret = pending.registration.clientSecret;
    basis.tokenEndpointAuthMethod = pending.registration.tokenEndpointAuthMethod;
    basis.resource = pending.discovery.resourceIndicator;
    basis.defaultScopes = pending.scopes;
    return basis;
}

} // namespace

// The code and the pending authorization are held by value, so they last across the co_await;
// session is a bare pointer and must outlive the task.
QCoro::Task<OAuthTokens> exchangeCode(QString code, PendingAuthorization pending, HttpClient* session,
                                      CancellationToken cancellation, MCPOAuthClock now)
{
    const Form form{{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                    {QStringLiteral("code"), code},
                    {QStringLiteral("redirect_uri"), pending.redirect.uri()},
                    {QStringLiteral("code_verifier"), pending.codeVerifier},
                    {QStringLiteral("resource"), pending.discovery.resourceIndicator}};
    const OAuthClientCredentials client = OAuthClientCredentials::of(pending.registration);
    const JSONValue answer = co_await tokenRequest(pending.discovery.server.tokenEndpoint, form, client, session,
                                                   cancellation);
    // The clock is read only once the answer is here, so the reader's time is that of arrival.
    co_return readTokenAnswer(answer, basisOf(pending), now());
}

} // namespace duzudevi::MCPOAuth
