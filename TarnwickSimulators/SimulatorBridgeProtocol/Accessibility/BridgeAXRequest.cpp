#include "SimulatorBridgeProtocol/Accessibility/BridgeAXRequest.h"

#include "SimulatorBridgeProtocol/Guest/BridgeCommand.h"
#include "SimulatorBridgeProtocol/Guest/BridgeRequest.h"
#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include "Json/JsonObjectWriter.h"

#include <QUuid>

namespace simulatorbridgeprotocol {

using duzudevi::Json;
using duzudevi::JsonObjectReader;
using duzudevi::JsonObjectWriter;
using BridgeAXWire::Verb;

namespace {

const std::initializer_list<std::string_view> requestCaseNames{
    "read", "readFrontmost", "hitTest", "write", "deviceSettingRead", "deviceSettingWrite", "deviceSettingChanges",
    "quiescence", "displays"};

std::optional<qint32> optionalInt32(const JsonObjectReader& object, std::string_view key)
{
    if (const auto member = object.optional(key))
        return BridgeJson::int32(*member);
    return std::nullopt;
}

std::optional<quint32> optionalUInt32(const JsonObjectReader& object, std::string_view key)
{
    if (const auto member = object.optional(key))
        return BridgeJson::uint32(*member);
    return std::nullopt;
}

std::optional<qint64> optionalInt64(const JsonObjectReader& object, std::string_view key)
{
    if (const auto member = object.optional(key))
        return BridgeJson::int64(*member);
    return std::nullopt;
}

BridgeAXRequest::Read readFrom(const JsonObjectReader& members)
{
    return {BridgeJson::int32(members.required("pid")), members.get<BridgeAXReadOptions>("options"),
            optionalUInt32(members, "displayID")};
}

BridgeAXRequest::ReadFrontmost readFrontmostFrom(const JsonObjectReader& members)
{
    return {members.get<double>("x"), members.get<double>("y"), members.get<BridgeAXFrontmostMethod>("method"),
            members.get<BridgeAXReadOptions>("options"), optionalUInt32(members, "displayID")};
}

BridgeAXRequest::HitTest hitTestFrom(const JsonObjectReader& members)
{
    return {members.get<double>("x"),
            members.get<double>("y"),
            members.getOptional<BridgeTexts>("attributes"),
            members.get<BridgeAXClientType>("clientType"),
            optionalUInt32(members, "displayID"),
            optionalInt32(members, "pid")};
}

BridgeAXRequest::Quiescence quiescenceFrom(const JsonObjectReader& members)
{
    return {optionalInt32(members, "pid"),
            optionalInt64(members, "busyThresholdMs"),
            optionalInt64(members, "quietWindowMs"),
            optionalUInt32(members, "displayID"),
            members.get<BridgeAXFrontmostMethod>("method"),
            members.get<double>("x"),
            members.get<double>("y")};
}

void putOptionalNumber(Json& object, const char* key, const auto& value)
{
    if (value)
        object[key] = *value;
}

struct RequestMembers {
    Json operator()(const BridgeAXRequest::Read& read) const
    {
        Json members = JsonObjectWriter().put("pid", qint64(read.pid)).put("options", read.options).take();
        putOptionalNumber(members, "displayID", read.displayID);
        return members;
    }
    Json operator()(const BridgeAXRequest::ReadFrontmost& read) const
    {
        Json members =
            JsonObjectWriter().put("x", read.x).put("y", read.y).put("method", read.method).put("options", read.options).take();
        putOptionalNumber(members, "displayID", read.displayID);
        return members;
    }
    Json operator()(const BridgeAXRequest::HitTest& hit) const
    {
        Json members = JsonObjectWriter()
                           .put("x", hit.x)
                           .put("y", hit.y)
                           .putIfPresent("attributes", hit.attributes)
                           .put("clientType", hit.clientType)
                           .take();
        putOptionalNumber(members, "displayID", hit.displayID);
        putOptionalNumber(members, "pid", hit.pid);
        return members;
    }
    Json operator()(const BridgeAXRequest::Write& write) const { return Json{{"request", write.request.toJson()}}; }
    Json operator()(const BridgeAXRequest::DeviceSettingRead& read) const { return Json{{"setting", read.setting.text()}}; }
    Json operator()(const BridgeAXRequest::DeviceSettingWrite& write) const
    {
        return JsonObjectWriter().put("setting", write.setting).put("enabled", write.enabled).take();
    }
    Json operator()(const BridgeAXRequest::DeviceSettingChanges& changes) const
    {
        return Json{{"setting", changes.setting.text()}};
    }
    Json operator()(const BridgeAXRequest::Quiescence& watch) const
    {
        Json members = JsonObjectWriter().put("method", watch.method).put("x", watch.x).put("y", watch.y).take();
        putOptionalNumber(members, "pid", watch.pid);
        putOptionalNumber(members, "busyThresholdMs", watch.busyThresholdMs);
        putOptionalNumber(members, "quietWindowMs", watch.quietWindowMs);
        putOptionalNumber(members, "displayID", watch.displayID);
        return members;
    }
    Json operator()(const BridgeAXRequest::Displays&) const { return Json::object(); }
};

} // namespace

Verb BridgeAXRequest::verb() const
{
    switch (request.index()) {
    case 0:
    case 1:
        return Verb::describe;
    case 2:
        return Verb::hitTest;
    case 3:
        return std::get<Write>(request).request.verb();
    case 4:
        return Verb::settingsGet;
    case 5:
        return Verb::settingsSet;
    case 6:
        return Verb::settingsObserve;
    case 7:
        return Verb::quiet;
    default:
        return Verb::displays;
    }
}

bool BridgeAXRequest::mayRetry() const
{
    return std::holds_alternative<Read>(request) || std::holds_alternative<ReadFrontmost>(request)
        || std::holds_alternative<HitTest>(request) || std::holds_alternative<DeviceSettingRead>(request)
        || std::holds_alternative<Displays>(request);
}

BridgeCommand BridgeAXRequest::command() const
{
    return BridgeCommand::accessibility(*this);
}

QStringList BridgeAXRequest::arguments() const
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return BridgeRequest(command(), id).arguments();
}

BridgeAXRequest BridgeAXRequest::fromJson(const JsonObjectReader& object)
{
    const BridgeJson::UnionCase chosen = BridgeJson::oneCase(object, requestCaseNames);
    const JsonObjectReader& members = chosen.members;
    switch (chosen.index) {
    case 0:
        return {readFrom(members)};
    case 1:
        return {readFrontmostFrom(members)};
    case 2:
        return {hitTestFrom(members)};
    case 3:
        return {Write{members.get<BridgeAXWriteRequest>("request")}};
    case 4:
        return {DeviceSettingRead{members.get<BridgeText>("setting")}};
    case 5:
        return {DeviceSettingWrite{members.get<BridgeText>("setting"), members.get<bool>("enabled")}};
    case 6:
        return {DeviceSettingChanges{members.get<BridgeText>("setting")}};
    case 7:
        return {quiescenceFrom(members)};
    default:
        return displays();
    }
}

Json BridgeAXRequest::toJson() const
{
    const std::string_view caseName = *(requestCaseNames.begin() + request.index());
    return BridgeJson::tagged(caseName, std::visit(RequestMembers(), request));
}

} // namespace simulatorbridgeprotocol
