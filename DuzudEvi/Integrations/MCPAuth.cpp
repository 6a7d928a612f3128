/*
 * Converts the auth choice between its variant and a JSON object whose single key names the case.
 * The two accessors turn the variant into a pointer that is null for the other cases, and toJson
 * picks its branch by them.
 */
#include "Integrations/MCPAuth.h"

#include "Integrations/IntegrationJson.h"
#include "Json/JsonReader.h"

namespace duzudevi {

namespace {

// The one unlabelled payload of a case is written under "_0".
constexpr std::string_view payloadKey = "_0";

} // namespace

const QStringList* MCPAuth::headerNames() const
{
    // The pointer handed out leads into the variant itself, so it is valid only until value is
    // reassigned or this object goes away.
    const Headers* headers = std::get_if<Headers>(&value);
    return headers ? &headers->names : nullptr;
}

const MCPOAuthConfiguration* MCPAuth::oauthConfiguration() const
{
    const OAuth* oauth = std::get_if<OAuth>(&value);
    return oauth ? &oauth->configuration : nullptr;
}

MCPAuth MCPAuth::decode(const JsonValueReader& value)
{
    const auto [name, payload] = IntegrationJson::singleCase(value, {"none", "headers", "oauth"});
    const JsonObjectReader object = payload.asObject();
    if (name == "headers")
        return headers(object.get<QStringList>(payloadKey));
    if (name == "oauth")
        return oauth(object.get<MCPOAuthConfiguration>(payloadKey));
    return none();
}

Json MCPAuth::toJson() const
{
    // Two header names A and B give {"headers":{"_0":["A","B"]}}; the case without credentials
    // gives {"none":{}}, so the key is there even with no payload.
    Json json = Json::object();
    if (const QStringList* names = headerNames())
        json["headers"] = Json{{payloadKey, encodeJson(*names)}};
    else if (const MCPOAuthConfiguration* configuration = oauthConfiguration())
        json["oauth"] = Json{{payloadKey, configuration->toJson()}};
    else
        json["none"] = Json::object();
    return json;
}

} // namespace duzudevi
