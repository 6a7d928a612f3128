#include "RIDuzudidodUravavi/XPC/SeqPacketSocket.h"
#include "RIDuzudidodUravavi/XPC/XPCConnection.h"
#include "RIDuzudidodUravavi/XPC/XPCEndpointTarget.h"
#include "RIDuzudidodUravavi/XPC/XPCErrors.h"

#include "Support/XPCPeerSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace riduzudidoduravavi;
using xpctests::Collected;

namespace {

// The far end of a connection, read and written by the test itself.
class RawPeer {
public:
    explicit RawPeer(int socket) : m_socket(socket) { SeqPacketSocket::enlargeBuffers(socket); }
    ~RawPeer() { close(); }

    XPCWireFrame receiveFrame()
    {
        SeqPacketSocket::Received received = SeqPacketSocket::receive(m_socket, XPCWireFormat::maximumFrameBytes, 8);
        EXPECT_EQ(received.outcome, SeqPacketSocket::Received::Outcome::datagram);
        auto decoded = XPCWireFormat::decode(received.bytes, received.descriptors);
        EXPECT_TRUE(std::holds_alternative<XPCWireFrame>(decoded));
        return std::holds_alternative<XPCWireFrame>(decoded) ? std::get<XPCWireFrame>(decoded) : XPCWireFrame();
    }

    void sendFrame(XPCWireFrame::Kind kind, quint64 inReplyTo, const XPCObject& body)
    {
        XPCWireFrame frame{kind, 1, inReplyTo, body};
        const auto bytes = std::get<XPCWireFormat::EncodedFrame>(XPCWireFormat::encode(frame));
        ASSERT_TRUE(SeqPacketSocket::send(m_socket, bytes.bytes, bytes.descriptors));
    }

    void sendRaw(const QByteArray& bytes) { ASSERT_TRUE(SeqPacketSocket::send(m_socket, bytes, {})); }

    void close()
    {
        if (m_socket >= 0)
            ::close(std::exchange(m_socket, -1));
    }

private:
    int m_socket;
};

struct Pair {
    std::shared_ptr<XPCConnection> connection;
    std::unique_ptr<RawPeer> peer;
};

Pair connectedPair()
{
    int ends[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
    return Pair{XPCConnection::create(std::make_shared<XPCEndpointTarget>(ends[0], QString())), std::make_unique<RawPeer>(ends[1])};
}

XPCObject message(qint64 number)
{
    XPCObject dictionary = XPCObject::dictionary();
    dictionary.setValue("n", XPCObject::int64(number));
    return dictionary;
}

// Handlers may run after the test's scope, so they share what they fill.
std::function<void(const XPCObject&)> into(const std::shared_ptr<Collected>& collected)
{
    return [collected](const XPCObject& object) { collected->add(object); };
}

} // namespace

TEST(XPCConnection, WaitsUntilResumedThenRepliesAndEventsArriveOnTheirQueues)
{
    Pair pair = connectedPair();
    auto events = std::make_shared<Collected>();
    auto replies = std::make_shared<Collected>();
    auto barriers = std::make_shared<Collected>();
    pair.connection->setEventHandler(into(events));
    pair.connection->sendWithReply(message(1), nullptr, into(replies));
    pair.connection->sendBarrier([barriers] { barriers->add(XPCObject::null()); });
    pair.connection->resume();

    const XPCWireFrame request = pair.peer->receiveFrame();
    EXPECT_EQ(request.kind, XPCWireFrame::Kind::messageExpectingReply);
    EXPECT_EQ(request.body.value("n").int64Value(), 1);
    EXPECT_EQ(barriers->waitFor(1).size(), 1u);
    pair.peer->sendFrame(XPCWireFrame::Kind::reply, request.serial + 100, message(-1));
    pair.peer->sendFrame(XPCWireFrame::Kind::reply, request.serial, message(2));
    pair.peer->sendFrame(XPCWireFrame::Kind::messageExpectingReply, 0, message(3));

    ASSERT_EQ(replies->waitFor(1).size(), 1u);
    EXPECT_EQ(replies->waitFor(1)[0].value("n").int64Value(), 2);
    const std::vector<XPCObject> pushed = events->waitFor(1);
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0].value("n").int64Value(), 3);
    // The peer asked for a reply, so one can be made for it and it goes back as a reply.
    XPCObject answer = XPCObject::createReply(pushed[0]);
    ASSERT_TRUE(answer.exists());
    EXPECT_FALSE(XPCObject::createReply(message(4)).exists());
    answer.setValue("ok", XPCObject::boolean(true));
    pair.connection->send(answer);
    const XPCWireFrame sentBack = pair.peer->receiveFrame();
    EXPECT_EQ(sentBack.kind, XPCWireFrame::Kind::reply);
    EXPECT_EQ(sentBack.inReplyTo, 1u);
    pair.connection->cancel();
}

TEST(XPCConnection, DescriptorsTravelInTheDatagram)
{
    Pair pair = connectedPair();
    auto events = std::make_shared<Collected>();
    pair.connection->setEventHandler(into(events));
    pair.connection->resume();
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    XPCObject carrying = XPCObject::dictionary();
    carrying.setValue("pipe", XPCObject::fileDescriptor(pipeEnds[1]));
    pair.peer->sendFrame(XPCWireFrame::Kind::message, 0, carrying);
    ASSERT_EQ(events->waitFor(1).size(), 1u);
    const XPCObject received = events->waitFor(1)[0].value("pipe");
    ASSERT_EQ(received.type(), XPCType::fileDescriptor);
    ASSERT_EQ(::write(received.fileDescriptorValue(), "y", 1), 1);
    char byte = 0;
    EXPECT_EQ(::read(pipeEnds[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
    ::close(pipeEnds[0]);
    pair.connection->cancel();
}

TEST(SeqPacketSocket, AnEmptyDatagramEndsTheReadingButLeavesNoDescriptorOpen)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
    const auto openDescriptors = [] {
        return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
    };
    const qsizetype before = openDescriptors();
    const int passed = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_TRUE(SeqPacketSocket::send(ends[0], QByteArray(), {passed}));
    ::close(passed);
    const SeqPacketSocket::Received received = SeqPacketSocket::receive(ends[1], 4096, 8);
    EXPECT_EQ(received.outcome, SeqPacketSocket::Received::Outcome::ended);
    EXPECT_TRUE(received.descriptors.empty());
    EXPECT_EQ(openDescriptors(), before);
    ::close(ends[0]);
    ::close(ends[1]);
}

TEST(XPCConnection, AFrameOutOfBoundsInvalidatesTheConnection)
{
    const QByteArray unknownTag = QByteArray(1, '\1') + QByteArray(16, '\0') + QByteArray(1, char(99));
    const QByteArray oversized(XPCWireFormat::maximumFrameBytes + 1, '\1');
    QByteArray deep = std::get<XPCWireFormat::EncodedFrame>(XPCWireFormat::encode(XPCWireFrame{XPCWireFrame::Kind::message, 1, 0,
                                                                                              xpctests::nestedDictionaries(32)}))
                          .bytes;
    // One more level than the writer allows, made by hand.
    deep.replace(17, 5, QByteArray::fromHex("09" "01000000" "01000000" "61" "09" "01000000"));
    for (const QByteArray& frame : {unknownTag, oversized, deep}) {
        Pair pair = connectedPair();
        auto events = std::make_shared<Collected>();
        auto replies = std::make_shared<Collected>();
        pair.connection->setEventHandler(into(events));
        pair.connection->resume();
        pair.connection->sendWithReply(message(1), nullptr, into(replies));
        pair.peer->receiveFrame();
        pair.peer->sendRaw(frame);
        ASSERT_EQ(events->waitFor(1).size(), 1u);
        EXPECT_TRUE(events->waitFor(1)[0].isSameObject(XPCErrors::connectionInvalid()));
        ASSERT_EQ(replies->waitFor(1).size(), 1u);
        EXPECT_TRUE(replies->waitFor(1)[0].isSameObject(XPCErrors::connectionInvalid()));
        pair.connection->sendWithReply(message(2), nullptr, into(replies));
        ASSERT_EQ(replies->waitFor(2).size(), 2u);
        EXPECT_TRUE(replies->waitFor(2)[1].isSameObject(XPCErrors::connectionInvalid()));
        pair.connection->cancel();
        EXPECT_EQ(events->size(), 1u);
    }
}

TEST(XPCConnection, APeerThatGoesWhileItsNameStaysIsReachedAgainAndOneWhoseNameWentIsNot)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("service"));
    const int listener = SeqPacketSocket::listenAt(path);
    ASSERT_GE(listener, 0);
    const auto acceptPeer = [listener] { return std::make_unique<RawPeer>(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)); };
    auto connection = XPCConnection::create(std::make_shared<XPCEndpointTarget>(SeqPacketSocket::connectTo(path), path));
    auto events = std::make_shared<Collected>();
    auto replies = std::make_shared<Collected>();
    connection->setEventHandler(into(events));
    connection->resume();
    std::unique_ptr<RawPeer> first = acceptPeer();
    connection->sendWithReply(message(1), nullptr, into(replies));
    first->receiveFrame();
    first->close();
    ASSERT_EQ(events->waitFor(1).size(), 1u);
    EXPECT_TRUE(events->waitFor(1)[0].isSameObject(XPCErrors::connectionInterrupted()));
    EXPECT_TRUE(replies->waitFor(1)[0].isSameObject(XPCErrors::connectionInterrupted()));

    connection->sendWithReply(message(2), nullptr, into(replies));
    std::unique_ptr<RawPeer> second = acceptPeer();
    const XPCWireFrame request = second->receiveFrame();
    EXPECT_EQ(request.body.value("n").int64Value(), 2);
    second->sendFrame(XPCWireFrame::Kind::reply, request.serial, message(20));
    ASSERT_EQ(replies->waitFor(2).size(), 2u);
    EXPECT_EQ(replies->waitFor(2)[1].value("n").int64Value(), 20);

    ::unlink(path.toLocal8Bit().constData());
    second->close();
    ASSERT_EQ(events->waitFor(2).size(), 2u);
    EXPECT_TRUE(events->waitFor(2)[1].isSameObject(XPCErrors::connectionInvalid()));
    connection->sendWithReply(message(3), nullptr, into(replies));
    EXPECT_TRUE(replies->waitFor(3)[2].isSameObject(XPCErrors::connectionInvalid()));
    ::close(listener);
}

TEST(XPCConnection, AWriteWaitingForAFullPeerDoesNotHoldUpWhatArrives)
{
    Pair pair = connectedPair();
    auto events = std::make_shared<Collected>();
    pair.connection->setEventHandler(into(events));
    pair.connection->resume();
    XPCObject large = XPCObject::dictionary();
    large.setValue("bytes", XPCObject::data(QByteArray(64 * 1024, 'x')));
    std::atomic<int> sent = 0;
    // The peer reads nothing, so these fill its queue and the writes wait.
    std::thread writer([&] {
        for (int index = 0; index < 400; ++index) {
            pair.connection->send(large);
            ++sent;
        }
    });
    while (sent < 8)
        std::this_thread::yield();
    pair.peer->sendFrame(XPCWireFrame::Kind::message, 0, message(7));
    ASSERT_EQ(events->waitFor(1).size(), 1u);
    EXPECT_EQ(events->waitFor(1)[0].value("n").int64Value(), 7);
    EXPECT_LT(sent.load(), 400) << "the writer should still be waiting for the peer";
    pair.connection->cancel();
    writer.join();
}

TEST(XPCConnection, CancelAnswersWhatIsPendingAndTellsTheHandlerOnce)
{
    Pair pair = connectedPair();
    auto events = std::make_shared<Collected>();
    auto replies = std::make_shared<Collected>();
    pair.connection->setEventHandler(into(events));
    pair.connection->resume();
    pair.connection->sendWithReply(message(1), nullptr, into(replies));
    pair.peer->receiveFrame();
    pair.connection->cancel();
    pair.connection->cancel();
    EXPECT_TRUE(replies->waitFor(1)[0].isSameObject(XPCErrors::connectionInvalid()));
    EXPECT_TRUE(events->waitFor(1)[0].isSameObject(XPCErrors::connectionInvalid()));
    pair.connection->sendWithReply(message(2), nullptr, into(replies));
    replies->waitFor(2);
    EXPECT_EQ(events->size(), 1u);

    // A request still waiting for resume() is answered too.
    Pair suspended = connectedPair();
    auto waiting = std::make_shared<Collected>();
    suspended.connection->sendWithReply(message(3), nullptr, into(waiting));
    suspended.connection->cancel();
    ASSERT_EQ(waiting->waitFor(1).size(), 1u);
    EXPECT_TRUE(waiting->waitFor(1)[0].isSameObject(XPCErrors::connectionInvalid()));
}

TEST(SeqPacketSocket, APathLongerThanASocketAddressHoldsIsReachedThroughItsFolder)
{
    QTemporaryDir root;
    const QString folder = root.path() + QLatin1Char('/') + QString(120, QLatin1Char('f'));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/com.example.service");
    const int listener = SeqPacketSocket::listenAt(path);
    ASSERT_GE(listener, 0);
    EXPECT_TRUE(QFileInfo(path).exists());
    const int connected = SeqPacketSocket::connectTo(path);
    EXPECT_GE(connected, 0);
    ::close(connected);
    ::close(listener);

    EXPECT_EQ(SeqPacketSocket::connectTo(folder + QStringLiteral("/com.example.absent")), -1);
    EXPECT_EQ(errno, ENOENT);
}
