#include "Integrations/Integration.h"

#include "Integrations/IntegrationJson.h"
#include "Json/JsonReader.h"

namespace duzudevi {

namespace {

std::map<QString, QString> decodeTitles(const JsonValueReader& value)
{
    const JsonObjectReader object = value.asObject();
    std::map<QString, QString> titles;
    for (const auto& [key, title] : value.json().items())
        titles.emplace(QString::fromStdString(key), object.get<QString>(key));
    return titles;
}

Json encodeTitles(const std::map<QString, QString>& titles)
{
    Json json = Json::object();
    for (const auto& [key, title] : titles)
        json[key.toStdString()] = title;
    return json;
}

} // namespace

Integration Integration::fromJson(const JsonObjectReader& object)
{
    Integration integration;
    integration.id = object.get<QString>("id");
    integration.slug = object.get<QString>("slug");
    integration.name = object.get<QString>("name");
    integration.kind = IntegrationKind::decode(object.required("kind"));
    integration.catalogID = object.getOptional<QString>("catalogID");
    integration.addedAt = IntegrationJson::decodeDate(object.required("addedAt"));
    integration.asksBeforeChanges = object.get<bool>("asksBeforeChanges");
    if (const std::optional<JsonValueReader> allowed = object.optional("alwaysAllowed"))
        integration.alwaysAllowed = decodeTitles(*allowed);
    integration.isOn = object.get<bool>("isOn");
    return integration;
}

Json Integration::toJson() const
{
    Json json{
        {"id", id},
        {"slug", slug},
        {"name", name},
        {"kind", kind.toJson()},
        {"addedAt", IntegrationJson::dateToJson(addedAt)},
        {"asksBeforeChanges", asksBeforeChanges},
        {"isOn", isOn},
    };
    if (catalogID)
        json["catalogID"] = *catalogID;
    if (alwaysAllowed)
        json["alwaysAllowed"] = encodeTitles(*alwaysAllowed);
    return json;
}

} // namespace duzudevi
