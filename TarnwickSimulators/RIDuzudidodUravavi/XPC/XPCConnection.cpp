/*
 * Carries messages between callers, a socket and handler queues. Senders encode and write on their
 * own thread under m_sendLock; a reader thread for each socket decodes frames and posts them to
 * the event handler or to the reply handler whose serial they name. m_mutex guards the phase, the
 * pending replies and the current reader, and is let go during writes and before handlers are
 * posted. The phase decides what a send does: wait in m_deferred, write, reconnect first, or
 * answer with an error. Where both locks are needed, m_sendLock comes first.
 */
#include "RIDuzudidodUravavi/XPC/XPCConnection.h"

#include "RIDuzudidodUravavi/XPC/SeqPacketSocket.h"
#include "RIDuzudidodUravavi/XPC/XPCEndpointTarget.h"
#include "RIDuzudidodUravavi/XPC/XPCErrors.h"

#include "RADurerirEdad/Logging/ControlCoreGlobalConfiguration.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace riduzudidoduravavi {

// The thread that reads one socket: it ends when told to or when the socket
// ends, and touches the connection only through a weak reference.
struct XPCConnection::Reader {
    explicit Reader(int descriptor)
        : socket(descriptor)
        , wake(::eventfd(0, EFD_CLOEXEC))
    {
    }
    // Runs when the last holder lets go, be it the connection, the reading thread or a write under
    // way. Until then the descriptor number cannot be given to another socket.
    ~Reader()
    {
        ::close(socket);
        ::close(wake);
    }
    void stop()
    {
        // The flag is set before the wake, so a woken thread finds it. Nothing reads the eventfd
        // back, so it stays readable and a stop that comes before the poll is not missed.
        stopped = true;
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake, &one, sizeof one);
    }

    const int socket;
    const int wake;
    std::atomic<bool> stopped = false;
};

namespace {

void logRefusal(const QString& reason)
{
    radureriredad::ControlCoreGlobalConfiguration::defaultLogger()->error()->log(
        QStringLiteral("XPC connection refused a frame: ") + reason);
}

} // namespace

std::shared_ptr<XPCConnection> XPCConnection::create(std::shared_ptr<XPCEndpointTarget> endpoint)
{
    return std::shared_ptr<XPCConnection>(new XPCConnection(std::move(endpoint)));
}

// The connection takes the endpoint's only descriptor. A second connection on the same endpoint
// gets -1, and its resume() invalidates it.
XPCConnection::XPCConnection(std::shared_ptr<XPCEndpointTarget> endpoint)
    : m_endpoint(std::move(endpoint))
    , m_socket(m_endpoint->takeDescriptor())
{
}

XPCConnection::~XPCConnection()
{
    // The threads are moved out under the lock and joined after it is released. Readers can no
    // longer enter the object, because their weak reference fails once destruction has begun.
    std::vector<std::thread> threads;
    {
        std::scoped_lock lock(m_mutex);
        stopReaderLocked();
        threads.swap(m_readerThreads);
        if (m_socket >= 0)
            ::close(m_socket);
    }
    for (std::thread& thread : threads) {
        // The last reference may go on a reader's own thread; it ends by itself.
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }
}

void XPCConnection::setTargetQueue(Queue queue)
{
    std::scoped_lock lock(m_mutex);
    m_targetQueue = std::move(queue);
}

void XPCConnection::setEventHandler(Handler handler)
{
    std::scoped_lock lock(m_mutex);
    m_eventHandler = std::move(handler);
}

// Works once: later calls, and a call after cancel(), find another phase and return.
void XPCConnection::resume()
{
    std::scoped_lock sending(m_sendLock);
    std::unique_lock lock(m_mutex);
    if (m_phase != Phase::suspended)
        return;
    if (!m_targetQueue)
        m_targetQueue = std::make_shared<duzudevi::SerialQueue>(QStringLiteral("XPC connection"));
    if (m_socket < 0) {
        invalidateLocked(lock);
        return;
    }
    m_phase = Phase::running;
    startReaderLocked();
    std::vector<Deferred> deferred;
    deferred.swap(m_deferred);
    // transmitLocked() lets go of m_mutex during each write, but the send lock held here keeps new
    // messages behind the deferred ones. If the connection is cancelled meanwhile, the remaining
    // requests are answered as invalid one by one.
    for (Deferred& each : deferred) {
        if (auto* outgoing = std::get_if<Outgoing>(&each))
            transmitLocked(lock, std::move(*outgoing));
        else
            m_targetQueue->async(std::get<std::function<void()>>(each));
    }
}

void XPCConnection::send(const XPCObject& message)
{
    std::scoped_lock sending(m_sendLock);
    std::unique_lock lock(m_mutex);
    transmitLocked(lock, Outgoing{message, std::nullopt});
}

void XPCConnection::sendWithReply(const XPCObject& message, Queue replyQueue, Handler reply)
{
    std::scoped_lock sending(m_sendLock);
    std::unique_lock lock(m_mutex);
    if (!replyQueue)
        replyQueue = m_targetQueue ? m_targetQueue : std::make_shared<duzudevi::SerialQueue>(QStringLiteral("XPC reply"));
    transmitLocked(lock, Outgoing{message, Pending{std::move(replyQueue), std::move(reply)}});
}

// A queue is there once the suspended phase is over, since resume() and cancel() each make one
// when none was set.
void XPCConnection::sendBarrier(std::function<void()> block)
{
    std::scoped_lock sending(m_sendLock);
    std::unique_lock lock(m_mutex);
    if (m_phase == Phase::suspended) {
        m_deferred.emplace_back(std::move(block));
        return;
    }
    // Sends write under the send lock, so every earlier one has gone out.
    m_targetQueue->async(std::move(block));
}

void XPCConnection::cancel()
{
    // The send lock is not taken, so cancel() need not wait for a blocked write; the shutdown of
    // the socket ends that write.
    std::unique_lock lock(m_mutex);
    if (!m_targetQueue)
        m_targetQueue = std::make_shared<duzudevi::SerialQueue>(QStringLiteral("XPC connection"));
    invalidateLocked(lock);
}

// Needs both m_sendLock and m_mutex held, and returns with both held, though m_mutex is released
// in between. Callers must not rely on guarded state read before the call.
void XPCConnection::transmitLocked(std::unique_lock<std::mutex>& lock, Outgoing outgoing)
{
    if (m_phase == Phase::suspended) {
        m_deferred.emplace_back(std::move(outgoing));
        return;
    }
    if (m_phase == Phase::interrupted && !reconnectLocked(lock)) {
        if (outgoing.pending) {
            // A failed reconnect leaves one of two phases: invalidated when the name is gone, or
            // still interrupted when the service is named but not listening. In the second case
            // the next send tries again.
            const XPCObject& error = m_phase == Phase::invalidated ? XPCErrors::connectionInvalid() : XPCErrors::connectionInterrupted();
            post(outgoing.pending->queue, outgoing.pending->reply, error);
        }
        return;
    }
    if (m_phase == Phase::invalidated) {
        if (outgoing.pending)
            post(outgoing.pending->queue, outgoing.pending->reply, XPCErrors::connectionInvalid());
        return;
    }
    XPCWireFrame frame;
    // Serials run on across reconnects, so a serial names one request for the connection's whole
    // life. A frame refused by the encoder still uses one up.
    frame.serial = m_nextSerial++;
    frame.body = outgoing.message;
    if (const std::optional<quint64> answered = outgoing.message.exists() ? outgoing.message.inReplyTo() : std::nullopt) {
        frame.kind = XPCWireFrame::Kind::reply;
        frame.inReplyTo = *answered;
    } else if (outgoing.pending) {
        frame.kind = XPCWireFrame::Kind::messageExpectingReply;
    }
    std::variant<XPCWireFormat::EncodedFrame, XPCWireFormat::Refusal> encoded = XPCWireFormat::encode(frame);
    if (const auto* refusal = std::get_if<XPCWireFormat::Refusal>(&encoded)) {
        logRefusal(refusal->reason);
        if (outgoing.pending)
            post(outgoing.pending->queue, outgoing.pending->reply,
                 XPCObject::error(QByteArrayLiteral("The message could not be sent: ") + refusal->reason.toUtf8()));
        return;
    }
    const auto& bytes = std::get<XPCWireFormat::EncodedFrame>(encoded);
    // Recorded before the write, because the reply may arrive before the write returns. A request
    // sent with serial 5 waits under key 5 until a reply frame has inReplyTo 5.
    if (outgoing.pending)
        m_pending.emplace(frame.serial, std::move(*outgoing.pending));
    // The write may wait for a full peer; the reader must still get the lock
    // meanwhile. The caller's send lock keeps the order, and the reader keeps
    // the socket open (cancel shuts it down, which ends a waiting write).
    const std::shared_ptr<Reader> reader = m_reader;
    lock.unlock();
    // A peer that has gone shows as the reader's end, which answers what is pending.
    SeqPacketSocket::send(reader->socket, bytes.bytes, bytes.descriptors);
    lock.lock();
}

bool XPCConnection::reconnectLocked(std::unique_lock<std::mutex>& lock)
{
    const int socket = m_endpoint->reconnect();
    if (socket < 0) {
        if (!m_endpoint->isStillNamed())
            invalidateLocked(lock);
        return false;
    }
    m_socket = socket;
    m_phase = Phase::running;
    startReaderLocked();
    return true;
}

// The reader takes over m_socket. Its thread gets only a weak reference, so it does not keep the
// connection alive, and the thread object stays in m_readerThreads until the destructor.
void XPCConnection::startReaderLocked()
{
    SeqPacketSocket::enlargeBuffers(m_socket);
    m_reader = std::make_shared<Reader>(m_socket);
    m_readerThreads.emplace_back(readLoop, m_reader, weak_from_this());
}

// The shutdown wakes both a blocked write and the reader's poll. The descriptor itself is closed
// by the Reader's destructor, so m_socket is only forgotten here; closing it as well could hit a
// number already in use again.
void XPCConnection::stopReaderLocked()
{
    if (!m_reader)
        return;
    ::shutdown(m_reader->socket, SHUT_RDWR);
    m_reader->stop();
    m_reader.reset();
    m_socket = -1;
}

void XPCConnection::invalidateLocked(std::unique_lock<std::mutex>& lock)
{
    if (m_phase == Phase::invalidated)
        return;
    m_phase = Phase::invalidated;
    stopReaderLocked();
    // Still set only when no reader ever took the socket over, as when cancel() comes before
    // resume().
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    std::vector<Pending> unanswered;
    for (auto& [serial, each] : m_pending)
        unanswered.push_back(std::move(each));
    m_pending.clear();
    // Requests that waited for resume() are answered like those on the wire.
    for (Deferred& waiting : m_deferred) {
        if (auto* outgoing = std::get_if<Outgoing>(&waiting); outgoing && outgoing->pending)
            unanswered.push_back(std::move(*outgoing->pending));
    }
    m_deferred.clear();
    const bool tellHandler = !m_invalidationHeard && m_eventHandler;
    m_invalidationHeard = true;
    // Handler and queue are copied because the setters may replace them once the lock is released.
    // Replies are posted before the event, so on a shared serial queue the handler hears last.
    const Handler handler = m_eventHandler;
    const Queue queue = m_targetQueue;
    lock.unlock();
    for (Pending& each : unanswered)
        post(each.queue, each.reply, XPCErrors::connectionInvalid());
    if (tellHandler)
        post(queue, handler, XPCErrors::connectionInvalid());
    lock.lock();
}

// Unlike invalidation this can happen many times, once for each lost peer, and the handler hears
// each one. m_endpoint is kept for the reconnect that the next send makes.
void XPCConnection::interruptLocked(std::unique_lock<std::mutex>& lock)
{
    m_phase = Phase::interrupted;
    stopReaderLocked();
    std::map<quint64, Pending> pending;
    pending.swap(m_pending);
    const Handler handler = m_eventHandler;
    const Queue queue = m_targetQueue;
    lock.unlock();
    for (auto& [serial, each] : pending)
        post(each.queue, each.reply, XPCErrors::connectionInterrupted());
    if (handler)
        post(queue, handler, XPCErrors::connectionInterrupted());
    lock.lock();
}

// The handler and the object are moved into the block, so they outlive the connection if the queue
// runs it late.
void XPCConnection::post(const Queue& queue, Handler handler, XPCObject object)
{
    if (!queue || !handler)
        return;
    queue->async([handler = std::move(handler), object = std::move(object)] { handler(object); });
}

void XPCConnection::deliverFrame(XPCWireFrame frame)
{
    std::unique_lock lock(m_mutex);
    if (m_phase != Phase::running)
        return;
    if (frame.kind == XPCWireFrame::Kind::reply) {
        const auto found = m_pending.find(frame.inReplyTo);
        // A reply nobody waits for any more (its request was cancelled) is dropped.
        if (found == m_pending.end())
            return;
        Pending pending = std::move(found->second);
        // Erased before posting, so a second reply with the same serial finds nothing and is
        // dropped.
        m_pending.erase(found);
        lock.unlock();
        post(pending.queue, std::move(pending.reply), frame.body);
        return;
    }
    if (frame.kind == XPCWireFrame::Kind::messageExpectingReply)
        frame.body.markExpectingReply(frame.serial);
    const Handler handler = m_eventHandler;
    const Queue queue = m_targetQueue;
    lock.unlock();
    post(queue, handler, frame.body);
}

void XPCConnection::peerEnded(int socket)
{
    std::unique_lock lock(m_mutex);
    // A reader replaced by a reconnect may report its end late. It still holds its own socket
    // open, so its number cannot equal the new one, and the comparison tells the two apart.
    if (m_phase != Phase::running || !m_reader || m_reader->socket != socket)
        return;
    if (m_endpoint->isStillNamed())
        interruptLocked(lock);
    else
        invalidateLocked(lock);
}

// Invalidates even when the service could be reached again. A frame from a replaced reader is
// logged but leaves the present connection alone.
void XPCConnection::refuseFrame(int socket, const QString& reason)
{
    logRefusal(reason);
    std::unique_lock lock(m_mutex);
    if (m_reader && m_reader->socket == socket)
        invalidateLocked(lock);
}

void XPCConnection::readLoop(std::shared_ptr<Reader> reader, std::weak_ptr<XPCConnection> connection)
{
    while (!reader->stopped) {
        pollfd watched[2] = {{reader->socket, POLLIN, 0}, {reader->wake, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0)
            continue;
        if (reader->stopped || (watched[1].revents & POLLIN))
            return;
        SeqPacketSocket::Received received =
            SeqPacketSocket::receive(reader->socket, XPCWireFormat::maximumFrameBytes, XPCWireFormat::maximumDescriptors);
        // The strong reference is taken only after the wait and dropped with each round, so an
        // idle reader does not keep the connection alive. If it proves to be the last one, the
        // destructor runs on this thread and sets stopped, which ends the loop.
        const std::shared_ptr<XPCConnection> self = connection.lock();
        if (!self || reader->stopped)
            return;
        switch (received.outcome) {
        case SeqPacketSocket::Received::Outcome::ended:
            self->peerEnded(reader->socket);
            return;
        case SeqPacketSocket::Received::Outcome::oversized:
            self->refuseFrame(reader->socket, QStringLiteral("the message is larger than 1 MiB"));
            return;
        case SeqPacketSocket::Received::Outcome::datagram:
            break;
        }
        std::variant<XPCWireFrame, XPCWireFormat::Refusal> decoded = XPCWireFormat::decode(received.bytes, received.descriptors);
        if (const auto* refusal = std::get_if<XPCWireFormat::Refusal>(&decoded)) {
            self->refuseFrame(reader->socket, refusal->reason);
            return;
        }
        self->deliverFrame(std::move(std::get<XPCWireFrame>(decoded)));
    }
}

} // namespace riduzudidoduravavi
