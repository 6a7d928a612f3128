#pragma once

#include "RIDuzudidodUravavi/Displays/DisplayTransitionSettling.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayReport.h"
#include "RIDuzudidodUravavi/HID/Touchscreens/SimulatorTouchscreen.h"

#include "RADurerirEdad/Async/AsyncChannel.h"
#include "RADurerirEdad/Logging/ControlCoreLogger.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>

#include <vector>

namespace riduzudidoduravavi {

class DisplayConfigurationTracker;
class DisplayIdentityCache;

// What the display following, target resolution and identity lookups need
// of a simulator's displays; everything else is written once on top of it.
class DisplayCommands {
public:
    virtual ~DisplayCommands() = default;

    // One reading of the displays.
    virtual QCoro::Task<SimulatorDisplayReport> report(duzudevi::CancellationToken cancellation) = 0;
    virtual QCoro::Task<std::vector<SimulatorTouchscreen>> touchscreens(duzudevi::CancellationToken cancellation) = 0;
    virtual DisplayIdentityCache& identities() = 0;
    virtual DisplayTransitionSettling transitionSettling() const { return DisplayTransitionSettling::standard(); }
    virtual DisplayConfigurationTracker& configurationTracker() = 0;
    // The reports the simulator pushes; throws when it pushes none. The
    // channel finishes when the pushes end and fails when they fail.
    virtual radureriredad::AsyncChannel<SimulatorDisplayReport> reportPushes() = 0;
    // Where the following logs; null for no log lines.
    virtual radureriredad::LoggerPointer logger() const = 0;
};

} // namespace riduzudidoduravavi
