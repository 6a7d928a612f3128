#pragma once

#include "RIDuzudidodUravavi/HID/Sender/SimulatorHIDTransport.h"

#include <QString>

#include <optional>

namespace riduzudidoduravavi {

// The "CFBundleVersion" of the bundle that made the class "SimDevice"
// known; none without the class, its Info.plist or a text version.
std::optional<QString> hostCoreSimulatorVersion();

// Versions are compared numerically ("1155.10" is after "1155.4"); no version is not new enough.
bool isAtLeastCoreSimulator1155_4(const std::optional<QString>& version);

// Digitizer messages on a new enough CoreSimulator, legacy Indigo messages
// before it, unless the caller asked for one.
SimulatorHIDTransportType chosenTransportType(std::optional<SimulatorHIDTransportType> requested, const std::optional<QString>& coreSimulatorVersion);

// Opens the transport: the digitizer transport, or the Indigo transport,
// whose legacy client class only SimulatorKit provides (so its absence is
// clientClassUnavailable). An automatic choice is logged on the default logger.
QCoro::Task<SimulatorHIDTransport> negotiateHIDTransport(std::shared_ptr<Simulator> simulator, std::optional<SimulatorHIDTransportType> requested,
                                                         duzudevi::CancellationToken cancellation, DTUHIDConnectionTiming timing);

} // namespace riduzudidoduravavi
