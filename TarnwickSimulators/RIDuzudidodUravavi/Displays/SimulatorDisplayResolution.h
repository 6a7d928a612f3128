#pragma once

#include "RIDuzudidodUravavi/Displays/SimulatorDisplayReport.h"
#include "RIDuzudidodUravavi/Displays/SimulatorInteractionDisplay.h"

#include <QStringList>

#include <variant>

namespace riduzudidoduravavi {

// The display an interaction targets: the only one offered, or the one
// active display among several integrated ones.
class SimulatorDisplayTarget {
public:
    static SimulatorDisplayTarget sole(SimulatorInteractionDisplay display) { return SimulatorDisplayTarget(true, std::move(display)); }
    static SimulatorDisplayTarget selected(SimulatorDisplay display) { return SimulatorDisplayTarget(false, SimulatorInteractionDisplay::identified(std::move(display))); }

    bool isSole() const { return m_sole; }
    // For sole its own display, for selected the identified selected display.
    const SimulatorInteractionDisplay& interactionDisplay() const { return m_display; }
    bool operator==(const SimulatorDisplayTarget& other) const = default;

private:
    SimulatorDisplayTarget(bool sole, SimulatorInteractionDisplay display)
        : m_sole(sole)
        , m_display(std::move(display))
    {
    }
    bool m_sole;
    SimulatorInteractionDisplay m_display;
};

// Why no display could be chosen.
struct SimulatorDisplayFallback {
    enum class Kind { unreadable, legacyIntegratedDisplays, ambiguousActiveDisplays, unknownActivity, noActiveIntegratedDisplay };

    Kind kind = Kind::noActiveIntegratedDisplay;
    std::optional<SimulatorCoreDeviceError> error; // unreadable
    int count = 0;                                 // legacyIntegratedDisplays
    QStringList uniqueIDs;                         // ambiguousActiveDisplays

    bool operator==(const SimulatorDisplayFallback&) const = default;
};

// The outcome of resolving one report to a display.
class SimulatorDisplayResolution {
public:
    struct Transitioning {
        bool operator==(const Transitioning&) const = default;
    };

    static SimulatorDisplayResolution fallback(SimulatorDisplayFallback fallback) { return SimulatorDisplayResolution(std::move(fallback)); }
    static SimulatorDisplayResolution target(SimulatorDisplayTarget target) { return SimulatorDisplayResolution(std::move(target)); }
    static SimulatorDisplayResolution transitioning() { return SimulatorDisplayResolution(Transitioning{}); }

    const SimulatorDisplayFallback* asFallback() const { return std::get_if<SimulatorDisplayFallback>(&m_outcome); }
    const SimulatorDisplayTarget* asTarget() const { return std::get_if<SimulatorDisplayTarget>(&m_outcome); }
    bool isTransitioning() const { return std::holds_alternative<Transitioning>(m_outcome); }
    bool operator==(const SimulatorDisplayResolution& other) const { return m_outcome == other.m_outcome; }

private:
    explicit SimulatorDisplayResolution(std::variant<SimulatorDisplayFallback, SimulatorDisplayTarget, Transitioning> outcome)
        : m_outcome(std::move(outcome))
    {
    }
    std::variant<SimulatorDisplayFallback, SimulatorDisplayTarget, Transitioning> m_outcome;
};

// The rule that picks the target of one report; pure, never fails.
SimulatorDisplayResolution resolveDisplayReport(const SimulatorDisplayReport& report);

} // namespace riduzudidoduravavi
