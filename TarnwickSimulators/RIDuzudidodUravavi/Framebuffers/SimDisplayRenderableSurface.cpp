/*
 * Adapts a CoreSimulator screen object to a registrable framebuffer surface. Two lookups find that
 * object: one picks the main display from the device's IO ports by display class, the other asks
 * the ports' screen adapters for a screen with a given unique ID. Registration tries the SimScreen
 * callbacks first and falls back to the older surface callbacks, while unregister() clears both
 * styles. Surface callbacks pass through surfaceOf(), so registrants see shared surfaces or null,
 * not platform objects.
 */
#include "RIDuzudidodUravavi/Framebuffers/SimDisplayRenderableSurface.h"

#include "RIDuzudidodUravavi/CoreSimulator/SimDevice.h"
#include "RIDuzudidodUravavi/CoreSimulator/SimDeviceIO.h"
#include "RIDuzudidodUravavi/CoreSimulator/SimScreen.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayError.h"
#include "RIDuzudidodUravavi/Framebuffers/Framebuffer.h"
#include "RIDuzudidodUravavi/Framebuffers/FramebufferError.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

#include "RADurerirEdad/Async/AsyncEvent.h"
#include "RADurerirEdad/Async/WithTimeout.h"
#include "RADurerirEdad/Errors/ExceptionGuard.h"

namespace riduzudidoduravavi {

namespace {

using radureriredad::RuntimeObject;
using Objects = std::vector<std::shared_ptr<RuntimeObject>>;

// The shared surface inside a platform surface object, null for anything else.
IOSurface surfaceOf(const std::shared_ptr<RuntimeObject>& object)
{
    // The cast gives null for a null object as well, which registrants then receive as "the
    // surface went away".
    const auto* wrapped = dynamic_cast<const coresim::IOSurfaceObject*>(object.get());
    return wrapped ? wrapped->surface() : nullptr;
}

bool isRenderable(const std::shared_ptr<RuntimeObject>& object)
{
    // Both interfaces are required: the class calls the first through a raw pointer it does not
    // check again. A null object fails the casts and is skipped by the lookups.
    return dynamic_cast<coresim::SimDisplayIOSurfaceRenderable*>(object.get())
           && dynamic_cast<coresim::SimDisplayRenderable*>(object.get());
}

QString descriptionOf(const std::shared_ptr<RuntimeObject>& object)
{
    if (const auto* renderable = dynamic_cast<const coresim::SimDisplayRenderable*>(object.get()))
        return renderable->description();
    return QStringLiteral("<descriptor>");
}

// Runs a platform message whose failure is of no consequence.
template<class Work>
void ignoringFailure(Work work)
{
    // Swallows std::exception and what derives from it; anything else still passes through.
    try {
        radureriredad::guarded(work);
    } catch (const std::exception&) {
    }
}

QString portListText(const std::vector<std::shared_ptr<coresim::SimDeviceIOPortInterface>>& ports)
{
    QStringList printed;
    for (const auto& port : ports)
        printed << port->description();
    return QStringLiteral("[") + printed.join(QStringLiteral(", ")) + QStringLiteral("]");
}

// The display class of a descriptor's state, none (after a log line) when it has none.
std::optional<quint16> displayClassOf(const std::shared_ptr<RuntimeObject>& descriptor, const radureriredad::LoggerPointer& logger)
{
    const auto* holder = dynamic_cast<const coresim::SimDisplayStateHolder*>(descriptor.get());
    if (!holder) {
        logger->log(QStringLiteral("SimDisplay ") + descriptionOf(descriptor)
                    + QStringLiteral(" does not have a state, cannot determine if it is the main display"));
        return std::nullopt;
    }
    // Held in a local so that the raw pointer cast from it stays valid until the class has been
    // read.
    const std::shared_ptr<RuntimeObject> state = holder->state();
    const auto* descriptorState = dynamic_cast<const coresim::SimDisplayDescriptorState*>(state.get());
    if (!descriptorState) {
        logger->log(QStringLiteral("SimDisplay ") + descriptionOf(descriptor) + QStringLiteral(" state is not a SimDisplayDescriptorState"));
        return std::nullopt;
    }
    return descriptorState->displayClass();
}

// Display class 0 wins wherever it stands in the port list; otherwise the first renderable of
// another class is used. Ports of classes 2, 1, 0 give the third, ports of classes 2, 1 give the
// first. A descriptor whose class cannot be read does not even become the fallback.
std::shared_ptr<SimDisplayRenderableSurface> mainScreenOf(const coresim::SimDevice& device, const radureriredad::LoggerPointer& logger)
{
    const std::shared_ptr<coresim::SimDeviceIOClient> io = device.io();
    if (!io)
        throw FramebufferError::mainScreenSurfaceNotFound(QStringLiteral("No IO client available on ") + device.description());
    const auto ports = io->ioPorts();
    if (!ports)
        throw FramebufferError::mainScreenSurfaceNotFound(QStringLiteral("No IO ports available on ") + io->description());
    std::shared_ptr<RuntimeObject> fallback;
    for (const auto& port : *ports) {
        const std::shared_ptr<RuntimeObject> descriptor = port->descriptor();
        if (!isRenderable(descriptor))
            continue;
        const std::optional<quint16> displayClass = displayClassOf(descriptor, logger);
        if (!displayClass)
            continue;
        if (*displayClass == 0)
            return std::make_shared<SimDisplayRenderableSurface>(descriptor, logger);
        if (!fallback) {
            logger->log(QStringLiteral("SimDisplay Class '") + QString::number(*displayClass)
                        + QStringLiteral("' is not the main display '0'; holding as fallback (e.g. tvOS TVOut)"));
            fallback = descriptor;
        }
    }
    if (fallback)
        return std::make_shared<SimDisplayRenderableSurface>(fallback, logger);
    throw FramebufferError::mainScreenSurfaceNotFound(QStringLiteral("Could not find the Main Screen Surface for Clients ")
                                                      + portListText(*ports) + QStringLiteral(" in ") + io->description());
}

// The screen must be a SimScreen, since the cast is not checked; reportedScreens() lets nothing
// else through. Missing properties give a null string, which matches no non-empty ID.
QString uniqueIDOf(const std::shared_ptr<RuntimeObject>& screen)
{
    return radureriredad::guarded([&] {
        const auto* asScreen = dynamic_cast<const coresim::SimScreen*>(screen.get());
        const std::shared_ptr<RuntimeObject> properties = asScreen->screenProperties();
        const auto* screenProperties = dynamic_cast<const coresim::SimScreenProperties*>(properties.get());
        return screenProperties ? screenProperties->uniqueId() : QString();
    });
}

} // namespace

SimDisplayRenderableSurface::SimDisplayRenderableSurface(std::shared_ptr<RuntimeObject> renderable, radureriredad::LoggerPointer logger)
    : m_renderable(std::move(renderable))
    , m_surfaceRenderable(dynamic_cast<coresim::SimDisplayIOSurfaceRenderable*>(m_renderable.get()))
    , m_logger(std::move(logger))
    , m_callbackQueue(std::make_shared<duzudevi::SerialQueue>(QStringLiteral("ai.vosk.dodora.simulatorcontrol.framebuffer-callbacks")))
{
}

std::shared_ptr<SimDisplayRenderableSurface> SimDisplayRenderableSurface::forMainScreen(Simulator& simulator,
                                                                                       radureriredad::LoggerPointer logger)
{
    return forMainScreenOf(*simulator.device(), std::move(logger));
}

std::shared_ptr<SimDisplayRenderableSurface> SimDisplayRenderableSurface::forMainScreenOf(const coresim::SimDevice& device,
                                                                                         radureriredad::LoggerPointer logger)
{
    // The lookup's messages may raise as well, so they run inside the guard too.
    return radureriredad::guarded([&] { return mainScreenOf(device, logger); });
}

std::shared_ptr<Framebuffer> Framebuffer::mainScreenSurface(Simulator& simulator, radureriredad::LoggerPointer logger)
{
    // Without a bound generation, no configuration change ends the attachments of this
    // framebuffer.
    return Framebuffer::create(SimDisplayRenderableSurface::forMainScreen(simulator, logger), std::nullopt, logger);
}

// The parameters are taken by value because the coroutine suspends, and references could dangle by
// the time it resumes.
QCoro::Task<std::shared_ptr<SimDisplayRenderableSurface>> SimDisplayRenderableSurface::forDisplay(QString uniqueID,
                                                                                                   std::shared_ptr<Simulator> simulator,
                                                                                                   duzudevi::CancellationToken cancellation)
{
    const std::shared_ptr<coresim::SimDeviceIOClient> io = simulator->device()->io();
    // A missing IO client and missing ports end in the same error.
    const auto ports = io ? io->ioPorts() : std::nullopt;
    if (!ports)
        throw FramebufferError::mainScreenSurfaceNotFound(QStringLiteral("No simulator IO ports"));
    Objects matches;
    const auto screensQueue = std::make_shared<duzudevi::SerialQueue>(QStringLiteral("ai.vosk.dodora.simulatorcontrol.screens"));
    for (const auto& port : *ports) {
        const std::shared_ptr<RuntimeObject> descriptor = port->descriptor();
        auto* adapter = dynamic_cast<coresim::SimScreenAdapter*>(descriptor.get());
        if (!adapter)
            continue;
        // The descriptor is captured next to the adapter because the adapter is a raw pointer into
        // it; the capture keeps the object alive as long as the function exists.
        std::function<void(std::function<void(const Objects&)>)> enumerate = [adapter, descriptor,
                                                                               screensQueue](std::function<void(const Objects&)> completion) {
            radureriredad::guarded([&] { adapter->enumerateScreens(screensQueue, std::move(completion)); });
        };
        // Adapters are asked one after another, each with its own full timeout, so three slow ones
        // can take up to three times screensReportSeconds. A failure or timeout at one of them
        // ends the whole lookup.
        const Objects screens = co_await reportedScreens(screensReportSeconds, std::move(enumerate), cancellation);
        for (const auto& screen : screens) {
            if (uniqueIDOf(screen) == uniqueID)
                matches.push_back(screen);
        }
    }
    // Decided after all ports were asked, so an ID found twice is refused instead of settled by
    // port order. Zero or two matches throw, as does a single one that is not renderable.
    if (matches.size() != 1 || !isRenderable(matches.front()))
        throw FramebufferError::mainScreenSurfaceNotFound(QStringLiteral("Display ") + uniqueID + QStringLiteral(" has no unique framebuffer"));
    co_return std::make_shared<SimDisplayRenderableSurface>(matches.front(), simulator->logger());
}

// Tries framebufferSurface() first and ioSurface() when that gives null or fails. If both fail the
// caller gets null, not an exception, so null can mean "no surface yet" as well as "could not be
// read".
IOSurface SimDisplayRenderableSurface::currentSurface()
{
    try {
        if (IOSurface surface = surfaceOf(radureriredad::guarded([&] { return m_surfaceRenderable->framebufferSurface(); })))
            return surface;
    } catch (const std::exception&) {
    }
    try {
        return surfaceOf(radureriredad::guarded([&] { return m_surfaceRenderable->ioSurface(); }));
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The configuration callback is not used here; FollowingFramebufferSurface is what reports those
// changes.
void SimDisplayRenderableSurface::registerCallbacks(const QUuid& token, SurfaceChanged ioSurfaceChanged, FrameRendered frameRendered,
                                                    ConfigurationChanged)
{
    // One style or the other stays registered, since with both in place a rendered frame could be
    // counted twice.
    if (registerScreenCallbacks(token, ioSurfaceChanged, frameRendered))
        return;
    registerSurfaceCallbacks(token, ioSurfaceChanged, frameRendered);
    m_logger->info()->log(QStringLiteral("Framebuffer: registered old-style framebuffer callbacks"));
}

bool SimDisplayRenderableSurface::registerScreenCallbacks(const QUuid& token, const SurfaceChanged& ioSurfaceChanged,
                                                          const FrameRendered& frameRendered)
{
    auto* screen = dynamic_cast<coresim::SimScreen*>(m_renderable.get());
    if (!screen)
        return false;
    try {
        radureriredad::guarded([&] {
            screen->registerScreenCallbacks(
                token, m_callbackQueue, [frameRendered] { frameRendered(); },
                [ioSurfaceChanged](const std::shared_ptr<RuntimeObject>& first, const std::shared_ptr<RuntimeObject>&) {
                    // The first of the two objects is passed on and the second ignored.
                    ioSurfaceChanged(surfaceOf(first));
                },
                [](const std::shared_ptr<RuntimeObject>&) {});
        });
    } catch (const std::exception& error) {
        // Registration may have partly taken hold before it failed. The same token is about to be
        // used for the old-style callbacks, so leftovers are removed first, and a failure to do so
        // must not stop the fallback.
        ignoringFailure([&] { screen->unregisterScreenCallbacks(token); });
        m_logger->log(QStringLiteral("Framebuffer: new-style SimScreen registration failed (")
                      + duzudevi::UserFacingError::descriptionOf(error) + QStringLiteral("); using old-style callbacks"));
        return false;
    }
    m_logger->info()->log(QStringLiteral("Framebuffer: registered new-style SimScreen frame callbacks"));
    return true;
}

// Registers for surface changes in two ways, and one success is enough. When both succeed the same
// change may arrive twice, which the filter in Framebuffer::attach() is there to absorb. The frame
// callback, by contrast, is required.
void SimDisplayRenderableSurface::registerSurfaceCallbacks(const QUuid& token, const SurfaceChanged& ioSurfaceChanged,
                                                           const FrameRendered& frameRendered)
{
    const auto surfaceCallback = [ioSurfaceChanged](const std::shared_ptr<RuntimeObject>& surface) { ioSurfaceChanged(surfaceOf(surface)); };
    std::optional<QString> firstFailure;
    bool anyRegistered = false;
    try {
        radureriredad::guarded([&] { m_surfaceRenderable->registerIOSurfacesChangeCallback(token, surfaceCallback); });
        anyRegistered = true;
    } catch (const std::exception& error) {
        // Kept for the error thrown when the second attempt fails too; the cause of that second
        // failure is dropped.
        firstFailure = duzudevi::UserFacingError::descriptionOf(error);
    }
    try {
        radureriredad::guarded([&] { m_surfaceRenderable->registerIOSurfaceChangeCallback(token, surfaceCallback); });
        anyRegistered = true;
    } catch (const std::exception&) {
    }
    if (!anyRegistered)
        throw FramebufferError::surfaceCallbackRegistrationFailed(firstFailure);
    try {
        radureriredad::guarded([&] {
            // A report counts as one rendered frame, however many rectangles it lists.
            m_surfaceRenderable->registerDamageRectanglesCallback(token, [frameRendered](const std::vector<QRect>&) { frameRendered(); });
        });
    } catch (const std::exception& error) {
        // At least one surface callback is in place by now, and it has to go before the error
        // leaves, or it would go on calling a registrant that was told registration failed.
        unregister(token);
        throw FramebufferError::surfaceCallbackRegistrationFailed(duzudevi::UserFacingError::descriptionOf(error));
    }
}

// Sends the removals of both styles, because which one succeeded is not recorded. Each has its own
// guard, so one failure does not keep the others from running. A failed registration can bring the
// same token here twice, once from registerSurfaceCallbacks() and once from Framebuffer::attach().
void SimDisplayRenderableSurface::unregister(const QUuid& token)
{
    if (auto* screen = dynamic_cast<coresim::SimScreen*>(m_renderable.get()))
        ignoringFailure([&] { screen->unregisterScreenCallbacks(token); });
    ignoringFailure([&] { m_surfaceRenderable->unregisterIOSurfacesChangeCallback(token); });
    ignoringFailure([&] { m_surfaceRenderable->unregisterIOSurfaceChangeCallback(token); });
    ignoringFailure([&] { m_surfaceRenderable->unregisterDamageRectanglesCallback(token); });
}

// Bridges a callback-style enumeration to a coroutine: the callback fires an event, and the
// coroutine waits for it until the timeout or cancellation.
QCoro::Task<Objects> reportedScreens(double timeoutSeconds, std::function<void(std::function<void(const Objects&)>)> enumerate,
                                     duzudevi::CancellationToken cancellation)
{
    const radureriredad::AsyncEvent<Objects> reported;
    try {
        // The callback holds its own copy of the event, so it may fire before enumerate returns,
        // later on another thread, or after the wait has been given up.
        enumerate([reported](const Objects& screens) { reported.happen(screens); });
    } catch (...) {
        // Stored in the event, so that a failed enumeration comes out of the same await as a
        // timeout does.
        reported.fail(std::current_exception());
    }
    std::function<QCoro::Task<Objects>(duzudevi::CancellationToken)> waiting = [reported](duzudevi::CancellationToken inner) {
        return reported.wait(std::move(inner));
    };
    std::function<std::exception_ptr()> timedOut = [timeoutSeconds] {
        return std::make_exception_ptr(SimulatorDisplayError::screensNotReported(timeoutSeconds));
    };
    const Objects screens =
        co_await radureriredad::withTimeout<Objects>(timeoutSeconds, std::move(timedOut), std::move(waiting), std::move(cancellation));
    Objects onlyScreens;
    for (const auto& screen : screens) {
        // Drops nulls and foreign objects and keeps the reported order; uniqueIDOf() relies on
        // this.
        if (dynamic_cast<const coresim::SimScreen*>(screen.get()))
            onlyScreens.push_back(screen);
    }
    co_return onlyScreens;
}

} // namespace riduzudidoduravavi
