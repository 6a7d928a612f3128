#pragma once

#include "SimulatorBridgeProtocol/Json/BridgeText.h"

#include <variant>

namespace simulatorbridgeprotocol {

// One attribute value of an element. Its JSON form is the bare value: a
// string, true or false, a whole number (integer) or any other number (number).
struct BridgeAXScalar {
    std::variant<BridgeText, bool, qint64, double> value;

    static BridgeAXScalar string(QString text) { return {BridgeText(std::move(text))}; }
    static BridgeAXScalar boolean(bool flag) { return {flag}; }
    static BridgeAXScalar integer(qint64 number) { return {number}; }
    static BridgeAXScalar number(double number) { return {number}; }

    // An integer 1 is not a number 1.0; a number that is not a number is never equal.
    bool operator==(const BridgeAXScalar&) const = default;
};

} // namespace simulatorbridgeprotocol

namespace duzudevi {

template<>
struct JsonCodec<simulatorbridgeprotocol::BridgeAXScalar> {
    static simulatorbridgeprotocol::BridgeAXScalar decode(const JsonValueReader& value);
    static Json encode(const simulatorbridgeprotocol::BridgeAXScalar& scalar);
};

} // namespace duzudevi
