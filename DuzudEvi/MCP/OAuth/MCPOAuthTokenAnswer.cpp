/*
 * Turns a token endpoint's JSON answer into a full token record. Tokens, lifetime and scopes are
 * read from the answer, with the basis filling in a missing refresh token or scope. Endpoints,
 * issuer, client identity and resource come from the basis alone. A missing or mistyped member
 * counts as absent.
 */
#include "MCP/OAuth/MCPOAuthTokenAnswer.h"
#include "Logging/SecretValues.h"

#include <cmath>

namespace duzudevi::MCPOAuth {

namespace {

std::optional<QString> stringMember(const JSONValue& answer, const QString& name)
{
    const std::optional<JSONValue> member = answer[name];
    return member ? member->stringValue() : std::nullopt;
}

// A lifetime in seconds, whole or not; a text or anything else is none.
std::optional<double> lifetime(const JSONValue& answer)
{
    const std::optional<JSONValue> member = answer[QStringLiteral("expires_in")];
    if (!member)
        return std::nullopt;
    // Whole and fractional numbers are separate kinds: 3600 is handled here, 3599.5 by doubleValue
    // below.
    if (member->kind() == JSONValue::Kind::integer)
        return double(*member->intValue());
    const std::optional<double> seconds = member->doubleValue();
    if (!seconds || !std::isfinite(*seconds))
        return std::nullopt;
    return seconds;
}

} // namespace

OAuthTokens readTokenAnswer(const JSONValue& answer, const TokenAnswerBasis& basis, Date now)
{
    OAuthTokens tokens;
    tokens.accessToken = stringMember(answer, QStringLiteral("access_token")).value_or(QString());
    tokens.tokenType = stringMember(answer, QStringLiteral("token_type")).value_or(QStringLiteral("Bearer"));

    tokens.refreshToken = stringMember(answer, QStringLiteral("refresh_token"));
    // Both calls come before the previous refresh token is carried over, so they pass on what this
    // answer brought.
    SecretValues::remember(tokens.accessToken);
    SecretValues::remember(tokens.refreshToken.value_or(QString()));
    // A server that does not rotate refresh tokens keeps the old one in use.
    if (!tokens.refreshToken && basis.previous)
        tokens.refreshToken = basis.previous->refreshToken;

    if (const std::optional<double> seconds = lifetime(answer))
        tokens.expiresAt = now.addingSeconds(*seconds);

    const std::optional<QString> scope = stringMember(answer, QStringLiteral("scope"));
    // An empty scope text still counts as an answer and gives no scopes; only a missing or
    // non-text member gives the defaults. Doubled spaces add no empty scope.
    tokens.scopes = scope ? scope->split(u' ', Qt::SkipEmptyParts) : basis.defaultScopes;

    if (basis.server)
        tokens.tokenEndpoint = basis.server->tokenEndpoint;
    else if (basis.previous)
        tokens.tokenEndpoint = basis.previous->tokenEndpoint;
    // Chosen separately from the token endpoint: metadata without a revocation endpoint falls back
    // to the previous tokens' one, if there are any.
    if (basis.server && basis.server->revocationEndpoint)
        tokens.revocationEndpoint = basis.server->revocationEndpoint;
    else if (basis.previous)
        tokens.revocationEndpoint = basis.previous->revocationEndpoint;

    tokens.issuer = basis.issuer;
    tokens.clientID = basis.clientID;
    tokens.clientSecret = basis.clientSecret;
    tokens.tokenEndpointAuthMethod = basis.tokenEndpointAuthMethod;
    tokens.resource = basis.resource;
    return tokens;
}

} // namespace duzudevi::MCPOAuth
