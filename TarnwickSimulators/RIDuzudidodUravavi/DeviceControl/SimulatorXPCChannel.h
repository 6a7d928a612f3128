#pragma once

#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCError.h"
#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCEvent.h"
#include "RIDuzudidodUravavi/XPC/XPCObject.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/SerialQueue.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <mutex>
#include <variant>

namespace riduzudidoduravavi {

// Owns one connection to a service inside a simulator: activated once with
// an event callback, it sends requests whose replies come back exactly once,
// and is cancelled at the end. It never reconnects by itself. Event and
// reply handlers run on the channel's queue and hold the channel weakly.
class SimulatorXPCChannel : public std::enable_shared_from_this<SimulatorXPCChannel> {
public:
    enum class Lifecycle { suspended, active, invalidated };
    using Outcome = std::variant<XPCObject, SimulatorXPCError>;
    using Reply = std::function<void(Outcome)>;
    using Events = std::function<void(SimulatorXPCEvent)>;

    // Takes the suspended connection over and makes the queue its target.
    static std::shared_ptr<SimulatorXPCChannel> create(XPCObject connection, std::shared_ptr<duzudevi::SerialQueue> queue);

    const std::shared_ptr<duzudevi::SerialQueue>& queue() const { return m_queue; }
    // Read under the lifecycle's lock, as senders do before each message.
    Lifecycle lifecycle() const;

    // Only the first activation of a suspended channel counts.
    void activate(Events events);
    // Does not look at the lifecycle: a dead connection answers with its error.
    void request(const XPCObject& message, Reply reply);
    // A request whose reply is awaited for at most the timeout: fails with
    // SimulatorXPCError (timedOut, or the channel's error in place of a reply)
    // or CancelledError.
    QCoro::Task<XPCObject> requestWithDeadline(XPCObject message, double timeout, duzudevi::CancellationToken cancellation);
    // A one-way message: no reply is asked for.
    void send(const XPCObject& message);
    // Resumes a channel that was never activated (ignoring its events), then cancels it.
    void cancel();
    // Returns once every message sent before has gone out.
    QCoro::Task<> sendBarrier();

    // What a reply handler delivers for an answer: any error object becomes
    // peerUnavailable with its description, or "unknown XPC error" without one.
    static Outcome outcomeOf(const XPCObject& answer);

private:
    SimulatorXPCChannel(XPCObject connection, std::shared_ptr<duzudevi::SerialQueue> queue);

    void invalidate();
    static SimulatorXPCEvent eventFor(const XPCObject& object);

    const std::shared_ptr<duzudevi::SerialQueue> m_queue;
    const XPCObject m_connection;
    mutable std::mutex m_lifecycleLock;
    Lifecycle m_lifecycle = Lifecycle::suspended;
};

} // namespace riduzudidoduravavi
