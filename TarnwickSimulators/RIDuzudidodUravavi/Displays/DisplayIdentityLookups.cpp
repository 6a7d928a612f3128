#include "RIDuzudidodUravavi/Displays/DisplayIdentityLookups.h"

#include "RIDuzudidodUravavi/Displays/DisplayIdentityCache.h"
#include "RIDuzudidodUravavi/Displays/DisplayTargetResolution.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayInteractionError.h"

namespace riduzudidoduravavi::DisplayIdentityLookups {

QCoro::Task<std::uint32_t> digitizerTarget(std::shared_ptr<DisplayCommands> commands, SimulatorDisplay display,
                                           duzudevi::CancellationToken cancellation)
{
    if (const std::optional<std::uint32_t> cached = commands->identities().digitizerTarget(display.uniqueID))
        co_return *cached;
    const std::vector<SimulatorTouchscreen> touchscreens = co_await commands->touchscreens(cancellation);
    std::vector<std::uint32_t> matches;
    for (const SimulatorTouchscreen& touchscreen : touchscreens) {
        if (touchscreen.displayUniqueID == display.uniqueID)
            matches.push_back(touchscreen.digitizerTarget);
    }
    if (matches.size() != 1 || matches.front() == 0)
        throw SimulatorDisplayInteractionError::unsupportedCapability(QStringLiteral("a unique touchscreen target for display ")
                                                                      + display.uniqueID);
    co_await DisplayTargetResolution::validate(commands, SimulatorInteractionDisplay::identified(display), cancellation);
    commands->identities().record(touchscreens);
    co_return matches.front();
}

QCoro::Task<std::uint32_t> accessibilityID(std::shared_ptr<DisplayCommands> commands, SimulatorDisplay display,
                                           DEVurazeDisplayCapabilities required, duzudevi::CancellationToken cancellation)
{
    cancellation.throwIfCancelled();
    if (const std::optional<std::uint32_t> cached = commands->identities().accessibilityID(display.uniqueID, required))
        co_return *cached;
    throw SimulatorDisplayInteractionError::unsupportedCapability(QStringLiteral("accessibility display discovery"));
}

} // namespace riduzudidoduravavi::DisplayIdentityLookups
