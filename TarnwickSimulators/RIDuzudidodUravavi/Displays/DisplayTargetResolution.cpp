#include "RIDuzudidodUravavi/Displays/DisplayTargetResolution.h"

#include "RIDuzudidodUravavi/Displays/DisplayConfigurationTracker.h"
#include "RIDuzudidodUravavi/Displays/DisplayReading.h"
#include "RIDuzudidodUravavi/Displays/DisplayRouting.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayError.h"

#include "Foundation/CancellableSleep.h"

#include <optional>

namespace riduzudidoduravavi::DisplayTargetResolution {

namespace {

using Clock = std::chrono::steady_clock;
using Fallback = SimulatorDisplayFallback::Kind;

// The resolution to return now, or none to read again. Throws what the
// expired wait ends in.
std::optional<SimulatorDisplayResolution> decide(const SimulatorDisplayResolution& resolution, bool expired)
{
    if (resolution.asTarget())
        return resolution;
    if (resolution.isTransitioning())
        return expired ? std::optional(resolution) : std::nullopt;
    const SimulatorDisplayFallback& fallback = *resolution.asFallback();
    if (fallback.kind == Fallback::ambiguousActiveDisplays) {
        if (expired)
            throw SimulatorDisplayError::ambiguousActiveDisplays(fallback.uniqueIDs);
        return std::nullopt;
    }
    if (fallback.kind == Fallback::noActiveIntegratedDisplay) {
        if (expired)
            throw SimulatorDisplayError::noActiveIntegratedDisplay();
        return std::nullopt;
    }
    return resolution;
}

} // namespace

QCoro::Task<SimulatorDisplayResolution> resolveDisplay(std::shared_ptr<DisplayCommands> commands,
                                                       duzudevi::CancellationToken cancellation)
{
    const Clock::time_point deadline = Clock::now() + commands->transitionSettling().timeout;
    for (;;) {
        const DisplayRead read = co_await DisplayReading::readReport(commands, cancellation);
        const SimulatorDisplayResolution resolution = commands->configurationTracker().record(read).resolution;
        if (std::optional<SimulatorDisplayResolution> decided = decide(resolution, Clock::now() >= deadline))
            co_return *decided;
        co_await duzudevi::sleepFor(commands->transitionSettling().interval, cancellation);
    }
}

QCoro::Task<> validate(std::shared_ptr<DisplayCommands> commands, SimulatorInteractionDisplay routed,
                       duzudevi::CancellationToken cancellation)
{
    const SimulatorDisplayResolution resolution = co_await resolveDisplay(commands, cancellation);
    if (const SimulatorDisplayTarget* target = resolution.asTarget(); target && target->interactionDisplay().isSameTarget(routed))
        co_return;
    if (resolution.isTransitioning())
        throw SimulatorDisplayError::transitioning();
    throw SimulatorDisplayError::changed();
}

QCoro::Task<SimulatorDisplay> activeDisplay(std::shared_ptr<DisplayCommands> commands, radureriredad::DisplaySelection selection,
                                            std::chrono::milliseconds settledWithin, duzudevi::CancellationToken cancellation)
{
    const SimulatorDisplayConfiguration configuration =
        co_await DisplayReading::settledConfiguration(commands, settledWithin, cancellation);
    SimulatorDisplay display = configuration.activeDisplay();
    confirmSelection(selection, SimulatorInteractionDisplay::identified(display), commands->configurationTracker().latest());
    co_return display;
}

} // namespace riduzudidoduravavi::DisplayTargetResolution
