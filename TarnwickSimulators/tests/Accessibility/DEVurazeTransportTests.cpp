/*
 * Drives the timed send of the transport base class against a scripted peer on a real socket pair.
 * connect() makes the pair and gives one end to a transport and the other to a guest thread, and
 * each of them closes its own end. A test sends one displays request through sendWithin() and then
 * checks the decoded reply or, through failureOf(), the text of the error. A limit of 0.2 seconds
 * runs out where the guest stays quiet, while 30 seconds leaves ample time for an answer or a
 * hang-up.
 */
#include "RIDuzudidodUravavi/Accessibility/DEVurazeError.h"
#include "RIDuzudidodUravavi/Accessibility/DEVurazeTransport.h"

#include "Foundation/CancellableSleep.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace riduzudidoduravavi;
using namespace simulatorbridgeprotocol;
using duzudevi::CancellationToken;

namespace {

// Sent as a single datagram, so its byte count is also the frame size that the first test expects
// in the reply.
const QByteArray inventoryFrame =
    R"({"displays":{"inventory":{"displayScopedInteractions":true,"displayScopedQuiescence":false,"displayScopedTrees":true,"displays":[{"displayID":1,"uniqueID":"A"}]}}})";

// What the guest end of the socket pair does with the one request it receives.
enum class GuestBehaviour { answer, silent, hangUp, answerWhenReleased };

// A guest on the far end of a real SOCK_SEQPACKET socket pair, run on a thread
// of its own: it reads one request datagram and answers as told.
class SocketGuest {
public:
    SocketGuest(int socket, GuestBehaviour behaviour)
        : m_thread([this, socket, behaviour] { serve(socket, behaviour); })
    {
    }
    ~SocketGuest()
    {
        // Release has to come before the join: apart from hangUp, serve() ends by waiting for it,
        // and a join without it would not return. The join also needs recv to have come back, so a
        // request must have been sent by then.
        release();
        m_thread.join();
    }

    void release()
    {
        // The exchange lets one call through, since a second set_value on the same promise throws.
        // The late reply test releases by hand, and the destructor then calls this again.
        if (!m_released.exchange(true))
            m_release.set_value();
    }
    // Blocks until the guest has taken its datagram. A promise hands out its future once, so a
    // second call on the same guest throws.
    QByteArray receivedRequest() { return m_received.get_future().get(); }

private:
    void serve(int socket, GuestBehaviour behaviour)
    {
        std::shared_future<void> released = m_release.get_future().share();
        QByteArray request(64 * 1024, '\0');
        const ssize_t length = recv(socket, request.data(), size_t(request.size()), 0);
        // A failed recv (-1) and a closed peer (0) both become an empty request, so
        // receivedRequest() still gets a value instead of waiting on.
        request.resize(length > 0 ? length : 0);
        m_received.set_value(request);
        if (behaviour == GuestBehaviour::answerWhenReleased)
            released.wait();
        if (behaviour == GuestBehaviour::answer || behaviour == GuestBehaviour::answerWhenReleased)
            send(socket, inventoryFrame.constData(), size_t(inventoryFrame.size()), MSG_NOSIGNAL);
        // Closing without a reply makes the transport's end readable with nothing to read, which
        // its send() turns into a guest failure.
        if (behaviour == GuestBehaviour::hangUp) {
            close(socket);
            return;
        }
        // Holds the socket open until release, so that the transport meets silence and not a
        // hang-up. After answerWhenReleased the wait has already been satisfied and this one
        // returns at once.
        released.wait();
        close(socket);
    }

    std::atomic<bool> m_released = false;
    std::promise<QByteArray> m_received;
    std::promise<void> m_release;
    // Declared last, so that the flag and both promises are constructed before the thread that
    // uses them starts.
    std::thread m_thread;
};

// A transport that writes the request's JSON as one datagram and reads one
// datagram back as the reply. It polls its socket so that it can stop at a
// cancellation; one made to ignore cancellation keeps waiting for a late reply.
class SocketPairTransport : public DEVurazeTransport {
public:
    SocketPairTransport(int socket, bool honoursCancellation)
        : m_socket(socket)
        , m_honoursCancellation(honoursCancellation)
    {
    }
    ~SocketPairTransport() override { close(m_socket); }

    QCoro::Task<DEVurazeReply> send(BridgeAXRequest request, CancellationToken cancellation) override
    {
        // Index 1 of the arguments holds the JSON text; the other arguments do not go over the
        // socket.
        const QByteArray text = request.arguments().at(1).toUtf8();
        ::send(m_socket, text.constData(), size_t(text.size()), MSG_NOSIGNAL);
        // Nobody holds the fresh token to cancel it, so with it the loop below ends only when the
        // socket becomes readable.
        const CancellationToken waiting = m_honoursCancellation ? cancellation : CancellationToken();
        try {
            // Looking and sleeping in turn gives the thread back to the event loop between looks;
            // a blocking recv would hold it until the guest answered.
            while (!readable())
                co_await duzudevi::sleepFor(std::chrono::milliseconds(5), waiting);
        } catch (const duzudevi::CancelledError&) {
            // The count lets a test see that the cancellation arrived here; the rethrow still ends
            // the send with the CancelledError.
            ++stoppedByCancellation;
            throw;
        }
        QByteArray frame(64 * 1024, '\0');
        // A sequenced packet socket keeps message boundaries, so one recv yields one whole frame
        // and no reassembly is needed.
        const ssize_t length = recv(m_socket, frame.data(), size_t(frame.size()), 0);
        if (length <= 0)
            throw DEVurazeError::guestFailure(QStringLiteral("the guest closed its socket"));
        frame.resize(length);
        ++repliesRead;
        co_return DEVurazeReply::fromFrame(frame, request);
    }

    int stoppedByCancellation = 0;
    int repliesRead = 0;

private:
    bool readable() const
    {
        // A time-out of 0 makes poll return at once. A hang-up also counts as an event, so the
        // wait ends when the guest closes its end.
        pollfd watched{m_socket, POLLIN, 0};
        return poll(&watched, 1, 0) > 0;
    }

    int m_socket;
    bool m_honoursCancellation;
};

// Members are destroyed in reverse order: the guest is released and joined first, then the test
// gives up its share of the transport.
struct Connection {
    std::shared_ptr<SocketPairTransport> transport;
    std::unique_ptr<SocketGuest> guest;
};

Connection connect(GuestBehaviour behaviour, bool honoursCancellation = true)
{
    int sockets[2] = {-1, -1};
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets), 0);
    return {std::make_shared<SocketPairTransport>(sockets[0], honoursCancellation),
            std::make_unique<SocketGuest>(sockets[1], behaviour)};
}

// Takes the shared pointer by value, so the coroutine's frame keeps the transport alive for as
// long as it awaits the send.
QCoro::Task<DEVurazeReply> sendWithin(std::shared_ptr<DEVurazeTransport> transport, double seconds)
{
    co_return co_await transport->send(BridgeAXRequest::displays(), seconds, CancellationToken());
}

// Gives the message of a user-facing error, or "answered" if the task succeeded, so that an
// unexpected reply shows up as a text mismatch. Errors of other types pass on to the test.
QString failureOf(QCoro::Task<DEVurazeReply> task)
{
    try {
        testsupport::runTask(std::move(task));
    } catch (const duzudevi::UserFacingError& error) {
        return error.message();
    }
    return QStringLiteral("answered");
}

// Runs the event loop until the condition holds (a hang guard bounds it).
void settle(const std::function<bool()>& condition)
{
    // The condition is passed as a parameter and not captured: a parameter is copied into the
    // coroutine's frame, whereas a capture lives only as long as the lambda object.
    testsupport::runTask([](std::function<bool()> done) -> QCoro::Task<> {
        while (!done())
            co_await duzudevi::sleepFor(std::chrono::milliseconds(5), CancellationToken());
    }(condition));
}

} // namespace

TEST(DEVurazeTransport, AnAnsweringGuestGivesTheDecodedReplyAndItsFrameSize)
{
    Connection connection = connect(GuestBehaviour::answer);
    const DEVurazeReply reply = testsupport::runTask(sendWithin(connection.transport, 30));
    EXPECT_EQ(reply.frameBytes, inventoryFrame.size());
    const auto* inventory = std::get_if<BridgeAXDisplayInventory>(&reply.answer.payload);
    ASSERT_TRUE(inventory);
    EXPECT_EQ(inventory->displays.at(0).uniqueID, QStringLiteral("A"));
    const QByteArray request = connection.guest->receivedRequest();
    EXPECT_TRUE(request.contains(R"("command":{"accessibility":{"action":{"displays":{}}}})")) << request.toStdString();
}

TEST(DEVurazeTransport, ASilentGuestEndsTheWaitAtTheLimitAndTheSendIsCancelled)
{
    Connection connection = connect(GuestBehaviour::silent);
    EXPECT_EQ(failureOf(sendWithin(connection.transport, 0.2)), "The devuraze guest did not answer within 0.2s");
    // The caller may have its time-out error before the cancelled sleep has thrown inside the
    // transport, so the loop runs on until the count shows it.
    settle([&connection] { return connection.transport->stoppedByCancellation == 1; });
    EXPECT_EQ(connection.transport->repliesRead, 0);
}

TEST(DEVurazeTransport, ATransportFailurePassesThroughUnchanged)
{
    Connection connection = connect(GuestBehaviour::hangUp);
    EXPECT_EQ(failureOf(sendWithin(connection.transport, 30)), "The devuraze guest failed: the guest closed its socket");
}

TEST(DEVurazeTransport, ALateReplyReachesNobodyAndIsDropped)
{
    // This transport ignores cancellation, so it is still reading when the wait gives up.
    Connection connection = connect(GuestBehaviour::answerWhenReleased, false);
    EXPECT_EQ(failureOf(sendWithin(connection.transport, 0.2)), "The devuraze guest did not answer within 0.2s");
    EXPECT_EQ(connection.transport->repliesRead, 0);
    // The guest answers only now, after the caller has its error. The transport still reads the
    // datagram, which repliesRead shows, but no caller is left to receive the reply.
    connection.guest->release();
    settle([&connection] { return connection.transport->repliesRead == 1; });
    EXPECT_EQ(connection.transport->stoppedByCancellation, 0);
}
