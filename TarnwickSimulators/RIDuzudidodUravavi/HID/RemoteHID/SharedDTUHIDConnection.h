#pragma once

#include "RIDuzudidodUravavi/Connections/SimulatorSharedConnection.h"
#include "RIDuzudidodUravavi/HID/RemoteHID/SimulatorDTUHIDConnection.h"

#include <memory>

namespace riduzudidoduravavi {

class Simulator;

// A dtuhidd connection opened by its first user and shared by the later ones.
using SharedDTUHIDConnection = SimulatorSharedConnection<std::shared_ptr<SimulatorDTUHIDConnection>>;

// Opens the simulator's dtuhidd connection for one service, holding the
// simulator weakly (WeakTargetError::simulator once it is gone); a
// disconnect cancels the connection's channel.
SharedDTUHIDConnection sharedDTUHIDConnection(const std::shared_ptr<Simulator>& simulator, QString serviceName, DTUHIDConnectionTiming timing);

} // namespace riduzudidoduravavi
