#pragma once

namespace riduzudidoduravavi {

// What a simulator can do beyond plain touch input.
struct SimulatorCapabilities {
    bool hingeAngle = false;
    bool deviceMotion = false;
    bool multipleDisplays = false;

    bool operator==(const SimulatorCapabilities&) const = default;
};

} // namespace riduzudidoduravavi
