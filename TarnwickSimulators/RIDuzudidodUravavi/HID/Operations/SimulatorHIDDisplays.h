#pragma once

#include "RIDuzudidodUravavi/HID/Routing/SimulatorHIDRoute.h"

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
};

// What a HID operation asks of the simulator's display commands: where the
// touches of a send go. Implemented over the display commands.
class SimulatorHIDDisplays {
public:
    virtual ~SimulatorHIDDisplays() = default;

    // None when the display layer falls back (touches then go unrouted);
    // throws while the layout is still changing or the routing fails.
    virtual QCoro::Task<std::optional<SimulatorHIDRoutedDisplay>> routeDisplay(duzudevi::CancellationToken cancellation) = 0;
};

} // namespace riduzudidoduravavi
