/*
 * Copies the client's identity, secret and authentication method out of a registration or kept
 * tokens; the values are matched by position, so their order must follow the struct's fields.
 */
#include "MCP/OAuth/OAuthClientCredentials.h"

#include "MCP/OAuth/OAuthClientRegistration.h"
#include "MCP/OAuth/OAuthTokens.h"

namespace duzudevi {

OAuthClientCredentials OAuthClientCredentials::of(const OAuthClientRegistration& registration)
{
    return {registration.clientID, registration.clientSecret, registration.tokenEndpointAuthMethod};
}

OAuthClientCredentials OAuthClientCredentials::of(const OAuthTokens& tokens)
{
    return {tokens.clientID, tokens.clientSecret, tokens.tokenEndpointAuthMethod};
}

} // namespace duzudevi
