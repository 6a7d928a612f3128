/*
 * Keeps the facts of each client type in one table and answers the lookups by number, name and
 * requesting client from it. A type's raw value is its row, so factsOf indexes directly while
 * fromName searches. The JSON decoder goes through fromRawValue, which keeps numbers without a row
 * from becoming a type.
 */
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXClientType.h"

#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include <array>
#include <utility>

namespace simulatorbridgeprotocol::BridgeAXClientTypes {

namespace {

struct ClientTypeFacts {
    BridgeAXClientType type;
    const char* name;
    BridgeAXRequestingClient requestingClient;
};

using Client = BridgeAXRequestingClient;
using Type = BridgeAXClientType;

// Rows must follow the enumerators' order without gaps. A new enumerator needs its row at the same
// position and a larger array size, or factsOf reads a wrong row or past the end. Several types
// may share a requesting client, so that mapping has no single inverse.
constexpr std::array<ClientTypeFacts, 12> clientTypeFacts{{
    {Type::noClient, "noClient", Client::noClient},
    {Type::unidentified, "unidentified", Client::noClient},
    {Type::application, "application", Client::scripting},
    {Type::xcodeHelper, "xcodeHelper", Client::xctest},
    {Type::xctest, "xctest", Client::xctest},
    {Type::scripter, "scripter", Client::scripting},
    {Type::systemEvents, "systemEvents", Client::scripting},
    {Type::voiceOver, "voiceOver", Client::voiceOver},
    {Type::switchControl, "switchControl", Client::assistiveTouch},
    {Type::fullKeyboardAccess, "fullKeyboardAccess", Client::fullKeyboardAccess},
    {Type::voiceControl, "voiceControl", Client::voiceControl},
    {Type::accessibilityInspector, "accessibilityInspector", Client::audit},
}};

// Does no range check: the type must be one of the enumerators, as those from fromRawValue and
// fromName are.
const ClientTypeFacts& factsOf(BridgeAXClientType type)
{
    return clientTypeFacts[size_t(type)];
}

} // namespace

const std::vector<BridgeAXClientType>& allCases()
{
    static const std::vector<BridgeAXClientType> cases = [] {
        std::vector<BridgeAXClientType> all;
        for (const ClientTypeFacts& facts : clientTypeFacts)
            all.push_back(facts.type);
        return all;
    }();
    return cases;
}

std::optional<BridgeAXClientType> fromRawValue(quint64 rawValue)
{
    // The table size is the bound: 11 gives accessibilityInspector, 12 gives none. The cast below
    // would accept any number.
    if (rawValue >= clientTypeFacts.size())
        return std::nullopt;
    return BridgeAXClientType(rawValue);
}

QString name(BridgeAXClientType type)
{
    return QString::fromLatin1(factsOf(type).name);
}

std::optional<BridgeAXClientType> fromName(const QString& wanted)
{
    for (const ClientTypeFacts& facts : clientTypeFacts) {
        if (wanted == QLatin1StringView(facts.name))
            return facts.type;
    }
    return std::nullopt;
}

BridgeAXRequestingClient requestingClient(BridgeAXClientType type)
{
    return factsOf(type).requestingClient;
}

// Decided by the requesting client alone, so xcodeHelper and xctest, which both map to
// Client::xctest, get the same answer.
bool deservesAutomation(BridgeAXClientType type)
{
    return BridgeAXRequestingClients::deservesAutomation(requestingClient(type));
}

} // namespace simulatorbridgeprotocol::BridgeAXClientTypes

namespace duzudevi {

simulatorbridgeprotocol::BridgeAXClientType JsonCodec<simulatorbridgeprotocol::BridgeAXClientType>::decode(
    const JsonValueReader& value)
{
    const quint64 raw = simulatorbridgeprotocol::BridgeJson::uint64(value);
    if (const auto type = simulatorbridgeprotocol::BridgeAXClientTypes::fromRawValue(raw))
        return *type;
    // No return follows, so this relies on fail not coming back. A raw 12 ends here with "12 is
    // not a known client type".
    value.fail(QStringLiteral("%1 is not a known client type").arg(raw));
}

} // namespace duzudevi
