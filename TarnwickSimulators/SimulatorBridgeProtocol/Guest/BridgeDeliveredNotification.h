#pragma once

#include "SimulatorBridgeProtocol/Json/BridgeText.h"

#include <optional>

namespace simulatorbridgeprotocol {

// One notification an application delivered. The date is carried as the guest gives it.
struct BridgeDeliveredNotification {
    BridgeText bundleID;
    BridgeText identifier;
    BridgeText title;
    BridgeText subtitle;
    BridgeText body;
    BridgeText threadIdentifier;
    std::optional<double> date;

    static BridgeDeliveredNotification fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeDeliveredNotification&) const = default;
};

} // namespace simulatorbridgeprotocol
