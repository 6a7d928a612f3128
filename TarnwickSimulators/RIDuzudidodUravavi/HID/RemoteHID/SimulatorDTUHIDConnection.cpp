/*
 * Opens a connection to a dtuhidd service, proves it alive with a probe and then carries one-way
 * messages over it. connect loops over attempt, which opens a channel, installs the event handler
 * and probes; a connection is handed out only after its probe succeeded. From then on sendEncoded
 * counts the messages, and drain compares that count with the last drained one to decide whether
 * to pause. The interruption count has a lock of its own, as it is raised from the channel's event
 * handler and not by senders.
 */
#include "RIDuzudidodUravavi/HID/RemoteHID/SimulatorDTUHIDConnection.h"

#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCConnectionError.h"

#include "RADurerirEdad/Async/Seconds.h"
#include "RADurerirEdad/Logging/ControlCoreGlobalConfiguration.h"

#include "Foundation/CancellableSleep.h"

namespace riduzudidoduravavi {

namespace {

// Compares the whole text, case included. A word that fits no state becomes unknown, which
// isWaitingForBoot does not take for booting.
radureriredad::TargetState targetStateNamed(const QString& word)
{
    for (radureriredad::TargetState state : radureriredad::allTargetStates()) {
        if (radureriredad::stateText(state) == word)
            return state;
    }
    return radureriredad::TargetState::unknown;
}

// The kind chosen here decides whether connect tries again: not vended, not booted and missing
// symbols end it at once, while unavailable and connection failed lead to another attempt.
SimulatorHIDError hidErrorForConnector(const SimulatorXPCConnectionError& error)
{
    switch (error.kind()) {
    case SimulatorXPCConnectionError::Kind::notBooted: return SimulatorHIDError::dtuhidSimulatorNotBooted(error.service(), targetStateNamed(error.state()));
    case SimulatorXPCConnectionError::Kind::lookupFailed:
        if (error.isServiceUnsupported())
            return SimulatorHIDError::dtuhidServiceNotVended(error.service());
        return SimulatorHIDError::dtuhidServiceUnavailable(error.service(), std::make_exception_ptr(error));
    case SimulatorXPCConnectionError::Kind::symbolsUnavailable: return SimulatorHIDError::dtuhidXPCSymbolsUnavailable();
    case SimulatorXPCConnectionError::Kind::connectionFailed: break;
    }
    return SimulatorHIDError::dtuhidConnectionFailed();
}

XPCObject connectTranslated(const SimulatorXPCConnector& connector, const QString& serviceName)
{
    try {
        return connector.connect(serviceName);
    } catch (const SimulatorXPCConnectionError& error) {
        throw hidErrorForConnector(error);
    }
}

// A not-booted error with another state, unknown included, makes openChannel rethrow instead of
// wait.
bool isWaitingForBoot(const SimulatorHIDError& error)
{
    return error.kind() == SimulatorHIDError::Kind::dtuhidSimulatorNotBooted && error.state() == radureriredad::TargetState::booting;
}

// Failures no retry can mend: the runtime, the simulator's state or this host.
bool endsConnectingAtOnce(const std::exception_ptr& failure)
{
    // Rethrowing is how the type behind an exception_ptr is examined. Whatever matches neither
    // named handler counts as worth another attempt.
    try {
        std::rethrow_exception(failure);
    } catch (const SimulatorHIDError& error) {
        return error.kind() == SimulatorHIDError::Kind::dtuhidServiceNotVended || error.kind() == SimulatorHIDError::Kind::dtuhidSimulatorNotBooted
               || error.kind() == SimulatorHIDError::Kind::dtuhidXPCSymbolsUnavailable;
    } catch (const duzudevi::CancelledError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

SimulatorDTUHIDConnection::SimulatorDTUHIDConnection(std::shared_ptr<SimulatorXPCChannel> channel, QString serviceName, Timing timing)
    : m_channel(std::move(channel))
    , m_serviceName(std::move(serviceName))
    , m_timing(timing)
{
}

QCoro::Task<std::shared_ptr<SimulatorXPCChannel>> SimulatorDTUHIDConnection::openChannel(SimulatorXPCConnector connector, QString serviceName,
                                                                                         duzudevi::CancellationToken cancellation)
{
    // The optional carries the result out of the try block: co_await is not allowed in a catch
    // handler, so the wait for the boot has to come after it.
    std::optional<XPCObject> connection;
    try {
        connection = connectTranslated(connector, serviceName);
    } catch (const SimulatorHIDError& error) {
        if (!isWaitingForBoot(error))
            throw;
    }
    if (!connection) {
        co_await connector.bootFinished(cancellation);
        // Tried once more only. If the simulator is still not booted, the error leaves openChannel
        // and ends connect without a retry.
        connection = connectTranslated(connector, serviceName);
    }
    auto queue = std::make_shared<duzudevi::SerialQueue>(QStringLiteral("dtuhidd ") + serviceName);
    co_return SimulatorXPCChannel::create(*connection, std::move(queue));
}

void SimulatorDTUHIDConnection::listen()
{
    // A strong capture would let the channel's handler keep alive the connection that owns the
    // channel. weak_from_this is empty until a shared_ptr owns the object, so listen must run
    // after attempt has wrapped it, never in the constructor.
    const std::weak_ptr<SimulatorDTUHIDConnection> weakConnection = weak_from_this();
    m_channel->activate([weakConnection](SimulatorXPCEvent event) {
        const std::shared_ptr<SimulatorDTUHIDConnection> connection = weakConnection.lock();
        if (connection && event.kind == SimulatorXPCEvent::Kind::interrupted)
            connection->noteInterruption();
    });
}

void SimulatorDTUHIDConnection::noteInterruption()
{
    {
        // Held for the increment only; the logger is called with the lock released.
        std::scoped_lock lock(m_interruptionLock);
        ++m_interruptionCount;
    }
    radureriredad::ControlCoreGlobalConfiguration::defaultLogger()->log(QStringLiteral("dtuhidd connection (") + m_serviceName
                                                                         + QStringLiteral(") was interrupted"));
}

QCoro::Task<std::shared_ptr<SimulatorDTUHIDConnection>> SimulatorDTUHIDConnection::attempt(SimulatorXPCConnector connector, QString serviceName,
                                                                                            Timing timing, duzudevi::CancellationToken cancellation)
{
    std::shared_ptr<SimulatorXPCChannel> channel = co_await openChannel(connector, serviceName, cancellation);
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<SimulatorDTUHIDConnection> connection(new SimulatorDTUHIDConnection(channel, serviceName, timing));
    connection->listen();
    std::exception_ptr probeFailure;
    try {
        co_await connection->probe(cancellation);
    } catch (...) {
        probeFailure = std::current_exception();
    }
    if (probeFailure) {
        // Cancelled before the failure goes on, so that a failed attempt does not leave its
        // channel open while connect starts the next one.
        channel->cancel();
        std::rethrow_exception(probeFailure);
    }
    co_return connection;
}

QCoro::Task<std::shared_ptr<SimulatorDTUHIDConnection>> SimulatorDTUHIDConnection::connect(SimulatorXPCConnector connector, QString serviceName,
                                                                                            duzudevi::CancellationToken cancellation, Timing timing)
{
    // The limit is checked after a failure and before the pause. With the default limit of 5, five
    // failed attempts have four pauses between them and the fifth throws without pausing. A limit
    // of 0 or less still makes one attempt.
    for (int attemptNumber = 1;; ++attemptNumber) {
        std::exception_ptr failure;
        try {
            co_return co_await attempt(connector, serviceName, timing, cancellation);
        } catch (...) {
            failure = std::current_exception();
        }
        if (endsConnectingAtOnce(failure))
            std::rethrow_exception(failure);
        radureriredad::ControlCoreGlobalConfiguration::defaultLogger()->log(
            QStringLiteral("dtuhidd did not answer the liveness probe (attempt %1 of %2): ").arg(attemptNumber).arg(timing.attemptLimit)
            + hidErrorText(failure));
        if (attemptNumber >= timing.attemptLimit)
            throw SimulatorHIDError::dtuhidUnresponsive(timing.attemptLimit, failure);
        co_await duzudevi::sleepFor(radureriredad::sleepDuration(timing.pauseBetweenAttempts), cancellation);
    }
}

QCoro::Task<> SimulatorDTUHIDConnection::probe(duzudevi::CancellationToken cancellation)
{
    // The event is a key release, so the probe leaves no key held down. The flag is true where
    // send passes false: this message is sent as a request whose reply is awaited.
    const XPCObject message = XPCEncoder::encode(DTUHIDMessage<IndigoKeyboardButtonEvent>{
        IndigoKeyboardButtonEvent::messageType, true, m_serviceName, IndigoKeyboardButtonEvent{0, HIDButtonState::up}});
    co_await m_channel->requestWithDeadline(message, m_timing.probeReplyTimeout, cancellation);
    co_await duzudevi::sleepFor(radureriredad::sleepDuration(m_timing.pauseAfterProbe), cancellation);
}

void SimulatorDTUHIDConnection::sendEncoded(const XPCObject& message)
{
    if (m_channel->lifecycle() == SimulatorXPCChannel::Lifecycle::invalidated)
        throw SimulatorHIDError::dtuhidConnectionInvalidated(m_serviceName);
    // Counted only after the channel took the message, so a send that throws does not make a later
    // drain wait.
    m_channel->send(message);
    std::scoped_lock lock(m_generationsLock);
    ++m_sent;
}

QCoro::Task<> SimulatorDTUHIDConnection::drain(duzudevi::CancellationToken cancellation)
{
    // A snapshot from before the pause. With m_sent at 7 and m_drained at 4 the drain waits; if
    // two more messages go out meanwhile, m_sent is 9 but m_drained becomes 7, so the next drain
    // waits again.
    std::int64_t sent = 0;
    {
        std::scoped_lock lock(m_generationsLock);
        sent = m_sent;
        if (m_drained >= sent)
            co_return;
    }
    // The lock is released before suspending, so senders are not blocked during the pause. If the
    // sleep throws, m_drained stays as it was and the next drain waits anew.
    co_await duzudevi::sleepFor(radureriredad::sleepDuration(m_timing.drainPause), cancellation);
    std::scoped_lock lock(m_generationsLock);
    // Overlapping drains may finish out of order: when one with snapshot 9 ends before one with
    // snapshot 7, the maximum keeps the mark at 9.
    m_drained = std::max(m_drained, sent);
}

std::int64_t SimulatorDTUHIDConnection::interruptionCount() const
{
    std::scoped_lock lock(m_interruptionLock);
    return m_interruptionCount;
}

std::int64_t SimulatorDTUHIDConnection::sentCount() const
{
    std::scoped_lock lock(m_generationsLock);
    return m_sent;
}

} // namespace riduzudidoduravavi
