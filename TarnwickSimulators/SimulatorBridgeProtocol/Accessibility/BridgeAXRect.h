#pragma once

#include "Json/JsonReader.h"

#include <optional>

namespace simulatorbridgeprotocol {

// An element's frame. JSON keys "X", "Y", "Width", "Height"; absent fields are left out.
struct BridgeAXRect {
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> width;
    std::optional<double> height;

    BridgeAXRect() = default;
    // A value that is not finite is stored as absent.
    BridgeAXRect(std::optional<double> x, std::optional<double> y, std::optional<double> width,
                 std::optional<double> height);

    // Decoding stores what it reads, finite or not.
    static BridgeAXRect fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeAXRect&) const = default;
};

} // namespace simulatorbridgeprotocol
