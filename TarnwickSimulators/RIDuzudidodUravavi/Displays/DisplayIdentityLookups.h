#pragma once

#include "RIDuzudidodUravavi/Accessibility/DEVurazeTransport.h"
#include "RIDuzudidodUravavi/Displays/DEVurazeDisplayCapabilities.h"
#include "RIDuzudidodUravavi/Displays/DisplayCommands.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplay.h"

#include <cstdint>
#include <memory>

namespace riduzudidoduravavi::DisplayIdentityLookups {

// The digitizer target of the display's one touchscreen; a number is
// cached only after the display was confirmed as the target.
QCoro::Task<std::uint32_t> digitizerTarget(std::shared_ptr<DisplayCommands> commands, SimulatorDisplay display,
                                           duzudevi::CancellationToken cancellation);
// The accessibility bridge's ID of the display. A cached ID verified with
// the required capabilities is returned without asking; otherwise the guest
// is asked for its display inventory through the transport (waiting at most
// receiveTimeout seconds), the answer checked, and the ID of the one entry
// for the display's unique ID returned, the whole inventory cached once the
// display was confirmed as the target. No entry or several: missingMapping.
QCoro::Task<std::uint32_t> accessibilityID(std::shared_ptr<DisplayCommands> commands, SimulatorDisplay display,
                                           std::shared_ptr<DEVurazeTransport> transport, DEVurazeDisplayCapabilities required,
                                           double receiveTimeout, duzudevi::CancellationToken cancellation);

} // namespace riduzudidoduravavi::DisplayIdentityLookups
