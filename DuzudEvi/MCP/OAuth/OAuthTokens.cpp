/*
 * Converts kept tokens to and from their stored JSON, key by key. The refresh token, expiry,
 * client secret and revocation endpoint may be absent; the other keys are required when reading.
 * Dates and addresses go through the integration helpers in both directions, so their stored form
 * is defined there.
 */
#include "MCP/OAuth/OAuthTokens.h"

#include "Integrations/IntegrationJson.h"
#include "Integrations/IntegrationUrl.h"
#include "Json/JsonReader.h"

namespace duzudevi {

OAuthTokens OAuthTokens::fromJson(const JsonObjectReader& object)
{
    OAuthTokens tokens;
    tokens.accessToken = object.get<QString>("accessToken");
    tokens.tokenType = object.get<QString>("tokenType");
    tokens.refreshToken = object.getOptional<QString>("refreshToken");
    // Without the key the expiry stays absent, and MCPTokenRefresher then treats the tokens as
    // unexpired until a refresh is forced.
    if (const std::optional<JsonValueReader> expiresAt = object.optional("expiresAt"))
        tokens.expiresAt = IntegrationJson::decodeDate(*expiresAt);
    tokens.scopes = object.get<QStringList>("scopes");
    tokens.issuer = object.get<QString>("issuer");
    tokens.clientID = object.get<QString>("clientID");
    tokens.clientSecret = object.getOptional<QString>("clientSecret");
    tokens.tokenEndpointAuthMethod = object.get<QString>("tokenEndpointAuthMethod");
    // Kept with the tokens because a later refresh has no server metadata to take it from.
    tokens.tokenEndpoint = IntegrationUrl::decode(object.required("tokenEndpoint"));
    if (const std::optional<JsonValueReader> revocationEndpoint = object.optional("revocationEndpoint"))
        tokens.revocationEndpoint = IntegrationUrl::decode(*revocationEndpoint);
    tokens.resource = object.get<QString>("resource");
    return tokens;
}

Json OAuthTokens::toJson() const
{
    Json json = Json::object();
    json["accessToken"] = accessToken;
    json["tokenType"] = tokenType;
    if (refreshToken)
        json["refreshToken"] = *refreshToken;
    if (expiresAt)
        json["expiresAt"] = IntegrationJson::dateToJson(*expiresAt);
    // Written even when the list is empty, since fromJson requires the key.
    json["scopes"] = encodeJson(scopes);
    json["issuer"] = issuer;
    json["clientID"] = clientID;
    if (clientSecret)
        json["clientSecret"] = *clientSecret;
    json["tokenEndpointAuthMethod"] = tokenEndpointAuthMethod;
    json["tokenEndpoint"] = IntegrationUrl::encode(tokenEndpoint);
    // Absent values get no key at all, matching the optional reads in fromJson; a new optional
    // field needs the same test here.
    if (revocationEndpoint)
        json["revocationEndpoint"] = IntegrationUrl::encode(*revocationEndpoint);
    json["resource"] = resource;
    return json;
}

} // namespace duzudevi
