#pragma once

#include "RIDuzudidodUravavi/Displays/SimulatorDisplay.h"

#include <variant>

namespace riduzudidoduravavi {

// The display an interaction is aimed at: known by its identity, or only by
// its geometry when the simulator reports no identities.
class SimulatorInteractionDisplay {
public:
    static SimulatorInteractionDisplay identified(SimulatorDisplay display) { return SimulatorInteractionDisplay(std::move(display)); }
    static SimulatorInteractionDisplay legacy(SimulatorDisplayGeometry geometry) { return SimulatorInteractionDisplay(std::move(geometry)); }

    bool isIdentified() const { return std::holds_alternative<SimulatorDisplay>(m_target); }
    // Set only for identified displays.
    const SimulatorDisplay* display() const { return std::get_if<SimulatorDisplay>(&m_target); }
    // The display's geometry, or the legacy geometry.
    SimulatorDisplayGeometry geometry() const;

    // Same place, ignoring name and primary flag; identified never matches legacy.
    bool isSameTarget(const SimulatorInteractionDisplay& other) const;
    bool operator==(const SimulatorInteractionDisplay& other) const { return m_target == other.m_target; }

private:
    explicit SimulatorInteractionDisplay(std::variant<SimulatorDisplay, SimulatorDisplayGeometry> target)
        : m_target(std::move(target))
    {
    }

    std::variant<SimulatorDisplay, SimulatorDisplayGeometry> m_target;
};

} // namespace riduzudidoduravavi
