#include "RIDuzudidodUravavi/Displays/DisplayIdentityLookups.h"

#include "RIDuzudidodUravavi/Displays/AccessibilityDisplayInventory.h"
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
                                           std::shared_ptr<DEVurazeTransport> transport, DEVurazeDisplayCapabilities required,
                                           double receiveTimeout, duzudevi::CancellationToken cancellation)
{
    cancellation.throwIfCancelled();
    if (const std::optional<std::uint32_t> cached = commands->identities().accessibilityID(display.uniqueID, required))
        co_return *cached;
    QCoro::Task<DEVurazeReply> asking =
        transport->send(simulatorbridgeprotocol::BridgeAXRequest::displays(), receiveTimeout, cancellation);
    const DEVurazeReply reply = co_await std::move(asking);
    const BridgeAXDisplayInventory inventory = AccessibilityDisplayInventory::checked(reply.answer, required);
    std::vector<std::uint32_t> matches;
    for (const BridgeAXDisplayInventory::Display& entry : inventory.displays) {
        if (entry.uniqueID.text() == display.uniqueID)
            matches.push_back(entry.displayID);
    }
    if (matches.size() != 1)
        throw SimulatorDisplayInteractionError::missingMapping(display.uniqueID);
    co_await DisplayTargetResolution::validate(commands, SimulatorInteractionDisplay::identified(display), cancellation);
    commands->identities().record(inventory, required);
    co_return matches.front();
}

} // namespace riduzudidoduravavi::DisplayIdentityLookups
