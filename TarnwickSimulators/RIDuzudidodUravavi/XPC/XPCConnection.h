#pragma once

#include "RIDuzudidodUravavi/XPC/XPCObject.h"
#include "RIDuzudidodUravavi/XPC/XPCWireFormat.h"

#include "Foundation/SerialQueue.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

namespace riduzudidoduravavi {

class XPCEndpointTarget;

// A connection to one service over a SOCK_SEQPACKET socket, with the
// platform's rules: it is made suspended, and messages sent before resume()
// wait; the event handler and reply handlers run on queues (the target
// queue, the reply's queue), never on the caller's thread. When the peer
// goes away while its name can still be reached, pending replies get the
// interrupted error, the handler hears it, and the next send reaches the
// service anew; when the name is gone, the connection is cancelled, or the
// peer sends a frame out of bounds, it is invalidated: pending and later
// replies get the invalid error and the handler hears it once.
class XPCConnection : public std::enable_shared_from_this<XPCConnection> {
public:
    using Handler = std::function<void(const XPCObject&)>;
    using Queue = std::shared_ptr<duzudevi::SerialQueue>;

    static std::shared_ptr<XPCConnection> create(std::shared_ptr<XPCEndpointTarget> endpoint);
    ~XPCConnection();

    XPCConnection(const XPCConnection&) = delete;
    XPCConnection& operator=(const XPCConnection&) = delete;

    void setTargetQueue(Queue queue);
    void setEventHandler(Handler handler);
    void resume();
    void send(const XPCObject& message);
    void sendWithReply(const XPCObject& message, Queue replyQueue, Handler reply);
    // Runs the block on the target queue once every message sent before has been written.
    void sendBarrier(std::function<void()> block);
    void cancel();

private:
    struct Pending {
        Queue queue;
        Handler reply;
    };
    struct Outgoing {
        XPCObject message;
        std::optional<Pending> pending;
    };
    using Deferred = std::variant<Outgoing, std::function<void()>>;
    enum class Phase { suspended, running, interrupted, invalidated };
    struct Reader;

    explicit XPCConnection(std::shared_ptr<XPCEndpointTarget> endpoint);

    void transmitLocked(std::unique_lock<std::mutex>& lock, Outgoing outgoing);
    bool reconnectLocked(std::unique_lock<std::mutex>& lock);
    void startReaderLocked();
    void stopReaderLocked();
    void invalidateLocked(std::unique_lock<std::mutex>& lock);
    void interruptLocked(std::unique_lock<std::mutex>& lock);
    void deliverEvent(const XPCObject& event);
    void deliverFrame(XPCWireFrame frame);
    void peerEnded(int socket);
    void refuseFrame(int socket, const QString& reason);
    static void post(const Queue& queue, Handler handler, XPCObject object);
    static void readLoop(std::shared_ptr<Reader> reader, std::weak_ptr<XPCConnection> connection);

    const std::shared_ptr<XPCEndpointTarget> m_endpoint;
    // Taken before m_mutex by everything that writes, so writes keep their
    // order without holding m_mutex while a write waits.
    std::mutex m_sendLock;
    std::mutex m_mutex;
    Phase m_phase = Phase::suspended;
    int m_socket = -1;
    Queue m_targetQueue;
    Handler m_eventHandler;
    bool m_invalidationHeard = false;
    quint64 m_nextSerial = 1;
    std::map<quint64, Pending> m_pending;
    std::vector<Deferred> m_deferred;
    std::shared_ptr<Reader> m_reader;
    std::vector<std::thread> m_readerThreads;
};

} // namespace riduzudidoduravavi
