/*
 * Turns one display report into a target, a fallback with its reason, or a transitioning outcome.
 * The entry function branches on the shape of the report and hands display lists and legacy
 * geometries to their own rules. Both rules take a lone integrated display if they can, and return
 * a fallback instead of guessing between several.
 */
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayResolution.h"

#include <algorithm>

namespace riduzudidoduravavi {

namespace {

SimulatorDisplayResolution fallbackOf(SimulatorDisplayFallback::Kind kind)
{
    SimulatorDisplayFallback fallback;
    fallback.kind = kind;
    return SimulatorDisplayResolution::fallback(fallback);
}

SimulatorDisplayResolution resolveLegacy(const std::vector<SimulatorDisplayGeometry>& integrated)
{
    // A geometry carries no activity to choose by, so counts of 0 and 2 both end in the fallback,
    // which records the count.
    if (integrated.size() == 1)
        return SimulatorDisplayResolution::target(SimulatorDisplayTarget::sole(SimulatorInteractionDisplay::legacy(integrated.front())));
    SimulatorDisplayFallback fallback;
    fallback.kind = SimulatorDisplayFallback::Kind::legacyIntegratedDisplays;
    fallback.count = int(integrated.size());
    return SimulatorDisplayResolution::fallback(fallback);
}

// Only integrated displays take part, in report order.
SimulatorDisplayResolution resolveDisplays(const std::vector<SimulatorDisplay>& displays)
{
    std::vector<SimulatorDisplay> integrated;
    std::copy_if(displays.begin(), displays.end(), std::back_inserter(integrated),
                 [](const SimulatorDisplay& display) { return display.isIntegrated; });
    // Tested before the single-display case, so even a lone integrated display gives a fallback
    // while its activity is unknown.
    const bool anyUnknown = std::any_of(integrated.begin(), integrated.end(), [](const SimulatorDisplay& display) {
        return display.activity == SimulatorDisplayActivity::unknown;
    });
    if (anyUnknown)
        return fallbackOf(SimulatorDisplayFallback::Kind::unknownActivity);
    // Activity is not asked for here: a lone integrated display is the target even when it is
    // inactive.
    if (integrated.size() == 1)
        return SimulatorDisplayResolution::target(SimulatorDisplayTarget::sole(SimulatorInteractionDisplay::identified(integrated.front())));
    std::vector<SimulatorDisplay> active;
    std::copy_if(integrated.begin(), integrated.end(), std::back_inserter(active),
                 [](const SimulatorDisplay& display) { return display.isActive(); });
    // Also the result when the report has no integrated display at all, since both filtered lists
    // are then empty.
    if (active.empty())
        return fallbackOf(SimulatorDisplayFallback::Kind::noActiveIntegratedDisplay);
    if (active.size() == 1)
        return SimulatorDisplayResolution::target(SimulatorDisplayTarget::selected(active.front()));
    SimulatorDisplayFallback fallback;
    fallback.kind = SimulatorDisplayFallback::Kind::ambiguousActiveDisplays;
    // With A and B active and C inactive, the fallback lists A and B.
    for (const SimulatorDisplay& display : active)
        fallback.uniqueIDs << display.uniqueID;
    return SimulatorDisplayResolution::fallback(fallback);
}

} // namespace

SimulatorDisplayResolution resolveDisplayReport(const SimulatorDisplayReport& report)
{
    if (report.isTransitioning())
        return SimulatorDisplayResolution::transitioning();
    if (const auto* failed = report.asFailed()) {
        SimulatorDisplayFallback fallback;
        fallback.kind = SimulatorDisplayFallback::Kind::unreadable;
        fallback.error = failed->error;
        return SimulatorDisplayResolution::fallback(fallback);
    }
    if (const auto* legacy = report.asLegacy())
        return resolveLegacy(legacy->integrated);
    // The other three shapes have returned above, so asDisplays() is not null here.
    return resolveDisplays(report.asDisplays()->displays);
}

} // namespace riduzudidoduravavi
