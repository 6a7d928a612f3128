#pragma once

#include <QString>
#include <optional>

namespace riduzudidoduravavi {

// Picks a device type or runtime by its identifier or by its name.
struct SimulatorSelector {
    enum class Kind { identifier, name };
    Kind kind = Kind::identifier;
    QString text;

    static SimulatorSelector identifier(QString text) { return {Kind::identifier, std::move(text)}; }
    static SimulatorSelector name(QString text) { return {Kind::name, std::move(text)}; }

    bool operator==(const SimulatorSelector&) const = default;
};

// The device type a new simulator should have and, optionally, its runtime.
struct SimulatorCreationRequest {
    SimulatorSelector device;
    std::optional<SimulatorSelector> runtime;

    // "SimulatorCreationRequest(device: identifier(\"…\"), runtime: nil)".
    QString description() const;

    bool operator==(const SimulatorCreationRequest&) const = default;
};

} // namespace riduzudidoduravavi
