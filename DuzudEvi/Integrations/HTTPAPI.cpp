/*
 * Converts a web API's settings to and from JSON, leaving the form of addresses to IntegrationUrl
 * and that of authentication to MCPAuth.
 */
#include "Integrations/HTTPAPI.h"

#include "Integrations/IntegrationUrl.h"
#include "Json/JsonReader.h"

namespace duzudevi {

HTTPAPI HTTPAPI::fromJson(const JsonObjectReader& object)
{
    HTTPAPI api;
    api.baseURL = IntegrationUrl::decode(object.required("baseURL"));
    api.auth = MCPAuth::decode(object.required("auth"));
    // Only the document address may be missing; it then stays unset, and toJson omits its key.
    if (const std::optional<JsonValueReader> document = object.optional("documentURL"))
        api.documentURL = IntegrationUrl::decode(*document);
    return api;
}

Json HTTPAPI::toJson() const
{
    Json json{{"baseURL", IntegrationUrl::encode(baseURL)}, {"auth", auth.toJson()}};
    if (documentURL)
        json["documentURL"] = IntegrationUrl::encode(*documentURL);
    return json;
}

} // namespace duzudevi
