#pragma once

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXGuestPhases.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXModal.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXNode.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXTraversal.h"

namespace simulatorbridgeprotocol {

// The answer to a tree read. "tree", "pid" and "truncated" are required.
struct BridgeAXTreeResponse {
    BridgeAXNode tree;
    qint32 pid = 0;
    // The guest stopped at a limit of the read options.
    bool truncated = false;
    std::optional<BridgeAXAutomationState> automation;
    std::optional<BridgeAXGuestPhases> phases;
    // How the frontmost application was resolved, for a read of it.
    std::optional<BridgeAXFrontmostMethod> method;
    std::optional<BridgeAXModal> modal;

    static BridgeAXTreeResponse fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeAXTreeResponse&) const = default;
};

} // namespace simulatorbridgeprotocol
