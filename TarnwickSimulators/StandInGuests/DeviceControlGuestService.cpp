#include "StandInGuests/DeviceControlGuestService.h"

#include "StandInGuests/NextPeer.h"
#include "StandInGuests/XPCJsonForm.h"

#include "RIDuzudidodUravavi/DeviceControl/DeviceControlIdentifiers.h"
#include "RIDuzudidodUravavi/XPC/SeqPacketSocket.h"

#include <QUuid>

#include <atomic>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

using riduzudidoduravavi::XPCObject;
using riduzudidoduravavi::XPCType;
using riduzudidoduravavi::XPCWireFrame;
namespace SeqPacketSocket = riduzudidoduravavi::SeqPacketSocket;
namespace XPCWireFormat = riduzudidoduravavi::XPCWireFormat;

namespace standinguests {

struct DeviceControlGuestService::Peer {
    explicit Peer(int descriptor) : socket(descriptor) { }
    ~Peer() { ::close(socket); }
    const int socket;
    std::mutex sending;
    std::atomic<quint64> nextSerial = 1;
};

DeviceControlGuestService::DeviceControlGuestService(QString name, QString socketPath, GuestJournal& journal, XPCObject motionCapabilities,
                                                     std::shared_ptr<GuestDisplayState> display, Listener listener)
    : m_name(std::move(name))
    , m_socketPath(std::move(socketPath))
    , m_journal(journal)
    , m_motionCapabilities(std::move(motionCapabilities))
    , m_display(std::move(display))
    , m_messageListener(std::move(listener))
    , m_listener(SeqPacketSocket::listenAt(m_socketPath))
    , m_wake(::eventfd(0, EFD_CLOEXEC))
{
    if (m_listener >= 0)
        m_acceptThread = std::thread([this] { acceptLoop(); });
}

DeviceControlGuestService::~DeviceControlGuestService()
{
    {
        std::scoped_lock lock(m_mutex);
        m_stopped = true;
    }
    m_stopping.notify_all();
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    interruptPeers();
    // A peer's thread may still start a late reply while the first ones are joined.
    while (true) {
        std::vector<std::thread> threads;
        {
            std::scoped_lock lock(m_mutex);
            threads.swap(m_threads);
        }
        if (threads.empty())
            break;
        for (std::thread& thread : threads)
            thread.join();
    }
    if (m_listener >= 0)
        ::close(m_listener);
    ::close(m_wake);
}

void DeviceControlGuestService::queueScript(ReplyScript script)
{
    std::scoped_lock lock(m_mutex);
    m_scripts.push_back(std::move(script));
}

void DeviceControlGuestService::interruptPeers()
{
    std::scoped_lock lock(m_mutex);
    for (const std::shared_ptr<Peer>& peer : m_peers)
        ::shutdown(peer->socket, SHUT_RDWR);
    m_peers.clear();
}

void DeviceControlGuestService::removeName()
{
    ::unlink(m_socketPath.toLocal8Bit().constData());
    interruptPeers();
}

void DeviceControlGuestService::acceptLoop()
{
    while (const std::optional<int> socket = nextPeerUnlessWoken(m_listener, m_wake)) {
        SeqPacketSocket::enlargeBuffers(*socket);
        auto peer = std::make_shared<Peer>(*socket);
        std::scoped_lock lock(m_mutex);
        m_peers.push_back(peer);
        m_threads.emplace_back([this, peer] { serve(peer); });
    }
}

void DeviceControlGuestService::serve(std::shared_ptr<Peer> peer)
{
    receiveFrom(peer);
    if (m_messageListener.peerEnded)
        m_messageListener.peerEnded();
}

void DeviceControlGuestService::receiveFrom(const std::shared_ptr<Peer>& peer)
{
    while (true) {
        SeqPacketSocket::Received received =
            SeqPacketSocket::receive(peer->socket, XPCWireFormat::maximumFrameBytes, XPCWireFormat::maximumDescriptors);
        if (received.outcome == SeqPacketSocket::Received::Outcome::ended)
            return;
        if (received.outcome == SeqPacketSocket::Received::Outcome::oversized) {
            journalRefusal(QStringLiteral("the message is larger than 1 MiB"));
            return;
        }
        std::variant<XPCWireFrame, XPCWireFormat::Refusal> decoded = XPCWireFormat::decode(received.bytes, received.descriptors);
        if (const auto* refusal = std::get_if<XPCWireFormat::Refusal>(&decoded)) {
            journalRefusal(refusal->reason);
            return;
        }
        const XPCWireFrame& frame = std::get<XPCWireFrame>(decoded);
        m_journal.append({{"service", m_name.toStdString()}, {"message", XPCJsonForm::toJson(frame.body)}});
        if (m_messageListener.message)
            m_messageListener.message(frame.body);
        if (frame.kind == XPCWireFrame::Kind::messageExpectingReply)
            respond(peer, frame);
    }
}

void DeviceControlGuestService::respond(const std::shared_ptr<Peer>& peer, const XPCWireFrame& request)
{
    ReplyScript script;
    {
        std::scoped_lock lock(m_mutex);
        if (!m_scripts.empty()) {
            script = std::move(m_scripts.front());
            m_scripts.pop_front();
        }
    }
    switch (script.mode) {
    case ReplyScript::Mode::answer:
        if (startDisplayPushes(peer, request.body))
            return;
        sendReply(peer, request.serial, ownAnswer(request.body));
        return;
    case ReplyScript::Mode::never:
        return;
    case ReplyScript::Mode::late:
        sendLater(peer, request.serial, script.message.exists() ? script.message : ownAnswer(request.body), script.delayMilliseconds);
        return;
    case ReplyScript::Mode::message:
        sendReply(peer, request.serial, script.message);
        return;
    case ReplyScript::Mode::frame: {
        std::scoped_lock lock(peer->sending);
        SeqPacketSocket::send(peer->socket, script.frameBytes, {});
        return;
    }
    }
}

namespace {

bool isAction(const XPCObject& request, const char* action)
{
    const XPCObject named = request.value("CoreDevice.actionIdentifier");
    return named.exists() && named.type() == XPCType::string && named.stringBytes() == action;
}

// The side channel of a push request, as the pushes name it; empty when the request names none.
QByteArray sideChannelOf(const XPCObject& request)
{
    const XPCObject sideChannel = request.value("CoreDevice.input").value("streamProxy").value("sideChannel");
    if (!sideChannel.exists() || sideChannel.type() != XPCType::uuid)
        return {};
    const riduzudidoduravavi::XPCUuidBytes bytes = sideChannel.uuidBytes();
    return QUuid::fromRfc4122(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())))
        .toString(QUuid::WithoutBraces)
        .toUpper()
        .toLatin1();
}

XPCObject pushMessage(const QByteArray& sideChannel, const XPCObject& report)
{
    XPCObject elements = XPCObject::array();
    elements.append(report);
    XPCObject pushing = XPCObject::dictionary();
    pushing.setValue("elements", elements);
    XPCObject status = XPCObject::dictionary();
    status.setValue("pushing", pushing);
    XPCObject message = XPCObject::dictionary();
    message.setValue("XPCSideChannel.uniqueIdentifier", XPCObject::string(sideChannel));
    message.setValue("CoreDevice.XPCMessageKey.sideChannelStatus", status);
    return message;
}

} // namespace

bool DeviceControlGuestService::startDisplayPushes(const std::shared_ptr<Peer>& peer, const XPCObject& request)
{
    if (!m_display || !isAction(request, "com.apple.coredevice.action.displayinfoupdates"))
        return false;
    const QByteArray sideChannel = sideChannelOf(request);
    const std::weak_ptr<Peer> weakPeer = peer;
    m_display->subscribe([this, weakPeer, sideChannel](const XPCObject& report) {
        const std::shared_ptr<Peer> alive = weakPeer.lock();
        if (!alive)
            return false;
        XPCWireFrame frame;
        frame.kind = XPCWireFrame::Kind::messageExpectingReply;
        frame.serial = alive->nextSerial++;
        frame.body = pushMessage(sideChannel, report);
        return sendFrame(alive, frame);
    });
    return true;
}

XPCObject DeviceControlGuestService::ownAnswer(const XPCObject& request) const
{
    XPCObject reply = XPCObject::dictionary();
    if (isAction(request, riduzudidoduravavi::DeviceControlIdentifiers::queryMotionCapabilitiesAction)) {
        reply.setValue("CoreDevice.output", m_motionCapabilities);
        return reply;
    }
    if (m_display && isAction(request, "com.apple.coredevice.action.displayinfo")) {
        reply.setValue("CoreDevice.output", m_display->report());
        return reply;
    }
    XPCObject error = XPCObject::dictionary();
    error.setValue("domain", XPCObject::string("StandIn.UnsupportedAction"));
    error.setValue("code", XPCObject::int64(1));
    reply.setValue("CoreDevice.error", error);
    return reply;
}

void DeviceControlGuestService::sendReply(const std::shared_ptr<Peer>& peer, quint64 inReplyTo, const XPCObject& body)
{
    XPCWireFrame frame;
    frame.kind = XPCWireFrame::Kind::reply;
    frame.serial = peer->nextSerial++;
    frame.inReplyTo = inReplyTo;
    frame.body = body;
    sendFrame(peer, frame);
}

bool DeviceControlGuestService::sendFrame(const std::shared_ptr<Peer>& peer, const XPCWireFrame& frame)
{
    std::variant<XPCWireFormat::EncodedFrame, XPCWireFormat::Refusal> encoded = XPCWireFormat::encode(frame);
    if (const auto* refusal = std::get_if<XPCWireFormat::Refusal>(&encoded)) {
        journalRefusal(QStringLiteral("the scripted reply cannot be sent: ") + refusal->reason);
        return false;
    }
    const auto& bytes = std::get<XPCWireFormat::EncodedFrame>(encoded);
    std::scoped_lock lock(peer->sending);
    return SeqPacketSocket::send(peer->socket, bytes.bytes, bytes.descriptors);
}

void DeviceControlGuestService::sendLater(std::shared_ptr<Peer> peer, quint64 inReplyTo, XPCObject body, int milliseconds)
{
    std::scoped_lock lock(m_mutex);
    if (m_stopped)
        return;
    m_threads.emplace_back([this, peer, inReplyTo, body, milliseconds] {
        std::unique_lock waiting(m_mutex);
        if (m_stopping.wait_for(waiting, std::chrono::milliseconds(milliseconds), [this] { return m_stopped; }))
            return;
        waiting.unlock();
        sendReply(peer, inReplyTo, body);
    });
}

void DeviceControlGuestService::journalRefusal(const QString& reason)
{
    m_journal.append({{"service", m_name.toStdString()}, {"refused", reason.toStdString()}});
}

} // namespace standinguests
