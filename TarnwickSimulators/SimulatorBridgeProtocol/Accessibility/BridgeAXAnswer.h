#pragma once

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXDisplayInventory.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXFailure.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXHitTestResponse.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXQuiescenceEvent.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXSettingResponse.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXSettingSnapshot.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXTreeResponse.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXWriteResponse.h"

#include <variant>

namespace simulatorbridgeprotocol {

// The one answer of an accessibility operation. JSON: {outer: {inner: payload}},
// "tree"/"hitTest"/"write"/"setting" with "response", "displays" with
// "inventory", "settingSnapshot" with "snapshot", "quiescence" with "event",
// "failure" with "reason".
struct BridgeAXAnswer {
    using Payload = std::variant<BridgeAXTreeResponse, BridgeAXHitTestResponse, BridgeAXWriteResponse, BridgeAXSettingResponse,
                                 BridgeAXDisplayInventory, BridgeAXSettingSnapshot, BridgeAXQuiescenceEvent, BridgeAXFailure>;
    Payload payload;

    // Every case but the failure.
    bool succeeded() const { return !std::holds_alternative<BridgeAXFailure>(payload); }
    // The payload's plain type name, as the host's error texts quote it.
    QString payloadTypeName() const;

    static BridgeAXAnswer fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeAXAnswer&) const = default;
};

} // namespace simulatorbridgeprotocol
