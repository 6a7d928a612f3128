#pragma once

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXClientType.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXTraversal.h"
#include "SimulatorBridgeProtocol/Json/BridgeText.h"

#include <optional>

namespace simulatorbridgeprotocol {

// The limits and choices of a tree read. Decoding defaults nothing: all but
// "attributes" and "automationMode" are required.
struct BridgeAXReadOptions {
    static constexpr qint64 defaultMaxDepth = 100;
    static constexpr qint64 defaultMaxNodes = 5000;

    qint64 maxDepth = defaultMaxDepth;
    qint64 maxNodes = defaultMaxNodes;
    // Attribute keys in the words of BridgeAXWire::Node; none: the guest's default list.
    std::optional<BridgeTexts> attributes;
    bool explainUnreachable = false;
    BridgeAXTraversal traversal = BridgeAXTraversal::viewHierarchy;
    // None: the guest decides.
    std::optional<bool> automationMode;
    BridgeAXClientType clientType = BridgeAXClientType::noClient;

    static BridgeAXReadOptions fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeAXReadOptions&) const = default;
};

} // namespace simulatorbridgeprotocol
