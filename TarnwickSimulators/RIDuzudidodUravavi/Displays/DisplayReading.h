#pragma once

#include "RIDuzudidodUravavi/Displays/DisplayCommands.h"
#include "RIDuzudidodUravavi/Displays/DisplayRead.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayConfiguration.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayResolution.h"

#include <chrono>
#include <memory>

namespace riduzudidoduravavi::DisplayReading {

inline constexpr std::chrono::milliseconds defaultPolling{250};

// One report with the next sequence number, taken before the report is read.
QCoro::Task<DisplayRead> readReport(std::shared_ptr<DisplayCommands> commands, duzudevi::CancellationToken cancellation);
// The resolution of one new read, whatever its case: it never waits for the
// layout to settle and raises nothing of its own (a failed report resolves to
// an unreadable fallback); a newer read already recorded wins over it.
QCoro::Task<SimulatorDisplayResolution> resolveOnce(std::shared_ptr<DisplayCommands> commands, duzudevi::CancellationToken cancellation);
// Reads until the report is no longer transitioning or the time is up; a read
// taken after the deadline is returned as it is.
QCoro::Task<DisplayRead> settledRead(std::shared_ptr<DisplayCommands> commands, std::chrono::milliseconds within,
                                     duzudevi::CancellationToken cancellation);
// The configuration the tracker derives from a settled read; throws the
// read's error or the tracker's SimulatorCoreDeviceError, never a time-out.
QCoro::Task<SimulatorDisplayConfiguration> settledConfiguration(std::shared_ptr<DisplayCommands> commands,
                                                                std::chrono::milliseconds within,
                                                                duzudevi::CancellationToken cancellation);
// Every new configuration, shared with the other subscribers of these
// displays: pushed reports while the simulator offers them, else polling at
// the smallest interval any subscriber asked for. Cancel the stream to leave.
radureriredad::AsyncChannel<SimulatorDisplayConfiguration> followConfigurations(std::shared_ptr<DisplayCommands> commands,
                                                                                std::chrono::milliseconds polling = defaultPolling);

} // namespace riduzudidoduravavi::DisplayReading
