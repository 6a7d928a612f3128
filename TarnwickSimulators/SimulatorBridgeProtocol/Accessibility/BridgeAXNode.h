#pragma once

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXIndirect.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXPoint.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXRect.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXScalar.h"

#include <map>
#include <optional>
#include <vector>

namespace simulatorbridgeprotocol {

// One accessibility element as a guest reads it. Every field is optional;
// each travels under the raw value of the BridgeAXWire::Node case of its name.
struct BridgeAXNode {
    std::optional<BridgeAXScalar> elementType;
    std::optional<BridgeAXScalar> elementBaseType;
    std::optional<BridgeAXScalar> label;
    std::optional<BridgeAXScalar> value;
    std::optional<BridgeAXScalar> identifier;
    std::optional<BridgeAXRect> frame;
    std::optional<BridgeAXScalar> automationType;
    std::optional<quint64> xcTraits;
    std::optional<std::vector<BridgeAXNode>> children;
    std::optional<quint32> windowDisplayID;
    std::optional<bool> isVisible;
    std::optional<BridgeAXPoint> visiblePoint;
    std::optional<BridgeAXPoint> centerPoint;
    std::optional<bool> userInteractionEnabled;
    // Another element given as the explanation for this one.
    BridgeAXIndirect<std::optional<BridgeAXNode>> explainedBy;
    std::optional<bool> isEnabled;
    std::optional<qint64> translatorRole;
    std::optional<qint64> translatorSubrole;
    std::optional<quint64> traits;
    std::optional<quint64> elementIdentity;
    std::optional<std::map<QString, BridgeText>> attributeReadFailures;

    // Fails past BridgeJson::maxTreeDepth levels of children or explanations.
    static BridgeAXNode fromJson(const duzudevi::JsonObjectReader& object, int depth = 0);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeAXNode& other) const;
};

} // namespace simulatorbridgeprotocol
