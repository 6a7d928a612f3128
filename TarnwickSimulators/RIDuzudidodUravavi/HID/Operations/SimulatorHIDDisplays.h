#pragma once

#include "RIDuzudidodUravavi/Displays/DisplayRouting.h"
#include "RIDuzudidodUravavi/HID/Routing/SimulatorHIDRoute.h"

#include "RADurerirEdad/Targets/DisplaySelection.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>

#include <optional>

namespace riduzudidoduravavi {

// A display a send's touches were routed to: its route for the transports
// and its size in points as the person sees it, into which touches are clamped.
struct SimulatorHIDRoutedDisplay {
    SimulatorHIDRoute route;
    double pointWidth = 0;
    double pointHeight = 0;
    // What the display layer routed to; none for a display known only by its size.
    std::optional<RoutedDisplay<DigitizerRoute>> routed;

    // The same routing, whatever the route's mapping functions.
    bool sameDisplay(const SimulatorHIDRoutedDisplay& other) const { return routed == other.routed; }
};

// What a HID operation asks of the simulator's display commands: where the
// touches of a send go, whether that is the display the send addressed,
// and whether the layout changed while the send ran.
class SimulatorHIDDisplays {
public:
    virtual ~SimulatorHIDDisplays() = default;

    // None when the display layer falls back (touches then go unrouted);
    // throws while the layout is still changing or the routing fails.
    virtual QCoro::Task<std::optional<SimulatorHIDRoutedDisplay>> routeDisplay(duzudevi::CancellationToken cancellation) = 0;
    // The newest settled configuration's generation; none before one is known.
    virtual std::optional<quint64> latestGeneration() const = 0;
    // Throws when the routed display is not the one the selection asks for,
    // judged against the newest settled configuration.
    virtual void confirm(const radureriredad::DisplaySelection& selection, const std::optional<SimulatorHIDRoutedDisplay>& display) const = 0;
    // Follows the configurations until one is not the settled one of the
    // generation (true) or the following ends or is cancelled (false).
    virtual QCoro::Task<bool> changesFrom(quint64 generation, duzudevi::CancellationToken cancellation) = 0;
};

} // namespace riduzudidoduravavi
