#pragma once

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXWire.h"
#include "SimulatorBridgeProtocol/Json/BridgeText.h"

#include <optional>

namespace simulatorbridgeprotocol {

// A guest's failure record. Every field is optional; the JSON keys are the
// Envelope words ("error", "error_kind", "pid", "ax_error", "timeout_seconds",
// "outstanding", "effect").
struct BridgeAXFailure {
    std::optional<BridgeText> message;
    std::optional<BridgeAXWire::ErrorKind> kind;
    std::optional<qint32> pid;
    std::optional<qint32> axError;
    std::optional<double> timeoutSeconds;
    std::optional<bool> outstanding;
    std::optional<BridgeAXWire::Effect> effect;

    // The record's JSON keys, in field order.
    enum class CodingKeys { message, kind, pid, axError, timeoutSeconds, outstanding, effect };

    static BridgeAXFailure fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeAXFailure&) const = default;
};

} // namespace simulatorbridgeprotocol

namespace duzudevi {

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeAXFailure::CodingKeys> {
    using E = simulatorbridgeprotocol::BridgeAXFailure::CodingKeys;
    static constexpr std::array values{
        std::pair{E::message, std::string_view("error")},
        std::pair{E::kind, std::string_view("error_kind")},
        std::pair{E::pid, std::string_view("pid")},
        std::pair{E::axError, std::string_view("ax_error")},
        std::pair{E::timeoutSeconds, std::string_view("timeout_seconds")},
        std::pair{E::outstanding, std::string_view("outstanding")},
        std::pair{E::effect, std::string_view("effect")},
    };
};

} // namespace duzudevi
