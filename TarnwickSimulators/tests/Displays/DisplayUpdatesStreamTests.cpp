/*
 * Tests the display-updates stream over a real socket pair, with the test playing the guest.
 * UpdatesPeer opens the stream on one end and reads and writes encoded frames on the other;
 * drainedStream then collects what the consumer sees. The opening request must be received before
 * any acknowledgement, because frames arrive in order on the same socket. A stream ends normally
 * when that request is answered, and with an error on a foreign side channel, a lost peer or
 * silence.
 */
#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceStreamExchange.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayUpdatesProtocol.h"
#include "RIDuzudidodUravavi/XPC/SeqPacketSocket.h"
#include "RIDuzudidodUravavi/XPC/XPCConnection.h"
#include "RIDuzudidodUravavi/XPC/XPCEndpointTarget.h"
#include "RIDuzudidodUravavi/XPC/XPCWireFormat.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

using namespace riduzudidoduravavi;

namespace {

// The guest's end of one display-updates connection, driven frame by frame.
class UpdatesPeer {
public:
    // Connects both ends inside the test process: ends[0] goes to the XPC connection under test
    // and ends[1] stays here as the guest. SOCK_SEQPACKET keeps message boundaries, so one send
    // arrives as one frame and needs no length prefix.
    UpdatesPeer()
    {
        int ends[2] = {-1, -1};
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
        m_socket = ends[1];
        const XPCObject connection = XPCObject::connection(XPCConnection::create(std::make_shared<XPCEndpointTarget>(ends[0], QString())));
        channel = SimulatorXPCChannel::create(connection, std::make_shared<duzudevi::SerialQueue>(QStringLiteral("updates test")));
    }
    ~UpdatesPeer()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }

    radureriredad::AsyncChannel<SimulatorDisplayReport> open(double timeout = 5)
    {
        XPCObject request = XPCObject::dictionary();
        request.setValue("CoreDevice.actionIdentifier", XPCObject::string("com.apple.coredevice.action.displayinfoupdates"));
        // The reader gets its own copy of the side channel ID, because it runs for later messages,
        // after this call has returned.
        return CoreDeviceStreamExchange<SimulatorDisplayReport>::open(
            channel, timeout, [side = sideChannel](const XPCObject& message) { return SimulatorDisplayUpdatesProtocol::readPushedMessage(message, side); },
            request);
    }

    XPCWireFrame receive()
    {
        const SeqPacketSocket::Received received = SeqPacketSocket::receive(m_socket, XPCWireFormat::maximumFrameBytes, 4);
        EXPECT_EQ(received.outcome, SeqPacketSocket::Received::Outcome::datagram);
        const auto decoded = XPCWireFormat::decode(received.bytes, received.descriptors);
        EXPECT_TRUE(std::holds_alternative<XPCWireFrame>(decoded));
        // Falls back to an empty frame when decoding fails, so the test goes on to report its own
        // mismatches instead of stopping on std::get.
        return std::holds_alternative<XPCWireFrame>(decoded) ? std::get<XPCWireFrame>(decoded) : XPCWireFrame();
    }

    void send(XPCWireFrame::Kind kind, quint64 inReplyTo, const XPCObject& body)
    {
        // Serials start at 1 and rise by one per frame sent from this side. Tests rely on this to
        // predict which serial an acknowledgement refers to.
        XPCWireFrame frame{kind, m_nextSerial++, inReplyTo, body};
        const auto encoded = std::get<XPCWireFormat::EncodedFrame>(XPCWireFormat::encode(frame));
        SeqPacketSocket::send(m_socket, encoded.bytes, encoded.descriptors);
    }

    // Builds one push, nested as sideChannelStatus, pushing, elements, with the side channel ID
    // beside the status. An empty list of reports still gives a valid push with an empty elements
    // array.
    void push(const QByteArray& channelText, const std::vector<XPCObject>& reports)
    {
        XPCObject elements = XPCObject::array();
        for (const XPCObject& report : reports)
            elements.append(report);
        XPCObject pushing = XPCObject::dictionary();
        pushing.setValue("elements", elements);
        XPCObject status = XPCObject::dictionary();
        status.setValue("pushing", pushing);
        XPCObject message = XPCObject::dictionary();
        message.setValue("XPCSideChannel.uniqueIdentifier", XPCObject::string(channelText));
        message.setValue("CoreDevice.XPCMessageKey.sideChannelStatus", status);
        // Sent as a message that expects a reply, since the acknowledgement is part of what the
        // tests check. The 0 is used because the push answers no earlier frame.
        send(XPCWireFrame::Kind::messageExpectingReply, 0, message);
    }

    // The wire text is the UUID in upper case without braces. Case matters, as the lower-case form
    // is rejected as a foreign channel.
    QByteArray channelText() const { return sideChannel.toString(QUuid::WithoutBraces).toUpper().toLatin1(); }
    void hangUp()
    {
        ::close(m_socket);
        // Marks the descriptor as closed, so the destructor does not close a number that may by
        // then belong to another file.
        m_socket = -1;
    }

    const QUuid sideChannel = QUuid::createUuid();
    std::shared_ptr<SimulatorXPCChannel> channel;

private:
    int m_socket = -1;
    quint64 m_nextSerial = 1;
};

// A report of one display with the given name, current or not.
XPCObject pushedReport(const QByteArray& name, bool current = true)
{
    XPCObject record = XPCObject::dictionary();
    record.setValue("uniqueId", XPCObject::string("A"));
    record.setValue("name", XPCObject::string(name));
    record.setValue("active", XPCObject::boolean(true));
    record.setValue("primary", XPCObject::boolean(true));
    XPCObject origin = XPCObject::array();
    origin.append(XPCObject::doubleValue(0));
    origin.append(XPCObject::doubleValue(0));
    XPCObject size = XPCObject::array();
    size.append(XPCObject::doubleValue(1170));
    size.append(XPCObject::doubleValue(2532));
    // Bounds are nested as [[0, 0], [1170, 2532]], origin before size.
    XPCObject bounds = XPCObject::array();
    bounds.append(origin);
    bounds.append(size);
    record.setValue("bounds", bounds);
    record.setValue("pointScale", XPCObject::int64(3));
    record.setValue("currentOrientation", XPCObject::string("rot0"));
    XPCObject type = XPCObject::dictionary();
    // The display type is given by the key that is present; its dictionary carries no further
    // values.
    type.setValue("integrated", XPCObject::dictionary());
    record.setValue("type", type);
    XPCObject displays = XPCObject::array();
    displays.append(record);
    XPCObject report = XPCObject::dictionary();
    // Currency belongs to the report as a whole, not to the display inside it.
    report.setValue("current", XPCObject::boolean(current));
    report.setValue("displays", displays);
    return report;
}

// Takes the channel by value so that the coroutine keeps its own handle while suspended. An empty
// optional means a normal end; a failure leaves the loop as an exception.
QCoro::Task<std::vector<SimulatorDisplayReport>> reportsUntilTheEnd(radureriredad::AsyncChannel<SimulatorDisplayReport> stream)
{
    std::vector<SimulatorDisplayReport> reports;
    for (;;) {
        std::optional<SimulatorDisplayReport> report = co_await stream.next(duzudevi::CancellationToken());
        if (!report)
            break;
        reports.push_back(std::move(*report));
    }
    co_return reports;
}

// The stream's reports and the failure that ended it ("" for a normal end).
std::pair<std::vector<SimulatorDisplayReport>, QString> drainedStream(const radureriredad::AsyncChannel<SimulatorDisplayReport>& stream)
{
    try {
        return {testsupport::runTask(reportsUntilTheEnd(stream)), QString()};
    } catch (const SimulatorCoreDeviceError& error) {
        // Reports collected before a failure are dropped with the coroutine, so the list is empty
        // whenever the failure text is set.
        return {{}, error.errorDescription()};
    }
}

} // namespace

TEST(DisplayUpdatesStream, DeliversTheLastReportOfEachPushAndAcknowledgesEveryPush)
{
    UpdatesPeer peer;
    const radureriredad::AsyncChannel<SimulatorDisplayReport> stream = peer.open();
    // The request's serial is kept, because the reply that ends the stream has to refer to it.
    const XPCWireFrame request = peer.receive();
    ASSERT_EQ(request.kind, XPCWireFrame::Kind::messageExpectingReply);

    // The three pushes are the peer's first frames and so carry serials 1, 2 and 3. They cover
    // several reports at once, none at all, and one that is not current.
    peer.push(peer.channelText(), {pushedReport("first"), pushedReport("second"), pushedReport("third")});
    peer.push(peer.channelText(), {});
    peer.push(peer.channelText(), {pushedReport("stale", false)});
    // Acknowledgements come in push order, also for the empty push and the stale report:
    // delivering nothing to the consumer does not excuse the reply.
    for (quint64 serial = 1; serial <= 3; ++serial) {
        const XPCWireFrame ack = peer.receive();
        EXPECT_EQ(ack.kind, XPCWireFrame::Kind::reply);
        EXPECT_EQ(ack.inReplyTo, serial);
        EXPECT_FALSE(ack.body.value("CoreDevice.XPCMessageKey.cancellationRequested").boolValue());
    }
    XPCObject reply = XPCObject::dictionary();
    reply.setValue("CoreDevice.output", XPCObject::dictionary());
    // Answering the opening request completes the stream. The consumer starts reading only
    // afterwards, so the earlier reports must still be waiting for it.
    peer.send(XPCWireFrame::Kind::reply, request.serial, reply);

    const auto [reports, failure] = drainedStream(stream);
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_EQ(reports.size(), 2u) << "the empty push delivers nothing";
    ASSERT_TRUE(reports[0].asDisplays());
    EXPECT_EQ(reports[0].asDisplays()->displays.front().name, QStringLiteral("third"));
    // A report that is not current arrives as a failed element and does not end the stream.
    EXPECT_EQ(reports[1], SimulatorDisplayReport::failed(SimulatorCoreDeviceError::malformed(QStringLiteral("Report is not current"))));
}

TEST(DisplayUpdatesStream, EndsOnAForeignSideChannelALostPeerOrSilence)
{
    {
        UpdatesPeer peer;
        const radureriredad::AsyncChannel<SimulatorDisplayReport> stream = peer.open();
        peer.receive();
        // The same UUID in lower case is enough to count as foreign, since only the exact text
        // matches.
        peer.push(peer.channelText().toLower(), {pushedReport("lower case")});
        EXPECT_EQ(drainedStream(stream).second, QStringLiteral("Invalid simulator CoreDevice response: Unexpected side channel"));
    }
    {
        UpdatesPeer peer;
        const radureriredad::AsyncChannel<SimulatorDisplayReport> stream = peer.open();
        peer.receive();
        // The peer closes after taking the request but before answering it, which must not pass
        // for a normal end.
        peer.hangUp();
        const QString failure = drainedStream(stream).second;
        EXPECT_EQ(failure, QStringLiteral("Simulator CoreDevice service unavailable: Connection closed before the stream completed"))
            << failure.toStdString();
    }
    {
        UpdatesPeer peer;
        // The socket stays open and the peer stays silent, so only the 0.1 second timeout can end
        // this stream.
        const radureriredad::AsyncChannel<SimulatorDisplayReport> stream = peer.open(0.1);
        peer.receive();
        EXPECT_EQ(drainedStream(stream).second, QStringLiteral("Timed out waiting for the simulator CoreDevice reply"));
    }
}
