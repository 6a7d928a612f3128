/*
 * Runs HID events against one simulator, one send at a time. send takes the lease and builds an
 * operation whose sink points back here; the operation hands its events to dispatch, which picks
 * the transport call by event kind. Before the lease is given back, send waits for Indigo's
 * acknowledgement, and after a failure it first runs the operation's cleanup. close takes the same
 * lease, then drains, shuts the transports and resets the crown.
 */
#include "RIDuzudidodUravavi/HID/Sender/SimulatorHID.h"

#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDError.h"
#include "RIDuzudidodUravavi/HID/Operations/SimulatorHIDOperation.h"

#include "RADurerirEdad/Text/NumberText.h"

#include "Foundation/CancellableSleep.h"

#include <chrono>

namespace riduzudidoduravavi {

namespace {

// The sink of one send's operation: every event goes through the HID's dispatch with the send's logger.
class LoggingSink : public SimulatorHIDOperationSink {
public:
    LoggingSink(std::shared_ptr<SimulatorHID> hid, radureriredad::LoggerPointer logger) : m_hid(std::move(hid)), m_logger(std::move(logger)) {}

    QCoro::Task<> send(SimulatorHIDEvent event, OptionalHIDRoute route, duzudevi::CancellationToken cancellation) override
    {
        return m_hid->dispatch(std::move(event), std::move(route), m_logger, std::move(cancellation));
    }
    QCoro::Task<> drain(duzudevi::CancellationToken cancellation) override { return m_hid->drain(std::move(cancellation)); }

private:
    // Strong, so the HID lives as long as the sink. It makes no cycle, because the HID keeps
    // neither the sink nor the operation as a member.
    const std::shared_ptr<SimulatorHID> m_hid;
    const radureriredad::LoggerPointer m_logger;
};

QCoro::Task<> sleepForDelay(double seconds, duzudevi::CancellationToken cancellation)
{
    const std::uint64_t nanoseconds = SimulatorHIDEvent::delayNanoseconds(seconds);
    // Rounded up, so a tiny delay does not vanish: 1 ns becomes 1 ms and 1,500,000 ns becomes 2
    // ms. A delay of zero skips the sleep altogether.
    const auto duration = std::chrono::ceil<std::chrono::milliseconds>(std::chrono::nanoseconds(nanoseconds));
    if (duration.count() > 0)
        co_await duzudevi::sleepFor(duration, cancellation);
}

// A delay sends nothing and gets its own wording; the logging setting shapes the text of the other
// kinds.
QString lineFor(const SimulatorHIDEvent& event, SimulatorHIDEventLogging logging)
{
    if (const auto* delay = event.as<SimulatorHIDEvent::Delay>())
        return QStringLiteral("Delay ") + radureriredad::doubleText(delay->seconds) + QStringLiteral("s");
    return QStringLiteral("Sending ") + event.logDescription(logging);
}

} // namespace

SimulatorHID::SimulatorHID(SimulatorHIDTransport transport, std::shared_ptr<SimulatorCrownHIDTransport> crown,
                           std::shared_ptr<SimulatorHIDOperationLease> lease, std::shared_ptr<SimulatorHIDDisplays> displays,
                           SimulatorHIDEventLogging logging)
    : m_transport(std::move(transport))
    , m_crown(std::move(crown))
    , m_lease(std::move(lease))
    , m_displays(std::move(displays))
    , m_logging(logging)
{
}

QCoro::Task<> SimulatorHID::send(SimulatorHIDEvent event, radureriredad::LoggerPointer logger, SimulatorHIDDrain drain,
                                 radureriredad::DisplaySelection display, duzudevi::CancellationToken cancellation)
{
    co_await m_lease->acquire(QUuid::createUuid(), cancellation);
    // The token may be cancelled by the time the lease is granted. The lease is then already held
    // and has to be given back before throwing, or later sends and close would keep waiting for
    // it.
    if (cancellation.isCancelled()) {
        m_lease->release();
        throw duzudevi::CancelledError();
    }
    // shared_from_this throws unless a shared_ptr owns this object, so a SimulatorHID must be
    // created as one.
    auto operation = std::make_shared<SimulatorHIDOperation>(m_displays, std::move(display), std::make_shared<LoggingSink>(shared_from_this(), logger));
    // The failure is stored because cleanup and the acknowledgement need co_await, which a catch
    // handler may not contain.
    std::exception_ptr failure;
    try {
        co_await runOperation(operation, event, logger, drain == SimulatorHIDDrain::perEvent, cancellation);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        try {
            // Awaited with the lease still held, so the next send starts only after Indigo's
            // confirmation. If this wait fails, the send fails, but no cleanup follows because the
            // operation itself has finished.
            co_await acknowledgedByIndigo();
        } catch (...) {
            failure = std::current_exception();
        }
        m_lease->release();
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    // cleanup gets no cancellation token, so a send that failed by being cancelled still runs it.
    std::vector<std::exception_ptr> cleanupFailures = co_await operation->cleanup();
    for (const std::exception_ptr& cleanupFailure : cleanupFailures)
        logger->log(QStringLiteral("HID cleanup failed: ") + hidErrorText(cleanupFailure));
    try {
        // A failure of this wait is dropped in favour of the one that ended the operation.
        co_await acknowledgedByIndigo();
    } catch (...) {
    }
    m_lease->release();
    // After a clean cleanup the caller gets the original exception unchanged. If even one release
    // failed, cleanupFailed carries the original together with the list.
    if (cleanupFailures.empty())
        std::rethrow_exception(failure);
    throw SimulatorHIDError::cleanupFailed(failure, std::move(cleanupFailures));
}

QCoro::Task<> SimulatorHID::acknowledgedByIndigo()
{
    if (const std::shared_ptr<SimulatorIndigoHIDTransport>& indigo = m_transport.indigoPart())
        co_await indigo->client()->acknowledged();
}

QCoro::Task<> SimulatorHID::runOperation(std::shared_ptr<SimulatorHIDOperation> operation, SimulatorHIDEvent event, radureriredad::LoggerPointer logger,
                                         bool flushPerEvent, duzudevi::CancellationToken cancellation)
{
    const std::vector<SimulatorHIDDelivery> deliveries = co_await operation->deliver(event, cancellation);
    // Clamps are logged after delivery but before finish, so they are on record even when finish
    // throws.
    for (const SimulatorHIDDelivery& delivery : deliveries) {
        if (delivery.isClamped())
            logClamped(logger, delivery);
    }
    co_await operation->finish(flushPerEvent, cancellation);
}

void SimulatorHID::logClamped(const radureriredad::LoggerPointer& logger, const SimulatorHIDDelivery& delivery) const
{
    // Call this only for a clamped delivery: bounds is read without a check, and runOperation
    // tests isClamped first.
    logger->log(QStringLiteral("Clamped ") + delivery.requested.logDescription(m_logging) + QStringLiteral(" to ")
                + delivery.delivered.logDescription(m_logging) + QStringLiteral(" within the display's point bounds (")
                + radureriredad::doubleText(delivery.bounds->width()) + QStringLiteral(" x ") + radureriredad::doubleText(delivery.bounds->height())
                + QStringLiteral(")"));
}

QCoro::Task<> SimulatorHID::dispatch(SimulatorHIDEvent event, OptionalHIDRoute route, radureriredad::LoggerPointer logger,
                                     duzudevi::CancellationToken cancellation)
{
    // Logged before the event is carried, so one that fails still shows in the log. A composite
    // gets a line of its own ahead of those of its elements.
    logger->log(lineFor(event, m_logging));
    SimulatorHIDPrimitives& primitives = m_transport.primitives();
    switch (event.kind()) {
    case SimulatorHIDEvent::Kind::touch: {
        // The case has already matched the kind, so the result of as is dereferenced without a
        // null test, here and in the cases below.
        const auto& touch = *event.as<SimulatorHIDEvent::Touch>();
        co_await primitives.touch(touch.direction, touch.x, touch.y, touch.edge, route);
        co_return;
    }
    case SimulatorHIDEvent::Kind::twoFingerTouch: {
        const auto& touch = *event.as<SimulatorHIDEvent::TwoFingerTouch>();
        co_await primitives.twoFingerTouch(touch.direction, touch.finger1, touch.finger2, route);
        co_return;
    }
    case SimulatorHIDEvent::Kind::button: {
        const auto& button = *event.as<SimulatorHIDEvent::Button>();
        co_await primitives.button(button.direction, button.button);
        co_return;
    }
    case SimulatorHIDEvent::Kind::keyboard: {
        const auto& key = *event.as<SimulatorHIDEvent::Keyboard>();
        co_await primitives.keyboard(key.direction, key.keyCode);
        co_return;
    }
    case SimulatorHIDEvent::Kind::remoteButton: {
        const auto& button = *event.as<SimulatorHIDEvent::RemoteButton>();
        co_await primitives.remoteButton(button.direction, button.button);
        co_return;
    }
    case SimulatorHIDEvent::Kind::trackpad: {
        const auto& trackpad = *event.as<SimulatorHIDEvent::Trackpad>();
        // The trackpad needs the Indigo part, whereas the watch button and the crown below need
        // the digitizer. Each is refused with an error rather than skipped, so the send fails
        // visibly.
        if (!m_transport.indigoPart())
            throw SimulatorHIDError::notImplementedOnDTUHIDTransport(QStringLiteral("trackpad pan — the tvOS Siri Remote trackpad is not exposed by dtuhidd"));
        co_await m_transport.indigoPart()->trackpad(trackpad.point, trackpad.phase);
        co_return;
    }
    case SimulatorHIDEvent::Kind::watchButton:
        if (!m_transport.digitizer())
            throw SimulatorHIDError::watchButtonUnsupportedOnIndigoTransport(QStringLiteral("side"));
        co_await m_transport.digitizer()->watchButton(event.as<SimulatorHIDEvent::WatchButton>()->direction);
        co_return;
    case SimulatorHIDEvent::Kind::crown: {
        const auto& crown = *event.as<SimulatorHIDEvent::Crown>();
        // The digitizer only shows that the transport can serve a crown; the turn itself goes
        // through m_crown.
        if (!m_transport.digitizer())
            throw SimulatorHIDError::crownUnsupportedOnIndigoTransport();
        co_await m_crown->rotate(crown.direction, crown.delta);
        co_return;
    }
    case SimulatorHIDEvent::Kind::delay:
        co_await sleepForDelay(event.as<SimulatorHIDEvent::Delay>()->seconds, cancellation);
        co_return;
    case SimulatorHIDEvent::Kind::composite:
        // Elements run strictly in order with the same route and token, and nested composites
        // recurse. The first element that throws ends the loop, so those after it are not sent.
        for (const SimulatorHIDEvent& element : event.as<SimulatorHIDEvent::Composite>()->events)
            co_await dispatch(element, route, logger, cancellation);
        co_return;
    }
}

QCoro::Task<> SimulatorHID::drain(duzudevi::CancellationToken cancellation)
{
    if (const std::shared_ptr<SimulatorDigitizerHIDTransport>& digitizer = m_transport.digitizer())
        co_await digitizer->connection()->drain(cancellation);
    // Without an established crown connection there is nothing to wait for. The waits run in turn:
    // with the default drainPause of 0.08, new messages on both connections cost 0.16 in all, and
    // a connection with nothing new adds no pause.
    if (const std::shared_ptr<SimulatorDTUHIDConnection> crownConnection = m_crown->established())
        co_await crownConnection->drain(cancellation);
}

QCoro::Task<bool> SimulatorHID::close(duzudevi::CancellationToken cancellation)
{
    try {
        co_await m_lease->acquire(QUuid::createUuid(), cancellation);
    } catch (const duzudevi::CancelledError&) {
        // Cancelled while still waiting, so there is no lease to release, unlike in the check
        // below.
        co_return false;
    }
    if (cancellation.isCancelled()) {
        m_lease->release();
        co_return false;
    }
    try {
        // A fresh token: from here on the caller's cancellation no longer stops the close. A
        // failed drain is ignored so that the transports are still shut.
        co_await drain(duzudevi::CancellationToken());
    } catch (...) {
    }
    // Cancelled only after the drain, whose pause gives the daemon time to consume the last
    // events.
    if (const std::shared_ptr<SimulatorDigitizerHIDTransport>& digitizer = m_transport.digitizer())
        digitizer->connection()->channel()->cancel();
    if (const std::shared_ptr<SimulatorIndigoHIDTransport>& indigo = m_transport.indigoPart())
        co_await indigo->client()->dispose();
    co_await m_crown->reset();
    // Released last, so a send waiting for the lease cannot start while the transports are half
    // closed.
    m_lease->release();
    co_return true;
}

} // namespace riduzudidoduravavi
