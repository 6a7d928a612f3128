#pragma once

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXOutcome.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXSettingResponse.h"

#include <map>

namespace simulatorbridgeprotocol {

// One record of a setting observation: the observed setting's state and
// further settings, each with its state or the failure of reading it.
struct BridgeAXSettingSnapshot {
    BridgeText setting;
    std::optional<bool> enabled;
    std::map<QString, BridgeAXOutcome<BridgeAXSettingResponse>> otherSettings;

    static BridgeAXSettingSnapshot fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeAXSettingSnapshot&) const = default;
};

} // namespace simulatorbridgeprotocol
