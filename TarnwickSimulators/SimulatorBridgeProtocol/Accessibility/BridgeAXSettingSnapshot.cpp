#include "SimulatorBridgeProtocol/Accessibility/BridgeAXSettingSnapshot.h"

#include "Json/JsonObjectWriter.h"

namespace simulatorbridgeprotocol {

using duzudevi::Json;

BridgeAXSettingSnapshot BridgeAXSettingSnapshot::fromJson(const duzudevi::JsonObjectReader& object)
{
    BridgeAXSettingSnapshot snapshot;
    snapshot.setting = object.get<BridgeText>("setting");
    snapshot.enabled = object.getOptional<bool>("enabled");
    const duzudevi::JsonValueReader others = object.required("otherSettings");
    const duzudevi::JsonObjectReader entries = others.asObject();
    for (const auto& [name, outcome] : entries.json().items()) {
        const QString settingName = QString::fromStdString(name);
        snapshot.otherSettings.emplace(
            settingName,
            duzudevi::JsonValueReader(outcome, others.path() + u'.' + settingName).as<BridgeAXOutcome<BridgeAXSettingResponse>>());
    }
    return snapshot;
}

Json BridgeAXSettingSnapshot::toJson() const
{
    Json others = Json::object();
    for (const auto& [name, outcome] : otherSettings)
        others[name.toStdString()] = outcome.toJson();
    Json object = duzudevi::JsonObjectWriter().put("setting", setting).putIfPresent("enabled", enabled).take();
    object["otherSettings"] = std::move(others);
    return object;
}

} // namespace simulatorbridgeprotocol
