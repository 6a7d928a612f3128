/*
 * Translates the display layer's answers into what a HID send needs. routeDisplay resolves the
 * target and lets routedDisplay pack it with its route and clamping size; confirm holds that
 * result against the selection. latestGeneration supplies the number that changesFrom later
 * compares with while the send runs. All of them reach the display layer through the shared
 * m_commands.
 */
#include "RIDuzudidodUravavi/HID/Operations/DisplayCommandsHIDDisplays.h"

#include "RIDuzudidodUravavi/Displays/DisplayConfigurationTracker.h"
#include "RIDuzudidodUravavi/Displays/DisplayIdentityLookups.h"
#include "RIDuzudidodUravavi/Displays/DisplayReading.h"
#include "RIDuzudidodUravavi/Displays/DisplayTargetResolution.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayError.h"

namespace riduzudidoduravavi {

SimulatorHIDRoutedDisplay DisplayCommandsHIDDisplays::routedDisplay(RoutedDisplay<DigitizerRoute> routed)
{
    // Two sizes are kept apart: the route takes the bounds of this geometry, while the clamping
    // size further down comes from routed.bounds().
    const SimulatorDisplayGeometry geometry = routed.geometry();
    SimulatorHIDRoute route;
    route.kind = routed.isSole() ? SimulatorHIDRoute::Kind::sole : SimulatorHIDRoute::Kind::selected;
    route.digitizerTarget = routed.id();
    route.boundsWidth = geometry.bounds.width();
    route.boundsHeight = geometry.bounds.height();
    route.scale = geometry.scale;
    // The geometry is captured by value because both mapping functions leave with the route and
    // outlive this call.
    route.unrotatedPoint = [geometry](HIDPoint seen) {
        const QPointF point = geometry.unrotatedPoint(QPointF(seen.x, seen.y));
        return HIDPoint{point.x(), point.y()};
    };
    route.unrotatedEdge = [geometry](SimulatorHIDEdge seen) { return geometry.unrotatedEdge(seen); };
    // Read before the return statement, which moves routed into the result.
    const QSizeF size = routed.bounds().size();
    return SimulatorHIDRoutedDisplay{std::move(route), size.width(), size.height(), std::move(routed)};
}

QCoro::Task<std::optional<SimulatorHIDRoutedDisplay>> DisplayCommandsHIDDisplays::routeDisplay(duzudevi::CancellationToken cancellation)
{
    const SimulatorDisplayResolution resolution = co_await DisplayTargetResolution::resolveDisplay(m_commands, cancellation);
    // A layout in transition is an error, whereas a resolution without a target is an ordinary
    // empty result that lets touches go unrouted.
    if (resolution.isTransitioning())
        throw SimulatorDisplayError::transitioning();
    const SimulatorDisplayTarget* target = resolution.asTarget();
    if (!target)
        co_return std::nullopt;
    // A sole display needs no digitizer target of its own, so this path skips the second lookup.
    if (target->isSole())
        co_return routedDisplay(RoutedDisplay<DigitizerRoute>::sole(target->interactionDisplay()));
    // Relies on a target that is not sole naming a concrete display. It is copied, so the lookup
    // below works on a value of its own.
    const SimulatorDisplay display = *target->interactionDisplay().display();
    const std::uint32_t digitizer = co_await DisplayIdentityLookups::digitizerTarget(m_commands, display, cancellation);
    co_return routedDisplay(RoutedDisplay<DigitizerRoute>::selected(display, digitizer));
}

std::optional<quint64> DisplayCommandsHIDDisplays::latestGeneration() const
{
    const std::optional<SimulatorDisplayConfiguration> latest = m_commands->configurationTracker().latest();
    return latest ? std::optional<quint64>(latest->generation) : std::nullopt;
}

void DisplayCommandsHIDDisplays::confirm(const radureriredad::DisplaySelection& selection,
                                         const std::optional<SimulatorHIDRoutedDisplay>& display) const
{
    std::optional<SimulatorInteractionDisplay> routedTo;
    // A display known only by its size has no routing, so it is judged just like no display at
    // all.
    if (display && display->routed)
        routedTo = display->routed->interactionDisplay();
    confirmSelection(selection, routedTo, m_commands->configurationTracker().latest());
}

QCoro::Task<bool> DisplayCommandsHIDDisplays::changesFrom(quint64 generation, duzudevi::CancellationToken cancellation)
{
    const radureriredad::AsyncChannel<SimulatorDisplayConfiguration> configurations =
        DisplayReading::followConfigurations(m_commands, observationPolling);
    for (;;) {
        std::optional<SimulatorDisplayConfiguration> configuration;
        try {
            configuration = co_await configurations.next(cancellation);
        } catch (const std::exception&) {
            // Cancelled, or the following failed: either ends the watch.
            configuration.reset();
        }
        if (!configuration) {
            configurations.cancel();
            co_return false;
        }
        // With generation 7 bound, a settled 7 keeps the loop going, while an unsettled 7 or a
        // settled 8 ends it as a change.
        if (configuration->phase.settled && configuration->generation == generation)
            continue;
        configurations.cancel();
        // A change that arrives once the token is cancelled counts as the end of the watch, so
        // stopping an operation is not reported as a new layout.
        co_return !cancellation.isCancelled();
    }
}

} // namespace riduzudidoduravavi
