#pragma once

#include "RIDuzudidodUravavi/Displays/DisplayCommands.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayResolution.h"

#include "RADurerirEdad/Targets/DisplaySelection.h"

#include <chrono>
#include <memory>

namespace riduzudidoduravavi::DisplayTargetResolution {

// The display interactions target now, waiting out transitions and
// ambiguous or missing active displays within the settle policy. Past the
// deadline an ambiguous or missing active display is thrown as a
// SimulatorDisplayError, and a transition is returned as it is.
QCoro::Task<SimulatorDisplayResolution> resolveDisplay(std::shared_ptr<DisplayCommands> commands,
                                                       duzudevi::CancellationToken cancellation);
// Returns when the display an interaction was routed to is still the
// target; throws SimulatorDisplayError changed or transitioning otherwise.
QCoro::Task<> validate(std::shared_ptr<DisplayCommands> commands, SimulatorInteractionDisplay routed,
                       duzudevi::CancellationToken cancellation);
// The identified active display of the settled configuration, confirmed
// against the selection.
QCoro::Task<SimulatorDisplay> activeDisplay(std::shared_ptr<DisplayCommands> commands, radureriredad::DisplaySelection selection,
                                            std::chrono::milliseconds settledWithin, duzudevi::CancellationToken cancellation);

} // namespace riduzudidoduravavi::DisplayTargetResolution
