#include "Front/AttachedSimulator.h"

#include "Front/AttachError.h"
#include "Front/BootstrapCache.h"
#include "Front/SimulatorInputMapping.h"

#include "DODuvozedevEvoveved/Orientation/SimulatorOrientationCommands.h"

#include "RIDuzudidodUravavi/Displays/SimulatorDisplayCommands.h"
#include "RIDuzudidodUravavi/Framebuffers/SimulatorFramebufferCommands.h"
#include "RIDuzudidodUravavi/HID/Commands/SimulatorHardwareCommands.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorSet.h"

#include "RADurerirEdad/Async/UnstructuredTask.h"
#include "RADurerirEdad/Logging/ControlCoreGlobalConfiguration.h"

#include "Foundation/UserFacingError.h"

namespace tarnwicksimulators {

using riduzudidoduravavi::FramebufferEvent;
using riduzudidoduravavi::SimulatorDisplayConfiguration;
using riduzudidoduravavi::SimulatorDisplayGeometry;
using riduzudidoduravavi::SimulatorHIDDirection;
using riduzudidoduravavi::SimulatorHIDEvent;

namespace {

const QString inputFailedText = QStringLiteral("Input did not reach the simulator: ");

std::optional<SimulatorDisplayGeometry> activeGeometryOf(const SimulatorDisplayConfiguration& configuration)
{
    try {
        return configuration.activeGeometry();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The settled configuration's active geometry; none when either is not known.
QCoro::Task<std::optional<SimulatorDisplayGeometry>> settledGeometry(std::shared_ptr<riduzudidoduravavi::SimulatorDisplayCommands> displays,
                                                                     duzudevi::CancellationToken cancellation)
{
    std::optional<SimulatorDisplayConfiguration> configuration;
    try {
        configuration = co_await displays->configuration(displays->transitionSettling().timeout, cancellation);
    } catch (const duzudevi::CancelledError&) {
        throw;
    } catch (const std::exception&) {
    }
    co_return configuration ? activeGeometryOf(*configuration) : std::nullopt;
}

// The same touch lifted, for a touch that went down; none for anything else.
std::optional<SimulatorHIDEvent> liftOf(const SimulatorHIDEvent& event)
{
    if (const auto* touch = event.as<SimulatorHIDEvent::Touch>(); touch && touch->direction == SimulatorHIDDirection::down)
        return SimulatorHIDEvent::touch(SimulatorHIDDirection::up, touch->x, touch->y, touch->edge);
    if (const auto* pair = event.as<SimulatorHIDEvent::TwoFingerTouch>(); pair && pair->direction == SimulatorHIDDirection::down)
        return SimulatorHIDEvent::twoFingerTouch(SimulatorHIDDirection::up, pair->finger1, pair->finger2);
    return std::nullopt;
}

} // namespace

QCoro::Task<std::shared_ptr<AttachedSimulator>> AttachedSimulator::attach(QString udid, QString deviceSetPath, Callbacks callbacks,
                                                                          duzudevi::CancellationToken cancellation)
{
    const radureriredad::LoggerPointer logger = radureriredad::ControlCoreGlobalConfiguration::defaultLogger();
    const auto bootstrap = BootstrapCache::shared().bootstrap(deviceSetPath, logger);
    const std::shared_ptr<riduzudidoduravavi::Simulator> simulator = bootstrap->set()->simulator(udid);
    if (!simulator)
        throw AttachError::noDevice(udid);
    riduzudidoduravavi::SimulatorFramebufferCommands framebufferCommands(simulator);
    const auto framebuffer =
        co_await framebufferCommands.connect(riduzudidoduravavi::SimulatorFramebufferCommands::defaultDisplay(), cancellation);
    std::unique_ptr<riduzudidoduravavi::FramebufferAttachment> attachment = framebuffer->attach();
    const riduzudidoduravavi::SimulatorHIDSession session =
        co_await riduzudidoduravavi::SimulatorHIDSession::open(simulator, std::nullopt, cancellation);
    const std::optional<SimulatorDisplayGeometry> geometry =
        co_await settledGeometry(riduzudidoduravavi::SimulatorDisplayCommands::of(*simulator), cancellation);
    auto attached = std::make_shared<AttachedSimulator>(simulator, logger, std::move(attachment), session,
                                                        geometry ? geometry->pointSize() : QSizeF(0, 0));
    attached->start(callbacks);
    if (geometry)
        callbacks.screenChanged(riduzudidoduravavi::rawValue(geometry->rotation), geometry->pointSize().width(),
                                geometry->pointSize().height());
    co_return attached;
}

AttachedSimulator::AttachedSimulator(std::shared_ptr<riduzudidoduravavi::Simulator> simulator, radureriredad::LoggerPointer logger,
                                     std::unique_ptr<riduzudidoduravavi::FramebufferAttachment> attachment,
                                     riduzudidoduravavi::SimulatorHIDSession session, QSizeF pointSize)
    : m_simulator(std::move(simulator))
    , m_logger(std::move(logger))
    , m_attachment(std::move(attachment))
    , m_session(std::move(session))
    , m_surface(m_attachment->initialSurface())
    , m_pointSize(pointSize)
{
}

AttachedSimulator::~AttachedSimulator()
{
    m_inputs.finish();
    m_tasks.cancel();
}

void AttachedSimulator::start(Callbacks callbacks)
{
    const std::weak_ptr<AttachedSimulator> weakSelf = weak_from_this();
    const duzudevi::CancellationToken stop = m_tasks;
    const radureriredad::AsyncChannel<SimulatorInput> inputs = m_inputs;
    const radureriredad::AsyncChannel<FramebufferEvent> events = m_attachment->events();
    const radureriredad::AsyncChannel<SimulatorDisplayConfiguration> configurations =
        riduzudidoduravavi::SimulatorDisplayCommands::of(*m_simulator)->configurations();
    radureriredad::startUnstructuredTask(QStringLiteral("Sending input to the simulator"),
                                         [weakSelf, inputs, stop] { return inputLoop(weakSelf, inputs, stop); });
    radureriredad::startUnstructuredTask(QStringLiteral("Reporting the simulator's screen"), [weakSelf, events, callbacks, stop] {
        return framebufferEventLoop(weakSelf, events, callbacks, stop);
    });
    radureriredad::startUnstructuredTask(QStringLiteral("Reporting the simulator's displays"),
                                         [weakSelf, configurations, callbacks, stop] {
                                             return configurationLoop(weakSelf, configurations, callbacks, stop);
                                         });
}

QCoro::Task<> AttachedSimulator::inputLoop(std::weak_ptr<AttachedSimulator> weakSelf, radureriredad::AsyncChannel<SimulatorInput> inputs,
                                           duzudevi::CancellationToken stop)
{
    for (;;) {
        std::optional<SimulatorInput> input = co_await inputs.next(stop);
        if (!input)
            co_return;
        if (const std::shared_ptr<AttachedSimulator> self = weakSelf.lock())
            co_await self->deliver(std::move(*input));
    }
}

QCoro::Task<> AttachedSimulator::deliver(SimulatorInput input)
{
    // A point scaled by an unknown size would land in the screen's corner.
    if (SimulatorInputMapping::needsScreenSize(input) && m_pointSize.isEmpty()) {
        m_logger->log(inputFailedText + QStringLiteral("screen size unknown"));
        co_return;
    }
    const SimulatorHIDEvent event = SimulatorInputMapping::hidEvent(input, m_pointSize);
    noteHeldTouch(event);
    co_await send(event, m_tasks);
}

QCoro::Task<> AttachedSimulator::send(SimulatorHIDEvent event, duzudevi::CancellationToken cancellation)
{
    const std::shared_ptr<riduzudidoduravavi::SimulatorHID> hid = m_session.hid();
    try {
        co_await hid->send(event, m_logger, riduzudidoduravavi::SimulatorHIDDrain::onClose,
                           radureriredad::DisplaySelection::active(), cancellation);
    } catch (const duzudevi::CancelledError&) {
        forgetTouchLiftedBy(event);
        throw;
    } catch (const std::exception& error) {
        forgetTouchLiftedBy(event);
        m_logger->log(inputFailedText + duzudevi::UserFacingError::descriptionOf(error));
    }
}

void AttachedSimulator::forgetTouchLiftedBy(const SimulatorHIDEvent& failedEvent)
{
    // A failed send lifts what it pressed itself, so there is nothing left to lift.
    if (liftOf(failedEvent))
        m_heldTouch.reset();
}

void AttachedSimulator::noteHeldTouch(const SimulatorHIDEvent& event)
{
    if (std::optional<SimulatorHIDEvent> lift = liftOf(event))
        m_heldTouch = std::move(lift);
    else if (event.as<SimulatorHIDEvent::Touch>() || event.as<SimulatorHIDEvent::TwoFingerTouch>())
        m_heldTouch.reset();
}

void AttachedSimulator::reportScreen(const std::weak_ptr<AttachedSimulator>& weakSelf, const SimulatorDisplayConfiguration& configuration,
                                     const Callbacks& callbacks)
{
    const std::optional<SimulatorDisplayGeometry> geometry = activeGeometryOf(configuration);
    if (!geometry)
        return;
    const QSizeF size = geometry->pointSize();
    if (const std::shared_ptr<AttachedSimulator> self = weakSelf.lock())
        self->m_pointSize = size;
    callbacks.screenChanged(riduzudidoduravavi::rawValue(geometry->rotation), size.width(), size.height());
}

QCoro::Task<> AttachedSimulator::framebufferEventLoop(std::weak_ptr<AttachedSimulator> weakSelf,
                                                      radureriredad::AsyncChannel<FramebufferEvent> events, Callbacks callbacks,
                                                      duzudevi::CancellationToken stop)
{
    for (;;) {
        const std::optional<FramebufferEvent> event = co_await events.next(stop);
        if (!event)
            co_return;
        switch (event->kind) {
        case FramebufferEvent::Kind::surfaceChanged:
            if (const std::shared_ptr<AttachedSimulator> self = weakSelf.lock())
                self->m_surface = event->surface;
            callbacks.surfaceChanged(event->surface);
            break;
        case FramebufferEvent::Kind::configurationChanged:
            reportScreen(weakSelf, *event->configuration, callbacks);
            break;
        case FramebufferEvent::Kind::ended:
            callbacks.ended(event->endReason->errorDescription());
            break;
        case FramebufferEvent::Kind::frameRendered:
            break;
        }
    }
}

QCoro::Task<> AttachedSimulator::configurationLoop(std::weak_ptr<AttachedSimulator> weakSelf,
                                                   radureriredad::AsyncChannel<SimulatorDisplayConfiguration> configurations,
                                                   Callbacks callbacks, duzudevi::CancellationToken stop)
{
    for (;;) {
        const std::optional<SimulatorDisplayConfiguration> configuration = co_await configurations.next(stop);
        if (!configuration)
            co_return;
        reportScreen(weakSelf, *configuration, callbacks);
    }
}

QCoro::Task<std::optional<QString>> AttachedSimulator::rotate(QString orientationName)
{
    const std::optional<riduzudidoduravavi::SimulatorDeviceOrientation> orientation =
        riduzudidoduravavi::deviceOrientationFromRawValue(orientationName);
    if (!orientation)
        co_return QStringLiteral("Unknown orientation.");
    try {
        const dodbridge::SimulatorOrientationCommands commands(m_simulator);
        co_await commands.set(*orientation, m_tasks);
    } catch (const duzudevi::CancelledError&) {
        throw;
    } catch (const std::exception& error) {
        co_return duzudevi::UserFacingError::descriptionOf(error);
    }
    co_return std::nullopt;
}

QCoro::Task<> AttachedSimulator::shake()
{
    try {
        riduzudidoduravavi::SimulatorHardwareCommands(m_simulator).shake();
    } catch (const std::exception& error) {
        m_logger->log(QStringLiteral("The simulator did not shake: ") + duzudevi::UserFacingError::descriptionOf(error));
    }
    co_return;
}

QCoro::Task<> AttachedSimulator::close()
{
    m_inputs.finish();
    m_attachment->cancel();
    m_tasks.cancel();
    // A finger left down would keep pressing on the device after the app is gone.
    if (std::optional<SimulatorHIDEvent> lift = std::exchange(m_heldTouch, std::nullopt))
        co_await send(std::move(*lift), duzudevi::CancellationToken());
    const riduzudidoduravavi::SimulatorHIDSession session = m_session;
    co_await session.close();
}

} // namespace tarnwicksimulators
