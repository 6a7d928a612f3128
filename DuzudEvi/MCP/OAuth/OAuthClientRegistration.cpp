/*
 * Converts a client registration to and from its stored JSON. Both directions must use the same
 * key names, or a registration written earlier can no longer be read.
 */
#include "MCP/OAuth/OAuthClientRegistration.h"

#include "Json/JsonReader.h"

namespace duzudevi {

OAuthClientRegistration OAuthClientRegistration::fromJson(const JsonObjectReader& object)
{
    OAuthClientRegistration registration;
    registration.clientID = object.get<QString>("clientID");
    registration.clientSecret = object.getOptional<QString>("clientSecret");
    registration.tokenEndpointAuthMethod = object.get<QString>("tokenEndpointAuthMethod");
    registration.redirectURI = object.get<QString>("redirectURI");
    registration.issuer = object.get<QString>("issuer");
    // Required like the other keys: the struct's default of dynamic does not stand in for a
    // missing method.
    registration.method = object.get<Method>("method");
    return registration;
}

Json OAuthClientRegistration::toJson() const
{
    Json json = Json::object();
    json["clientID"] = clientID;
    // The key is left out when there is no secret, which getOptional reads back as absent.
    if (clientSecret)
        json["clientSecret"] = *clientSecret;
    json["tokenEndpointAuthMethod"] = tokenEndpointAuthMethod;
    json["redirectURI"] = redirectURI;
    json["issuer"] = issuer;
    json["method"] = encodeJson(method);
    return json;
}

} // namespace duzudevi
