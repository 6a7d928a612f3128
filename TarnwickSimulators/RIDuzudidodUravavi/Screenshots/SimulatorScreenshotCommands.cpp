/*
 * Takes screenshots of a simulator, as a full result or as plain image bytes. The display
 * selection picks one of three paths: a chosen display, the active display or the main screen, and
 * the active path falls back to the main screen unless it was cancelled. The first two capture
 * through a fresh image and look the display up again afterwards, so that a picture of a display
 * that changed meanwhile is not returned. The main screen path reuses one image guarded by
 * m_imageLock. All three end in the same encoding step.
 */
#include "RIDuzudidodUravavi/Screenshots/SimulatorScreenshotCommands.h"

#include "RIDuzudidodUravavi/Displays/DisplayReading.h"
#include "RIDuzudidodUravavi/Displays/DisplayTargetResolution.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayCommands.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayError.h"
#include "RIDuzudidodUravavi/Errors/SimulatorStateError.h"
#include "RIDuzudidodUravavi/Framebuffers/SimDisplayRenderableSurface.h"
#include "RIDuzudidodUravavi/Framebuffers/SimulatorFramebufferCommands.h"
#include "RIDuzudidodUravavi/Screenshots/ScreenshotRenderer.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

#include "RADurerirEdad/Screenshots/ScreenshotGeometry.h"

namespace riduzudidoduravavi {

namespace {

using radureriredad::ScreenshotConfiguration;
using radureriredad::ScreenshotResult;

// The display a resolution names for a screenshot: a selected one, or a sole identified one that is active.
std::optional<SimulatorDisplay> capturableDisplay(const SimulatorDisplayResolution& resolution)
{
    const SimulatorDisplayTarget* target = resolution.asTarget();
    if (!target)
        return std::nullopt;
    const SimulatorDisplay* display = target->interactionDisplay().display();
    // Activity is checked for a sole target alone: a sole inactive display gives none, while a
    // selected inactive one is still returned.
    if (!display || (target->isSole() && !display->isActive()))
        return std::nullopt;
    return *display;
}

// Builds log text that tells why no display was captured. A sole but inactive display with unique
// ID A reads target(sole(A)); a target without display details has legacy in place of the ID.
QString resolutionDescription(const SimulatorDisplayResolution& resolution)
{
    if (resolution.isTransitioning())
        return QStringLiteral("transitioning");
    if (const SimulatorDisplayTarget* target = resolution.asTarget()) {
        const SimulatorDisplay* display = target->interactionDisplay().display();
        return QStringLiteral("target(%1(%2))")
            .arg(target->isSole() ? QStringLiteral("sole") : QStringLiteral("selected"),
                 display ? display->uniqueID : QStringLiteral("legacy"));
    }
    // The resolution is neither transitioning nor a target here, so the fallback pointer is
    // dereferenced without a check; a new resolution state would need its own branch above.
    const SimulatorDisplayFallback& fallback = *resolution.asFallback();
    switch (fallback.kind) {
    case SimulatorDisplayFallback::Kind::unreadable:
        return QStringLiteral("fallback(unreadable(%1))").arg(fallback.error->errorDescription());
    case SimulatorDisplayFallback::Kind::legacyIntegratedDisplays:
        return QStringLiteral("fallback(legacyIntegratedDisplays(count: %1))").arg(fallback.count);
    case SimulatorDisplayFallback::Kind::ambiguousActiveDisplays:
        return QStringLiteral("fallback(ambiguousActiveDisplays([%1]))").arg(fallback.uniqueIDs.join(QStringLiteral(", ")));
    case SimulatorDisplayFallback::Kind::unknownActivity:
        return QStringLiteral("fallback(unknownActivity)");
    case SimulatorDisplayFallback::Kind::noActiveIntegratedDisplay:
        break;
    }
    return QStringLiteral("fallback(noActiveIntegratedDisplay)");
}

ScreenshotResult encoded(const SurfaceImage& captured, const ScreenshotConfiguration& configuration, std::optional<double> screenScale)
{
    // Passes the size of the oriented source, not of the cropped picture, along with the already
    // transformed image.
    return ScreenshotRenderer::renderTransformed(captured.image, captured.sourceSize, configuration.encoding, screenScale);
}

} // namespace

SimulatorScreenshotError::SimulatorScreenshotError()
    : UserFacingError(QStringLiteral("Failed to capture a screenshot"), QStringLiteral("screenshot_capture_failed"))
{
}

SimulatorScreenshotError SimulatorScreenshotError::captureFailed()
{
    return SimulatorScreenshotError();
}

std::shared_ptr<SimulatorScreenshotCommands> SimulatorScreenshotCommands::of(Simulator& simulator)
{
    // Throws std::bad_weak_ptr unless a shared_ptr already owns the simulator.
    const std::shared_ptr<Simulator> owner = simulator.shared_from_this();
    return simulator.commandCache().resolve<SimulatorScreenshotCommands>(
        [&owner] { return std::make_shared<SimulatorScreenshotCommands>(owner); });
}

SimulatorScreenshotCommands::SimulatorScreenshotCommands(const std::shared_ptr<Simulator>& simulator)
    : m_simulator(simulator)
{
}

// Turns the weak reference into a strong one that the caller holds during its work; throws once
// the simulator is gone.
std::shared_ptr<Simulator> SimulatorScreenshotCommands::requireSimulator() const
{
    std::shared_ptr<Simulator> simulator = m_simulator.lock();
    if (!simulator)
        throw WeakTargetError::simulator();
    return simulator;
}

QCoro::Task<ScreenshotResult> SimulatorScreenshotCommands::take(ScreenshotConfiguration configuration, duzudevi::CancellationToken cancellation)
{
    // Keeps this object alive while the coroutine is suspended, as the caller may drop its
    // reference meanwhile.
    const std::shared_ptr<SimulatorScreenshotCommands> self = shared_from_this();
    // Called for its exception alone: a request for a vanished simulator fails before a path is
    // started.
    requireSimulator();
    switch (configuration.display.kind()) {
    case radureriredad::DisplaySelection::Kind::display:
    case radureriredad::DisplaySelection::Kind::configuration:
        co_return co_await self->chosenDisplay(std::move(configuration), std::move(cancellation));
    case radureriredad::DisplaySelection::Kind::main:
        co_return co_await self->mainScreen(std::move(configuration), std::move(cancellation));
    case radureriredad::DisplaySelection::Kind::active:
        break;
    }
    co_return co_await self->activeDisplay(std::move(configuration), std::move(cancellation));
}

QCoro::Task<QByteArray> SimulatorScreenshotCommands::takeForRepl(std::optional<QRectF> cropRect, bool asPNG, duzudevi::CancellationToken cancellation)
{
    const std::shared_ptr<SimulatorScreenshotCommands> self = shared_from_this();
    ScreenshotConfiguration configuration;
    configuration.encoding = asPNG ? radureriredad::ScreenshotEncoding::png() : radureriredad::ScreenshotEncoding::tiff();
    configuration.cropRect = cropRect;
    // Crop coordinates are read as points; the display selection stays at the configuration's
    // default.
    configuration.unit = radureriredad::ScreenshotUnit::points;
    const ScreenshotResult result = co_await self->take(std::move(configuration), std::move(cancellation));
    co_return result.imageData;
}

// Captures one display through its own short-lived SimulatorImage, whose destruction cancels the
// attachment. Members are not touched after the wait, and both display paths hold self around this
// call.
QCoro::Task<SurfaceImage> SimulatorScreenshotCommands::captureDisplay(SimulatorDisplay display, ScreenshotConfiguration configuration,
                                                                      duzudevi::CancellationToken cancellation)
{
    const std::shared_ptr<Simulator> simulator = requireSimulator();
    std::shared_ptr<SimDisplayRenderableSurface> surface =
        co_await SimDisplayRenderableSurface::forDisplay(display.uniqueID, simulator, std::move(cancellation));
    const std::shared_ptr<SimulatorImage> image =
        SimulatorImage::create(Framebuffer::create(std::move(surface), std::nullopt, simulator->logger()), simulator->logger());
    image->ensureAttached();
    // Passing the display makes the generator compare its bounds with the surface and turn the
    // picture; a mismatch throws SimulatorDisplayError.
    std::optional<SurfaceImage> captured = image->image(configuration, display.scale, display);
    // None means no surface, no complete frame in time or an empty render.
    if (!captured)
        throw SimulatorScreenshotError::captureFailed();
    co_return std::move(*captured);
}

QCoro::Task<ScreenshotResult> SimulatorScreenshotCommands::chosenDisplay(ScreenshotConfiguration configuration,
                                                                         duzudevi::CancellationToken cancellation)
{
    const std::shared_ptr<SimulatorScreenshotCommands> self = shared_from_this();
    const std::shared_ptr<SimulatorDisplayCommands> displays = SimulatorDisplayCommands::of(*requireSimulator());
    // This first lookup gets 5000 ms of settling time; the one after the capture gets none.
    const SimulatorDisplay display = co_await displays->activeDisplay(configuration.display, selectionSettling, cancellation);
    const SurfaceImage captured = co_await self->captureDisplay(display, configuration, cancellation);
    const SimulatorDisplay still = co_await displays->activeDisplay(configuration.display, std::chrono::milliseconds(0), cancellation);
    // A display that no longer compares equal discards the picture, since the rotation, bounds or
    // scale used for it may be out of date.
    if (!(still == display))
        throw SimulatorDisplayError::changed();
    co_return encoded(captured, configuration, display.scale);
}

// Falls back to mainScreen both when no display is identified and when the capture throws,
// including the changed error raised below. The configuration is copied until then, because the
// fallback still needs it.
QCoro::Task<ScreenshotResult> SimulatorScreenshotCommands::activeDisplay(ScreenshotConfiguration configuration,
                                                                         duzudevi::CancellationToken cancellation)
{
    const std::shared_ptr<SimulatorScreenshotCommands> self = shared_from_this();
    const std::shared_ptr<Simulator> simulator = requireSimulator();
    const std::shared_ptr<SimulatorDisplayCommands> displays = SimulatorDisplayCommands::of(*simulator);
    std::optional<ScreenshotResult> result;
    try {
        const SimulatorDisplayResolution resolution = co_await DisplayTargetResolution::resolveDisplay(displays, cancellation);
        const std::optional<SimulatorDisplay> display = capturableDisplay(resolution);
        if (!display) {
            simulator->logger()->log(QStringLiteral("Capturing the main screen, as no active display is identified: ")
                                     + resolutionDescription(resolution));
        } else {
            const SurfaceImage captured = co_await self->captureDisplay(*display, configuration, cancellation);
            // Applies the same test as before the capture, so a sole display that became inactive
            // also counts as changed.
            const std::optional<SimulatorDisplay> still = capturableDisplay(co_await displays->resolveDisplayOnce(cancellation));
            if (!still || !(*still == *display))
                throw SimulatorDisplayError::changed();
            result = encoded(captured, configuration, display->scale);
        }
    } catch (const duzudevi::CancelledError&) {
        // Cancellation has to leave here; the handler below would turn it into a main screen
        // capture.
        throw duzudevi::CancelledError();
    } catch (const std::exception& error) {
        simulator->logger()->log(QStringLiteral("Capturing the main screen, as the active display could not be captured: ")
                                 + duzudevi::UserFacingError::descriptionOf(error));
    }
    // The fallback stands after the handlers because co_await is not allowed inside a catch block.
    if (result)
        co_return std::move(*result);
    co_return co_await self->mainScreen(std::move(configuration), std::move(cancellation));
}

QCoro::Task<ScreenshotResult> SimulatorScreenshotCommands::mainScreen(ScreenshotConfiguration configuration,
                                                                      duzudevi::CancellationToken cancellation)
{
    const std::shared_ptr<SimulatorScreenshotCommands> self = shared_from_this();
    std::shared_ptr<SimulatorImage> image;
    {
        // Released at the end of this block, since a mutex must not stay locked across the wait
        // for connect: the coroutine may resume on another thread.
        std::scoped_lock lock(self->m_imageLock);
        image = self->m_image;
    }
    const std::shared_ptr<Simulator> simulator = requireSimulator();
    if (!image) {
        const std::shared_ptr<Framebuffer> framebuffer =
            co_await SimulatorFramebufferCommands(simulator).connect(radureriredad::DisplaySelection::main(), cancellation);
        std::scoped_lock lock(self->m_imageLock);
        // Two first captures can both connect. The one that gets here first stores its image, and
        // the other adopts that image and drops its own framebuffer.
        if (!self->m_image)
            self->m_image = SimulatorImage::create(framebuffer, simulator->logger());
        image = self->m_image;
    }
    const std::optional<radureriredad::TargetScreenInfo> screenInfo = simulator->screenInfo();
    const std::optional<double> screenScale = screenInfo ? std::optional<double>(screenInfo->scale) : std::nullopt;
    // The image attaches inside this call. If that throws, the stored image stays unattached and
    // the next capture tries again.
    std::optional<SurfaceImage> captured = image->image(configuration, screenScale, std::nullopt);
    if (!captured)
        throw SimulatorScreenshotError::captureFailed();
    co_return encoded(*captured, configuration, screenScale);
}

} // namespace riduzudidoduravavi
