#pragma once

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXWire.h"
#include "SimulatorBridgeProtocol/Json/BridgeText.h"

#include <optional>
#include <variant>

namespace simulatorbridgeprotocol {

// A precondition of a write: the element's attribute must hold the text.
// JSON: {"key": the Node raw value, "value": text}.
struct BridgeAXWriteAssertion {
    BridgeAXWire::Node key = BridgeAXWire::Node::label;
    BridgeText value;

    static BridgeAXWriteAssertion fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeAXWriteAssertion&) const = default;
};

// One write to the element at a point: perform an action on it or set its value.
struct BridgeAXWriteRequest {
    // {"perform": {"action": raw}} or {"setValue": {"value": text}}.
    struct Kind {
        // An action to perform, or the text to set as the element's value.
        std::variant<BridgeAXWire::Action, BridgeText> value = BridgeAXWire::Action::press;

        static Kind perform(BridgeAXWire::Action action) { return {action}; }
        static Kind setValue(QString text) { return {BridgeText(std::move(text))}; }
        bool isSetValue() const { return value.index() == 1; }

        static Kind fromJson(const duzudevi::JsonObjectReader& object);
        duzudevi::Json toJson() const;

        bool operator==(const Kind&) const = default;
    };

    Kind kind;
    double x = 0;
    double y = 0;
    std::optional<qint32> pid;
    std::optional<BridgeAXWriteAssertion> assertion;
    // The one field callers may replace after building a write.
    std::optional<quint32> displayID;
    std::optional<BridgeTexts> attributes;

    // A value write leaves the element as one write does; a press or scroll does not.
    bool isIdempotent() const { return kind.isSetValue(); }
    BridgeAXWire::Verb verb() const;

    static BridgeAXWriteRequest fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeAXWriteRequest&) const = default;
};

} // namespace simulatorbridgeprotocol
