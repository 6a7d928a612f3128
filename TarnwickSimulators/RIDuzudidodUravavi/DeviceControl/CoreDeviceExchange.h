#pragma once

#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCChannel.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>

#include <memory>

namespace riduzudidoduravavi {

// One request and its reply on a channel of its own, under a time limit:
// the channel is activated (its events ignored), the reply, the limit or
// cancellation ends the wait, whichever comes first, and the channel is
// cancelled in every outcome. Failures become SimulatorCoreDeviceError
// (timedOut; unavailable with the peer's or the invalidation's text);
// cancellation passes as CancelledError.
QCoro::Task<XPCObject> exchangeOnChannel(std::shared_ptr<SimulatorXPCChannel> channel, XPCObject message, double timeout,
                                         duzudevi::CancellationToken cancellation);

} // namespace riduzudidoduravavi
