#pragma once

#include "Foundation/EnumStrings.h"
#include "Json/JsonReader.h"

#include <optional>

namespace simulatorbridgeprotocol {

// The guest's measurements of one tree read: "traverse_ms" and "mach_round_trips".
struct BridgeAXGuestPhases {
    std::optional<double> traverseMilliseconds;
    std::optional<qint64> machRoundTrips;

    enum class CodingKeys { traverseMilliseconds, machRoundTrips };

    static BridgeAXGuestPhases fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeAXGuestPhases&) const = default;
};

// Whether automation was on in the application when its tree was read, and
// whether the guest itself put it on: "enabled" and "asserted", both required.
struct BridgeAXAutomationState {
    bool enabled = false;
    bool asserted = false;

    static BridgeAXAutomationState fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeAXAutomationState&) const = default;
};

} // namespace simulatorbridgeprotocol

namespace duzudevi {

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeAXGuestPhases::CodingKeys> {
    using E = simulatorbridgeprotocol::BridgeAXGuestPhases::CodingKeys;
    static constexpr std::array values{
        std::pair{E::traverseMilliseconds, std::string_view("traverse_ms")},
        std::pair{E::machRoundTrips, std::string_view("mach_round_trips")},
    };
};

} // namespace duzudevi
