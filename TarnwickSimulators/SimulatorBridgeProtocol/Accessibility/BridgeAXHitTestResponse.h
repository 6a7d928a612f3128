#pragma once

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXNode.h"

namespace simulatorbridgeprotocol {

// The answer to a hit test: {"element": {"tree": node, "pid": n}} or {"empty": {}}.
struct BridgeAXHitTestResponse {
    // The element found and the process that owns it; none when nothing was at the point.
    struct Element {
        BridgeAXNode tree;
        qint32 pid = 0;
        bool operator==(const Element&) const = default;
    };
    std::optional<Element> element;

    static BridgeAXHitTestResponse found(BridgeAXNode tree, qint32 pid) { return {Element{std::move(tree), pid}}; }
    static BridgeAXHitTestResponse empty() { return {}; }

    static BridgeAXHitTestResponse fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeAXHitTestResponse&) const = default;
};

} // namespace simulatorbridgeprotocol
