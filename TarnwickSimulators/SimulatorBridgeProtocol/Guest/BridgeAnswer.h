#pragma once

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXAnswer.h"
#include "SimulatorBridgeProtocol/Guest/BridgeDeliveredNotification.h"
#include "SimulatorBridgeProtocol/Guest/BridgeHealthAnswer.h"
#include "SimulatorBridgeProtocol/Guest/BridgeLockScreenState.h"
#include "SimulatorBridgeProtocol/Guest/BridgeNetworkConfiguration.h"
#include "SimulatorBridgeProtocol/Guest/BridgeNotificationSettings.h"

#include <variant>

namespace simulatorbridgeprotocol {

// One item of a guest command's reply data. JSON: {case: {label: payload}}.
struct BridgeAnswer {
    // A dynamic-store snapshot that a later restore carries back; Base64 in JSON.
    struct DynamicStoreSnapshot {
        QByteArray propertyList;
        bool operator==(const DynamicStoreSnapshot&) const = default;
    };

    std::variant<BridgeAXAnswer, BridgeNotificationSettings, BridgeDeliveredNotification, BridgeHealthAnswer,
                 BridgeNetworkConfiguration, DynamicStoreSnapshot, BridgeLockScreenState>
        payload;

    // The payload alone as one compact, sorted, "/"-escaped line without a
    // line feed: a snapshot as its Base64 string, a network configuration as
    // its property list read back. Throws BridgeEncodingError when it cannot be written.
    QString jsonLine() const;

    static BridgeAnswer fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeAnswer&) const = default;
};

} // namespace simulatorbridgeprotocol
