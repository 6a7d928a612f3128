#pragma once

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
// The accessibility bridge's ID of the display, when a lookup through the
// bridge cached it; no bridge transport reaches a guest from this service
// yet, so anything else is refused as unsupported.
QCoro::Task<std::uint32_t> accessibilityID(std::shared_ptr<DisplayCommands> commands, SimulatorDisplay display,
                                           DEVurazeDisplayCapabilities required, duzudevi::CancellationToken cancellation);

} // namespace riduzudidoduravavi::DisplayIdentityLookups
