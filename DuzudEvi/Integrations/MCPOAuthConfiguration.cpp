/*
 * Reads and writes the OAuth settings, keeping absent members apart from empty ones.
 */
#include "Integrations/MCPOAuthConfiguration.h"

#include "Json/JsonReader.h"

namespace duzudevi {

MCPOAuthConfiguration MCPOAuthConfiguration::fromJson(const JsonObjectReader& object)
{
    MCPOAuthConfiguration configuration;
    configuration.issuer = object.getOptional<QString>("issuer");
    configuration.scopes = object.get<QStringList>("scopes");
    configuration.enteredClientID = object.getOptional<QString>("enteredClientID");
    configuration.enteredScopes = object.getOptional<QStringList>("enteredScopes");
    return configuration;
}

Json MCPOAuthConfiguration::toJson() const
{
    Json json = Json::object();
    if (issuer)
        json["issuer"] = *issuer;
    // Written even when empty, because fromJson reads it with get and not getOptional. An empty
    // enteredScopes is likewise written as [], while an absent one gets no key.
    json["scopes"] = encodeJson(scopes);
    if (enteredClientID)
        json["enteredClientID"] = *enteredClientID;
    if (enteredScopes)
        json["enteredScopes"] = encodeJson(*enteredScopes);
    return json;
}

} // namespace duzudevi
