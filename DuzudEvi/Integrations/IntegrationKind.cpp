#include "Integrations/IntegrationKind.h"

#include "Integrations/IntegrationJson.h"
#include "Json/JsonReader.h"

namespace duzudevi {

namespace {

constexpr std::string_view deviceKey = "_0";

DeviceIntegrationKind decodeDeviceKind(const JsonValueReader& value)
{
    const std::optional<DeviceIntegrationKind> kind = DeviceIntegrationKinds::fromRawValue(value.asString());
    if (!kind)
        value.fail(QStringLiteral("not a device integration kind"));
    return *kind;
}

} // namespace

std::optional<DeviceIntegrationKind> IntegrationKind::deviceKind() const
{
    if (const DeviceIntegrationKind* kind = std::get_if<DeviceIntegrationKind>(&value))
        return *kind;
    return std::nullopt;
}

const MCPAuth* IntegrationKind::auth() const
{
    if (const MCPServer* server = mcpServer())
        return &server->auth;
    if (const HTTPAPI* api = httpAPI())
        return &api->auth;
    return nullptr;
}

MCPAuth* IntegrationKind::auth()
{
    return const_cast<MCPAuth*>(std::as_const(*this).auth());
}

IntegrationKind IntegrationKind::decode(const JsonValueReader& value)
{
    const auto [name, payload] = IntegrationJson::singleCase(value, {"mcp", "device", "http"});
    const JsonObjectReader object = payload.asObject();
    if (name == "mcp")
        return mcp(object.get<MCPServer>("server"));
    if (name == "http")
        return http(object.get<HTTPAPI>("api"));
    return device(decodeDeviceKind(object.required(deviceKey)));
}

Json IntegrationKind::toJson() const
{
    Json json = Json::object();
    if (const MCPServer* server = mcpServer())
        json["mcp"] = Json{{"server", server->toJson()}};
    else if (const HTTPAPI* api = httpAPI())
        json["http"] = Json{{"api", api->toJson()}};
    else
        json["device"] = Json{{deviceKey, DeviceIntegrationKinds::rawValue(*deviceKind())}};
    return json;
}

} // namespace duzudevi
