/*
 * Carries messages between the host and one simulator service over an XPC connection, from
 * activation to cancellation. The lifecycle goes from suspended to active to invalidated and never
 * back, under its own lock. Incoming objects are sorted into messages, interruptions and
 * invalidations for the event callback, while replies go to the handler given with their request.
 * The deadline variant joins such a handler to an awaitable event. Activate the channel before
 * expecting events or replies, and cancel it at the end.
 */
#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCChannel.h"

#include "RIDuzudidodUravavi/XPC/XPCConnection.h"
#include "RIDuzudidodUravavi/XPC/XPCErrors.h"

#include "RADurerirEdad/Async/AsyncEvent.h"
#include "RADurerirEdad/Async/WithTimeout.h"

namespace riduzudidoduravavi {

namespace {

// The handler and the waiting coroutine hold copies of the same event, so completing it here wakes
// the waiter with the reply or with the channel's error.
SimulatorXPCChannel::Reply completingChannelReply(radureriredad::AsyncEvent<XPCObject> replied)
{
    return [replied](SimulatorXPCChannel::Outcome outcome) {
        if (const auto* reply = std::get_if<XPCObject>(&outcome))
            replied.happen(*reply);
        else
            replied.fail(std::make_exception_ptr(std::get<SimulatorXPCError>(outcome)));
    };
}

std::function<QCoro::Task<XPCObject>(duzudevi::CancellationToken)> waitingForChannelReply(radureriredad::AsyncEvent<XPCObject> replied)
{
    return [replied](duzudevi::CancellationToken inner) { return replied.wait(std::move(inner)); };
}

std::function<std::exception_ptr()> channelReplyTimedOut()
{
    return [] { return std::make_exception_ptr(SimulatorXPCError::timedOut()); };
}

} // namespace

std::shared_ptr<SimulatorXPCChannel> SimulatorXPCChannel::create(XPCObject connection, std::shared_ptr<duzudevi::SerialQueue> queue)
{
    return std::shared_ptr<SimulatorXPCChannel>(new SimulatorXPCChannel(std::move(connection), std::move(queue)));
}

SimulatorXPCChannel::SimulatorXPCChannel(XPCObject connection, std::shared_ptr<duzudevi::SerialQueue> queue)
    : m_queue(std::move(queue))
    , m_connection(std::move(connection))
{
    // Set before activation resumes the connection, so that the first event already arrives on
    // this queue.
    m_connection.connectionValue()->setTargetQueue(m_queue);
}

SimulatorXPCChannel::Lifecycle SimulatorXPCChannel::lifecycle() const
{
    std::scoped_lock lock(m_lifecycleLock);
    return m_lifecycle;
}

void SimulatorXPCChannel::invalidate()
{
    std::scoped_lock lock(m_lifecycleLock);
    m_lifecycle = Lifecycle::invalidated;
}

SimulatorXPCEvent SimulatorXPCChannel::eventFor(const XPCObject& object)
{
    if (object.type() != XPCType::error)
        return SimulatorXPCEvent{SimulatorXPCEvent::Kind::message, object};
    // XPC's connection errors are fixed objects, so they are told apart by identity and not by
    // content.
    if (object.isSameObject(XPCErrors::connectionInterrupted()))
        return SimulatorXPCEvent{SimulatorXPCEvent::Kind::interrupted, XPCObject()};
    // Every error other than an interruption ends up here and is treated as final.
    return SimulatorXPCEvent{SimulatorXPCEvent::Kind::invalidated, XPCObject()};
}

void SimulatorXPCChannel::activate(Events events)
{
    {
        // Checking and changing the state under one lock lets just one of several simultaneous
        // callers go on to resume the connection. The lock is released before the handler is
        // installed, because invalidate() takes it again.
        std::scoped_lock lock(m_lifecycleLock);
        if (m_lifecycle != Lifecycle::suspended)
            return;
        m_lifecycle = Lifecycle::active;
    }
    const std::weak_ptr<SimulatorXPCChannel> weakChannel = weak_from_this();
    const std::shared_ptr<XPCConnection> connection = m_connection.connectionValue();
    // The channel owns the connection and the connection owns this handler, so a strong reference
    // here would form a cycle and keep the channel alive.
    connection->setEventHandler([weakChannel, events = std::move(events)](const XPCObject& object) {
        const SimulatorXPCEvent event = eventFor(object);
        if (event.kind == SimulatorXPCEvent::Kind::invalidated) {
            // The state changes before the callback runs, so a callback that reads lifecycle()
            // already sees invalidated. The callback is still called when the channel itself is
            // gone.
            if (const std::shared_ptr<SimulatorXPCChannel> channel = weakChannel.lock())
                channel->invalidate();
        }
        events(event);
    });
    connection->resume();
}

void SimulatorXPCChannel::request(const XPCObject& message, Reply reply)
{
    const std::weak_ptr<SimulatorXPCChannel> weakChannel = weak_from_this();
    m_connection.connectionValue()->sendWithReply(message, m_queue, [weakChannel, reply = std::move(reply)](const XPCObject& answer) {
        // Only an invalid connection changes the lifecycle. After an interruption the channel
        // stays active, and the reply handler gets the error in both cases.
        if (answer.isSameObject(XPCErrors::connectionInvalid())) {
            if (const std::shared_ptr<SimulatorXPCChannel> channel = weakChannel.lock())
                channel->invalidate();
        }
        reply(outcomeOf(answer));
    });
}

QCoro::Task<XPCObject> SimulatorXPCChannel::requestWithDeadline(XPCObject message, double timeout, duzudevi::CancellationToken cancellation)
{
    const radureriredad::AsyncEvent<XPCObject> replied;
    // Checked before sending, so a request that is already cancelled never goes out. Once it is
    // sent, a timeout or a cancellation ends only the wait; the message is not withdrawn.
    cancellation.throwIfCancelled();
    request(message, completingChannelReply(replied));
    std::function<QCoro::Task<XPCObject>(duzudevi::CancellationToken)> operation = waitingForChannelReply(replied);
    std::function<std::exception_ptr()> timedOut = channelReplyTimedOut();
    co_return co_await radureriredad::withTimeout<XPCObject>(timeout, std::move(timedOut), std::move(operation), std::move(cancellation));
}

void SimulatorXPCChannel::send(const XPCObject& message) { m_connection.connectionValue()->send(message); }

SimulatorXPCChannel::Outcome SimulatorXPCChannel::outcomeOf(const XPCObject& answer)
{
    if (answer.type() != XPCType::error)
        return answer;
    const std::optional<QByteArray> description = XPCErrors::description(answer);
    return SimulatorXPCError::peerUnavailable(description ? QString::fromUtf8(*description) : QStringLiteral("unknown XPC error"));
}

void SimulatorXPCChannel::cancel()
{
    // XPC requires a suspended connection to be resumed before it is released. On a channel that
    // is already active or invalidated this call does nothing, and the earlier callback stays in
    // place.
    activate([](SimulatorXPCEvent) { });
    // Marked first, so that senders checking the lifecycle stop without waiting for the
    // connection's own invalidation event.
    invalidate();
    m_connection.connectionValue()->cancel();
}

QCoro::Task<> SimulatorXPCChannel::sendBarrier()
{
    const radureriredad::AsyncEvent<radureriredad::Happened> barrierRan;
    std::function<void()> block = [barrierRan] { barrierRan.happen(); };
    m_connection.connectionValue()->sendBarrier(std::move(block));
    // Cancellation is ignored because returning early would let the caller go on, perhaps to
    // cancel the channel, before the earlier messages had gone out.
    co_await barrierRan.waitIgnoringCancellation();
}

} // namespace riduzudidoduravavi
