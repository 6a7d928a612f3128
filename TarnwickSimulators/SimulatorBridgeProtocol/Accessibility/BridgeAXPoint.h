#pragma once

#include "Json/JsonReader.h"

#include <optional>

namespace simulatorbridgeprotocol {

// A point of an element. JSON keys "X" and "Y"; absent fields are left out.
struct BridgeAXPoint {
    std::optional<double> x;
    std::optional<double> y;

    BridgeAXPoint() = default;
    // A value that is not finite is stored as absent.
    BridgeAXPoint(std::optional<double> x, std::optional<double> y);

    static BridgeAXPoint fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeAXPoint&) const = default;
};

// A coordinate as the geometry initialisers keep it: absent unless finite.
std::optional<double> finiteCoordinate(std::optional<double> value);

} // namespace simulatorbridgeprotocol
