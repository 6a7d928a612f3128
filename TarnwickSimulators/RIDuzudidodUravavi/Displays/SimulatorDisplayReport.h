/*
 * Holds one reading of a simulator's displays as a variant of four shapes: a display list, legacy
 * geometries, a transition or an error. Code outside builds a report through the static factories,
 * as the constructor is private, and reads it through the as... pointers, which are null for the
 * shapes not held. resolveDisplayReport relies on there being just these four, so a new shape
 * needs a branch there.
 */
#pragma once

#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceError.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplay.h"

#include <optional>
#include <variant>
#include <vector>

namespace riduzudidoduravavi {

// One interpreted reading of a simulator's displays.
class SimulatorDisplayReport {
public:
    struct Displays {
        std::vector<SimulatorDisplay> displays; // sorted by uniqueID
        bool operator==(const Displays&) const = default;
    };
    struct Legacy {
        std::vector<SimulatorDisplayGeometry> integrated;
        bool operator==(const Legacy&) const = default;
    };
    struct Transitioning {
        // May be empty, as a transition need not name the display it leads to.
        std::optional<SimulatorDisplay> incoming;
        bool operator==(const Transitioning&) const = default;
    };
    struct Failed {
        SimulatorCoreDeviceError error;
        bool operator==(const Failed&) const = default;
    };

    // Stores the list as passed without sorting it, so the caller must supply it in uniqueID
    // order.
    static SimulatorDisplayReport displays(std::vector<SimulatorDisplay> list) { return SimulatorDisplayReport(Displays{std::move(list)}); }
    static SimulatorDisplayReport legacy(std::vector<SimulatorDisplayGeometry> integrated) { return SimulatorDisplayReport(Legacy{std::move(integrated)}); }
    static SimulatorDisplayReport transitioning(std::optional<SimulatorDisplay> incoming) { return SimulatorDisplayReport(Transitioning{std::move(incoming)}); }
    static SimulatorDisplayReport failed(SimulatorCoreDeviceError error) { return SimulatorDisplayReport(Failed{std::move(error)}); }

    // Points into this report, so the pointer must not outlive it.
    const Displays* asDisplays() const { return std::get_if<Displays>(&m_reading); }
    const Legacy* asLegacy() const { return std::get_if<Legacy>(&m_reading); }
    const Transitioning* asTransitioning() const { return std::get_if<Transitioning>(&m_reading); }
    const Failed* asFailed() const { return std::get_if<Failed>(&m_reading); }
    bool isTransitioning() const { return asTransitioning() != nullptr; }

    // The held shape counts too: an empty display list never equals an empty legacy list.
    bool operator==(const SimulatorDisplayReport& other) const { return m_reading == other.m_reading; }

private:
    using Reading = std::variant<Displays, Legacy, Transitioning, Failed>;
    explicit SimulatorDisplayReport(Reading reading)
        : m_reading(std::move(reading))
    {
    }

    Reading m_reading;
};

} // namespace riduzudidoduravavi
