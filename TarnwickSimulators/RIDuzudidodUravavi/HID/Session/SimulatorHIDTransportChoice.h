#pragma once

#include "RIDuzudidodUravavi/HID/Indigo/HostCoreSimulatorVersion.h"
#include "RIDuzudidodUravavi/HID/Sender/SimulatorHIDTransport.h"

#include <QString>

#include <optional>

namespace riduzudidoduravavi {

// Digitizer messages on a new enough CoreSimulator, legacy Indigo messages
// before it, unless the caller asked for one.
SimulatorHIDTransportType chosenTransportType(std::optional<SimulatorHIDTransportType> requested, const std::optional<QString>& coreSimulatorVersion);

// Opens the transport: the digitizer transport (with an Indigo companion
// for the trackpad on an Apple TV, when one can be made), or the Indigo
// transport. An automatic choice is logged on the default logger.
QCoro::Task<SimulatorHIDTransport> negotiateHIDTransport(std::shared_ptr<Simulator> simulator, std::optional<SimulatorHIDTransportType> requested,
                                                         duzudevi::CancellationToken cancellation, DTUHIDConnectionTiming timing);

} // namespace riduzudidoduravavi
