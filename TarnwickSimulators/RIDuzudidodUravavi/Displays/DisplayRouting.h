#pragma once

#include "RADurerirEdad/Targets/DisplaySelection.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayConfiguration.h"
#include "RIDuzudidodUravavi/Displays/SimulatorInteractionDisplay.h"

#include <optional>

namespace riduzudidoduravavi {

// Route kinds: what the identifier of a selected display means.
struct AccessibilityRoute {};
struct DigitizerRoute {};

// Where an interaction was routed: the one display offered, or one display
// among several with the route's identifier for it.
template<class Route>
class RoutedDisplay {
public:
    static RoutedDisplay sole(SimulatorInteractionDisplay display) { return RoutedDisplay(std::move(display), 0, true); }
    static RoutedDisplay selected(SimulatorDisplay display, quint32 id)
    {
        return RoutedDisplay(SimulatorInteractionDisplay::identified(std::move(display)), id, false);
    }

    bool isSole() const { return m_sole; }
    const SimulatorInteractionDisplay& interactionDisplay() const { return m_display; }
    SimulatorDisplayGeometry geometry() const { return m_display.geometry(); }
    // Origin (0, 0), the geometry's point size.
    QRectF bounds() const { return QRectF(QPointF(0, 0), geometry().pointSize()); }
    // The route's identifier of a selected display; 0 for a sole one.
    quint32 id() const { return m_id; }
    std::optional<quint32> accessibilityID() const
        requires std::is_same_v<Route, AccessibilityRoute>
    {
        return m_sole ? std::nullopt : std::optional<quint32>(m_id);
    }

    bool operator==(const RoutedDisplay& other) const
    {
        return m_sole == other.m_sole && m_display == other.m_display && m_id == other.m_id;
    }

private:
    RoutedDisplay(SimulatorInteractionDisplay display, quint32 id, bool sole)
        : m_display(std::move(display))
        , m_id(id)
        , m_sole(sole)
    {
    }
    SimulatorInteractionDisplay m_display;
    quint32 m_id;
    bool m_sole;
};

// DisplaySelection.confirm(routedTo:latest:): throws when the routed
// interaction does not satisfy the selection; changes nothing.
void confirmSelection(const radureriredad::DisplaySelection& selection,
                      const std::optional<SimulatorInteractionDisplay>& routedTo,
                      const std::optional<SimulatorDisplayConfiguration>& latest);

} // namespace riduzudidoduravavi
