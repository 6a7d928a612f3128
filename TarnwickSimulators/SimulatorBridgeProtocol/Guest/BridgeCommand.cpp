#include "SimulatorBridgeProtocol/Guest/BridgeCommand.h"

#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include "Json/JsonObjectWriter.h"

namespace simulatorbridgeprotocol {

using duzudevi::Json;
using duzudevi::JsonObjectReader;
using duzudevi::JsonObjectWriter;

namespace {

const std::initializer_list<std::string_view> commandCaseNames{
    "clearContacts", "clearPhotos", "dns",  "dynamicStore", "proxy",   "notifications",
    "health",        "lockScreen",  "accessibility", "ping",  "shutdown"};

std::string_view caseName(std::initializer_list<std::string_view> names, size_t index)
{
    return *(names.begin() + index);
}

// The sub-command's case and its members.
template<class Case>
std::pair<Case, JsonObjectReader> subCase(const JsonObjectReader& object, std::initializer_list<std::string_view> names)
{
    BridgeJson::UnionCase chosen = BridgeJson::oneCase(object, names);
    return {Case(chosen.index), chosen.members};
}

const std::initializer_list<std::string_view> dnsCases{"list", "set", "clear"};
const std::initializer_list<std::string_view> dynamicStoreCases{"snapshot", "restore"};
const std::initializer_list<std::string_view> proxyCases{"list", "set", "clear"};
const std::initializer_list<std::string_view> notificationCases{"list", "approve", "revoke", "delivered",
                                                                    "clearDelivered"};
const std::initializer_list<std::string_view> healthCases{"list", "clear", "approve", "revoke"};
const std::initializer_list<std::string_view> lockScreenCases{"state", "lock", "unlock"};

BridgeCommand::DNS dnsFrom(const JsonObjectReader& object)
{
    const auto [action, members] = subCase<BridgeCommand::DNS::Case>(object, dnsCases);
    BridgeCommand::DNS dns{action, {}};
    if (action == BridgeCommand::DNS::Case::set)
        dns.servers = members.get<BridgeTexts>("servers");
    return dns;
}

BridgeCommand::DynamicStore dynamicStoreFrom(const JsonObjectReader& object)
{
    const auto [action, members] = subCase<BridgeCommand::DynamicStore::Case>(object, dynamicStoreCases);
    BridgeCommand::DynamicStore store{action, members.get<BridgeText>("key"), {}};
    if (action == BridgeCommand::DynamicStore::Case::restore)
        store.snapshot = members.get<QByteArray>("snapshot");
    return store;
}

BridgeCommand::Proxy proxyFrom(const JsonObjectReader& object)
{
    const auto [action, members] = subCase<BridgeCommand::Proxy::Case>(object, proxyCases);
    BridgeCommand::Proxy proxy;
    proxy.action = action;
    if (action == BridgeCommand::Proxy::Case::set) {
        proxy.host = members.get<BridgeText>("host");
        proxy.port = BridgeJson::int32(members.required("port"));
        proxy.kind = members.get<BridgeCommand::Proxy::Kind>("kind");
    }
    return proxy;
}

BridgeCommand::Notifications notificationsFrom(const JsonObjectReader& object)
{
    const auto [action, members] = subCase<BridgeCommand::Notifications::Case>(object, notificationCases);
    if (action == BridgeCommand::Notifications::Case::list)
        return {action, members.getOptional<BridgeText>("bundleID")};
    return {action, members.get<BridgeText>("bundleID")};
}

BridgeCommand::Health healthFrom(const JsonObjectReader& object)
{
    using Case = BridgeCommand::Health::Case;
    const auto [action, members] = subCase<Case>(object, healthCases);
    BridgeCommand::Health health{action, members.get<BridgeText>("bundleID"), {}};
    if (action == Case::approve || action == Case::revoke)
        health.typeIDs = members.get<BridgeTexts>("typeIDs");
    return health;
}

BridgeCommand::LockScreen lockScreenFrom(const JsonObjectReader& object)
{
    return {subCase<BridgeCommand::LockScreen::Case>(object, lockScreenCases).first};
}

template<class Sub>
Sub actionOf(const JsonObjectReader& members, Sub (*read)(const JsonObjectReader&))
{
    return read(members.required("action").asObject());
}

struct SubCommandJson {
    Json operator()(const BridgeCommand::DNS& dns) const
    {
        Json members = Json::object();
        if (dns.action == BridgeCommand::DNS::Case::set)
            members["servers"] = duzudevi::encodeJson(dns.servers);
        return BridgeJson::tagged(caseName(dnsCases, size_t(dns.action)), std::move(members));
    }
    Json operator()(const BridgeCommand::DynamicStore& store) const
    {
        JsonObjectWriter members;
        members.put("key", store.key);
        if (store.action == BridgeCommand::DynamicStore::Case::restore)
            members.put("snapshot", store.snapshot);
        return BridgeJson::tagged(caseName(dynamicStoreCases, size_t(store.action)), members.take());
    }
    Json operator()(const BridgeCommand::Proxy& proxy) const
    {
        Json members = Json::object();
        if (proxy.action == BridgeCommand::Proxy::Case::set)
            members = JsonObjectWriter().put("host", proxy.host).put("port", qint64(proxy.port)).put("kind", proxy.kind).take();
        return BridgeJson::tagged(caseName(proxyCases, size_t(proxy.action)), std::move(members));
    }
    Json operator()(const BridgeCommand::Notifications& notifications) const
    {
        Json members = JsonObjectWriter().putIfPresent("bundleID", notifications.bundleID).take();
        return BridgeJson::tagged(caseName(notificationCases, size_t(notifications.action)), std::move(members));
    }
    Json operator()(const BridgeCommand::Health& health) const
    {
        using Case = BridgeCommand::Health::Case;
        JsonObjectWriter members;
        members.put("bundleID", health.bundleID);
        if (health.action == Case::approve || health.action == Case::revoke)
            members.put("typeIDs", health.typeIDs);
        return BridgeJson::tagged(caseName(healthCases, size_t(health.action)), members.take());
    }
    Json operator()(const BridgeCommand::LockScreen& lockScreen) const
    {
        return BridgeJson::tagged(caseName(lockScreenCases, size_t(lockScreen.action)), Json::object());
    }
    Json operator()(const BridgeAXRequest& request) const { return request.toJson(); }
};

struct RetryRule {
    bool operator()(const BridgeCommand::DNS& dns) const { return dns.action == BridgeCommand::DNS::Case::list; }
    bool operator()(const BridgeCommand::DynamicStore& store) const
    {
        return store.action == BridgeCommand::DynamicStore::Case::snapshot;
    }
    bool operator()(const BridgeCommand::Proxy& proxy) const { return proxy.action == BridgeCommand::Proxy::Case::list; }
    bool operator()(const BridgeCommand::Notifications& notifications) const
    {
        using Case = BridgeCommand::Notifications::Case;
        return notifications.action == Case::list || notifications.action == Case::delivered;
    }
    bool operator()(const BridgeCommand::Health& health) const { return health.action == BridgeCommand::Health::Case::list; }
    bool operator()(const BridgeCommand::LockScreen& lockScreen) const
    {
        return lockScreen.action == BridgeCommand::LockScreen::Case::state;
    }
    bool operator()(const BridgeAXRequest& request) const { return request.mayRetry(); }
    bool operator()(const BridgeCommand::Ping&) const { return true; }
    bool operator()(const auto&) const { return false; }
};

} // namespace

bool BridgeCommand::mayRetry() const
{
    return std::visit(RetryRule(), command);
}

BridgeCommand BridgeCommand::fromJson(const JsonObjectReader& object)
{
    const BridgeJson::UnionCase chosen = BridgeJson::oneCase(object, commandCaseNames);
    const JsonObjectReader& members = chosen.members;
    switch (chosen.index) {
    case 0:
        return {ClearContacts{}};
    case 1:
        return {ClearPhotos{}};
    case 2:
        return {actionOf(members, dnsFrom)};
    case 3:
        return {actionOf(members, dynamicStoreFrom)};
    case 4:
        return {actionOf(members, proxyFrom)};
    case 5:
        return {actionOf(members, notificationsFrom)};
    case 6:
        return {actionOf(members, healthFrom)};
    case 7:
        return {actionOf(members, lockScreenFrom)};
    case 8:
        return {actionOf(members, BridgeAXRequest::fromJson)};
    case 9:
        return {Ping{}};
    default:
        return {Shutdown{}};
    }
}

Json BridgeCommand::toJson() const
{
    const std::string_view name = caseName(commandCaseNames, command.index());
    return std::visit(
        [name](const auto& payload) -> Json {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_invocable_v<SubCommandJson, const Payload&>)
                return BridgeJson::tagged(name, "action", SubCommandJson()(payload));
            else
                return BridgeJson::tagged(name, Json::object());
        },
        command);
}

} // namespace simulatorbridgeprotocol
