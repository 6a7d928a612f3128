/*
 * Turns a display selection into a Framebuffer by finding a surface for it and, except for the
 * main selection, wrapping that surface so it can follow its display. connect() gathers the shared
 * objects in one FollowingParts value and passes it by value to the coroutines, so their frames
 * own what they use across suspensions. An explicit display or a configuration is pinned with
 * Movement::fixed, and a failed lookup reaches the caller. The active selection moves with the
 * active display and starts on the main screen when no active display can be captured. Only the
 * configuration path hands a generation to Framebuffer::create.
 */
#include "RIDuzudidodUravavi/Framebuffers/SimulatorFramebufferCommands.h"

#include "RIDuzudidodUravavi/Displays/DisplayReading.h"
#include "RIDuzudidodUravavi/Displays/DisplayRouting.h"
#include "RIDuzudidodUravavi/Displays/DisplayTargetResolution.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayCommands.h"
#include "RIDuzudidodUravavi/Framebuffers/FollowingFramebufferSurface.h"
#include "RIDuzudidodUravavi/Framebuffers/SimulatorFramebufferScreens.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

namespace riduzudidoduravavi {

namespace {

using Movement = FollowingFramebufferSurface::Movement;

// What the following surface needs to move: the configurations and a way to find a display's surface again.
struct FollowingParts {
    std::shared_ptr<SimulatorDisplayCommands> displays;
    std::shared_ptr<SimulatorFramebufferScreens> screens;
    radureriredad::LoggerPointer logger;

    // An empty uniqueID goes with a main screen surface whose display is not identified.
    std::shared_ptr<FramebufferSurface> follow(std::optional<QString> uniqueID, std::shared_ptr<FramebufferSurface> surface,
                                               Movement movement) const
    {
        // Both callbacks copy the shared pointer they need instead of capturing this, because the
        // surface keeps them after the coroutine frame holding these parts has ended.
        FollowingFramebufferSurface::Configurations configurations = [displays = displays] {
            return DisplayReading::followConfigurations(displays, SimulatorDisplayCommands::followingInterval);
        };
        // Later lookups get a token of their own, so they are not tied to the cancellation of the
        // connect that built the surface.
        FollowingFramebufferSurface::Locate locate = [screens = screens](QString id) {
            return screens->surface(std::move(id), duzudevi::CancellationToken());
        };
        return FollowingFramebufferSurface::create(std::move(uniqueID), std::move(surface), movement, std::move(configurations),
                                                   std::move(locate), logger);
    }
};

// Text for the log line only. A legacy fallback with a count of 2, for instance, reads
// "fallback(legacyIntegratedDisplays(count: 2))".
QString resolutionText(const SimulatorDisplayResolution& resolution)
{
    if (resolution.isTransitioning())
        return QStringLiteral("transitioning");
    if (resolution.asTarget())
        return QStringLiteral("target");
    // The dereference relies on the two returns above having ruled out a transition and a target.
    const SimulatorDisplayFallback& fallback = *resolution.asFallback();
    switch (fallback.kind) {
    case SimulatorDisplayFallback::Kind::unreadable:
        return QStringLiteral("fallback(unreadable(") + fallback.error->errorDescription() + QStringLiteral("))");
    case SimulatorDisplayFallback::Kind::legacyIntegratedDisplays:
        return QStringLiteral("fallback(legacyIntegratedDisplays(count: %1))").arg(fallback.count);
    case SimulatorDisplayFallback::Kind::ambiguousActiveDisplays:
        return QStringLiteral("fallback(ambiguousActiveDisplays([") + fallback.uniqueIDs.join(QStringLiteral(", ")) + QStringLiteral("]))");
    case SimulatorDisplayFallback::Kind::unknownActivity:
        return QStringLiteral("fallback(unknownActivity)");
    case SimulatorDisplayFallback::Kind::noActiveIntegratedDisplay:
        break;
    }
    return QStringLiteral("fallback(noActiveIntegratedDisplay)");
}

// The surface of the active display, or none when the main screen has to stand in.
QCoro::Task<std::optional<std::shared_ptr<FramebufferSurface>>> activeDisplaySurface(FollowingParts parts,
                                                                                     duzudevi::CancellationToken cancellation)
{
    const SimulatorDisplayResolution resolution = co_await DisplayTargetResolution::resolveDisplay(parts.displays, cancellation);
    const SimulatorDisplayTarget* target = resolution.asTarget();
    // A transition and every kind of fallback end here with nullopt rather than an exception, so
    // the caller chooses the main screen.
    if (!target) {
        parts.logger->log(QStringLiteral("Capturing the main screen, as no active display is identified: ") + resolutionText(resolution));
        co_return std::nullopt;
    }
    const SimulatorDisplay* display = target->interactionDisplay().display();
    // This branch needs an identified display, since the lookup goes by its ID; the sole branch
    // below also accepts a null one.
    if (!target->isSole()) {
        std::shared_ptr<FramebufferSurface> surface = co_await parts.screens->surface(display->uniqueID, cancellation);
        co_return parts.follow(display->uniqueID, std::move(surface), Movement::followsActiveDisplay);
    }
    // A sole display is captured through the main screen without a lookup by ID. Its ID, when
    // known, still goes along so the following surface knows which display it starts on.
    std::optional<QString> uniqueID = display ? std::optional<QString>(display->uniqueID) : std::nullopt;
    co_return parts.follow(std::move(uniqueID), parts.screens->mainScreenSurface(), Movement::followsActiveDisplay);
}

QCoro::Task<std::shared_ptr<FramebufferSurface>> followActiveDisplay(FollowingParts parts, duzudevi::CancellationToken cancellation)
{
    // Stays empty both when no active display is identified and when capturing it throws; each
    // case has logged its reason by the time this is tested.
    std::optional<std::shared_ptr<FramebufferSurface>> found;
    try {
        found = co_await activeDisplaySurface(parts, cancellation);
    } catch (const duzudevi::CancelledError&) {
        // A cancelled connect must end as cancelled, not be answered with a main screen surface.
        throw duzudevi::CancelledError();
    } catch (const std::exception& error) {
        parts.logger->log(QStringLiteral("Capturing the main screen, as the active display could not be captured: ")
                          + duzudevi::UserFacingError::descriptionOf(error));
    }
    if (found)
        co_return *found;
    // Starts without an ID but still follows the active display, so this start does not pin the
    // capture to the main screen. An exception from the main screen lookup is outside the try and
    // reaches the caller.
    co_return parts.follow(std::nullopt, parts.screens->mainScreenSurface(), Movement::followsActiveDisplay);
}

QCoro::Task<std::shared_ptr<Framebuffer>> boundToGeneration(FollowingParts parts, radureriredad::DisplaySelection selection,
                                                            duzudevi::CancellationToken cancellation)
{
    const std::chrono::milliseconds timeout = parts.displays->transitionSettling().timeout;
    // The wait for a configuration is bounded by the same timeout that transition settling uses.
    const SimulatorDisplayConfiguration configuration = co_await parts.displays->configuration(timeout, cancellation);
    const SimulatorDisplay display = configuration.activeDisplay();
    // Checks the selection against the very configuration the display was taken from, and before
    // the surface lookup, so an exception here ends the connect with no surface requested.
    confirmSelection(selection, SimulatorInteractionDisplay::identified(display), configuration);
    std::shared_ptr<FramebufferSurface> surface = co_await parts.screens->surface(display.uniqueID, cancellation);
    // The generation comes from the selection, not from the configuration just read.
    co_return Framebuffer::create(parts.follow(display.uniqueID, std::move(surface), Movement::fixed), selection.generation(), parts.logger);
}

} // namespace

QCoro::Task<std::shared_ptr<Framebuffer>> SimulatorFramebufferCommands::connect(radureriredad::DisplaySelection display,
                                                                                duzudevi::CancellationToken cancellation)
{
    // From here on only locals are used, so the coroutine does not touch this object after a
    // suspension.
    const std::shared_ptr<Simulator> simulator = m_simulator;
    const FollowingParts parts{SimulatorDisplayCommands::of(*simulator), std::make_shared<SimulatorFramebufferScreens>(simulator),
                               simulator->logger()};
    switch (display.kind()) {
    case radureriredad::DisplaySelection::Kind::display: {
        std::shared_ptr<FramebufferSurface> surface = co_await parts.screens->surface(display.uniqueID(), cancellation);
        co_return Framebuffer::create(parts.follow(display.uniqueID(), std::move(surface), Movement::fixed), std::nullopt, parts.logger);
    }
    case radureriredad::DisplaySelection::Kind::configuration:
        co_return co_await boundToGeneration(parts, display, cancellation);
    case radureriredad::DisplaySelection::Kind::main:
        // The one selection whose surface is not wrapped: it stays on the main screen whatever the
        // configuration does.
        co_return Framebuffer::create(parts.screens->mainScreenSurface(), std::nullopt, parts.logger);
    case radureriredad::DisplaySelection::Kind::active:
        break;
    }
    std::shared_ptr<FramebufferSurface> following = co_await followActiveDisplay(parts, cancellation);
    co_return Framebuffer::create(std::move(following), std::nullopt, parts.logger);
}

} // namespace riduzudidoduravavi
