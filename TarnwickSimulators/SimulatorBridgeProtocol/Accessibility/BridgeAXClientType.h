#pragma once

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXRequestingClient.h"

#include "Json/JsonReader.h"

#include <QString>

namespace simulatorbridgeprotocol {

// The kind of accessibility client a guest presents itself as. Its JSON form
// is the raw value, the case's position.
enum class BridgeAXClientType : quint64 {
    noClient,
    unidentified,
    application,
    xcodeHelper,
    xctest,
    scripter,
    systemEvents,
    voiceOver,
    switchControl,
    fullKeyboardAccess,
    voiceControl,
    accessibilityInspector,
};

namespace BridgeAXClientTypes {

const std::vector<BridgeAXClientType>& allCases();
// None above 11.
std::optional<BridgeAXClientType> fromRawValue(quint64 rawValue);
QString name(BridgeAXClientType type);
// Exact, case-sensitive, in table order.
std::optional<BridgeAXClientType> fromName(const QString& name);
BridgeAXRequestingClient requestingClient(BridgeAXClientType type);
bool deservesAutomation(BridgeAXClientType type);

} // namespace BridgeAXClientTypes

} // namespace simulatorbridgeprotocol

namespace duzudevi {

template<>
struct JsonCodec<simulatorbridgeprotocol::BridgeAXClientType> {
    static simulatorbridgeprotocol::BridgeAXClientType decode(const JsonValueReader& value);
    static Json encode(simulatorbridgeprotocol::BridgeAXClientType value) { return quint64(value); }
};

} // namespace duzudevi
