#pragma once

#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDEvent.h"
#include "RIDuzudidodUravavi/HID/Routing/SimulatorHIDRoute.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>

namespace riduzudidoduravavi {

// Where a HID operation hands each primitive event, with the route of its touches.
class SimulatorHIDOperationSink {
public:
    virtual ~SimulatorHIDOperationSink() = default;

    virtual QCoro::Task<> send(SimulatorHIDEvent event, OptionalHIDRoute route, duzudevi::CancellationToken cancellation) = 0;
    virtual QCoro::Task<> drain(duzudevi::CancellationToken cancellation) = 0;
};

} // namespace riduzudidoduravavi
