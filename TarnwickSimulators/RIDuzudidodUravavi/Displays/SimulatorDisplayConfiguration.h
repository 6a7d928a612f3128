#pragma once

#include "RIDuzudidodUravavi/Displays/SimulatorDisplay.h"

#include <optional>
#include <variant>
#include <vector>

namespace riduzudidoduravavi {

// A simulator's displays as one value: the list, which one is active, whether
// the layout is settled, and a generation that changes exactly when the
// displays that interactions aim at change.
struct SimulatorDisplayConfiguration {
    class ActiveDisplay {
    public:
        enum class Kind { identified, unidentified, unresolved, unknown };

        static ActiveDisplay identified(SimulatorDisplay display) { return ActiveDisplay(Kind::identified, std::move(display)); }
        static ActiveDisplay unidentified(SimulatorDisplayGeometry geometry) { return ActiveDisplay(Kind::unidentified, std::move(geometry)); }
        static ActiveDisplay unresolved() { return ActiveDisplay(Kind::unresolved, std::monostate{}); }
        static ActiveDisplay unknown() { return ActiveDisplay(Kind::unknown, std::monostate{}); }

        Kind kind() const { return m_kind; }
        const SimulatorDisplay* display() const { return std::get_if<SimulatorDisplay>(&m_payload); }
        const SimulatorDisplayGeometry* geometry() const { return std::get_if<SimulatorDisplayGeometry>(&m_payload); }
        bool operator==(const ActiveDisplay& other) const { return m_kind == other.m_kind && m_payload == other.m_payload; }

    private:
        ActiveDisplay(Kind kind, std::variant<std::monostate, SimulatorDisplay, SimulatorDisplayGeometry> payload)
            : m_kind(kind)
            , m_payload(std::move(payload))
        {
        }
        Kind m_kind;
        std::variant<std::monostate, SimulatorDisplay, SimulatorDisplayGeometry> m_payload;
    };

    // Settled, or moving to another display (named when the report names it).
    struct Phase {
        bool settled = true;
        std::optional<SimulatorDisplay> incoming;

        static Phase settledPhase() { return {true, std::nullopt}; }
        static Phase transitioning(std::optional<SimulatorDisplay> incoming) { return {false, std::move(incoming)}; }
        bool operator==(const Phase&) const = default;
    };

    quint64 generation = 1;
    std::vector<SimulatorDisplay> displays;
    ActiveDisplay active = ActiveDisplay::unknown();
    Phase phase;

    // The identified active display of a settled configuration; throws the
    // display layer's errors otherwise.
    SimulatorDisplay activeDisplay() const;
    // The geometry of the active display, identified or not.
    SimulatorDisplayGeometry activeGeometry() const;

    bool operator==(const SimulatorDisplayConfiguration&) const = default;
};

} // namespace riduzudidoduravavi
