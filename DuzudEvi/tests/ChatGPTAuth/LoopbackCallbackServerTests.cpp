/*
 * Sends hand-written HTTP over real loopback sockets to a LoopbackCallbackServer and checks which
 * requests end its waits, what the client reads back and when connections close. A typical test
 * starts the server on a port the system picks, starts waits that fill a shared WaitOutcome, sends
 * a request with sendRaw and then watches the outcome. Client, server and waits mostly share one
 * thread, so they progress only while waitUntil processes events. The expected state has to be set
 * before the first request, because without one no redirect is accepted.
 */
#include "CapturingLogger.h"
#include "RunTask.h"

#include "ChatGPTAuth/LoopbackCallbackServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace duzudevi;
using namespace std::chrono_literals;
using testsupport::waitUntil;

namespace {

// Compared in full: a longer path such as /auth/callback/more is not found.
const QString callbackPath = QStringLiteral("/auth/callback");
// Compared with case, so a redirect carrying XYZ is refused.
const QString expectedState = QStringLiteral("xyz");

// While finished is false the wait is still pending. Once it is true, either url is set or
// cancelled is true.
struct WaitOutcome {
    bool finished = false;
    std::optional<QUrl> url;
    bool cancelled = false;
};

// Both parameters are taken by value, so the coroutine frame keeps the task and the outcome alive
// after the caller has returned.
QCoro::Task<> recordOutcome(QCoro::Task<QUrl> wait, std::shared_ptr<WaitOutcome> outcome)
{
    try {
        outcome->url = co_await std::move(wait);
    } catch (const CancelledError&) {
        outcome->cancelled = true;
    }
    // Set last, so a test that sees finished can read the other two fields. An exception other
    // than CancelledError skips this line and leaves the wait looking pending.
    outcome->finished = true;
}

// Starts a wait that runs on by itself; the outcome fills in when it ends.
std::shared_ptr<WaitOutcome> startWaiting(LoopbackCallbackServer& server, CancellationToken cancellation = {})
{
    auto outcome = std::make_shared<WaitOutcome>();
    // A QCoro task starts running when called and carries on after its Task object is dropped, so
    // ignoring the result does not stop the wait.
    recordOutcome(server.waitForCallback(cancellation), outcome);
    return outcome;
}

struct RawAnswer {
    QByteArray bytes;

    QByteArray statusLine() const { return bytes.left(bytes.indexOf("\r\n")); }
    // The +2 keeps the line end of the last header and leaves out the blank line, so the head can
    // be compared as a whole block of lines.
    QByteArray head() const { return bytes.left(bytes.indexOf("\r\n\r\n") + 2); }
    // The +4 skips the line end of the last header and the blank line after it.
    QByteArray body() const { return bytes.mid(bytes.indexOf("\r\n\r\n") + 4); }
};

// Sends bytes as they are over a fresh connection and reads until the
// server closes it. With closeAfterWriting the client closes first, as a
// peer that finished sending without ending its header.
RawAnswer sendRaw(quint16 port, const QByteArray& request, bool closeAfterWriting = false,
                  const QHostAddress& address = QHostAddress::LocalHost)
{
    QTcpSocket socket;
    RawAnswer answer;
    bool closed = false;
    // The answer may arrive in several pieces, so each one is appended.
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer.bytes += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] { closed = true; });
    socket.connectToHost(address, port);
    EXPECT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.write(request);
    if (closeAfterWriting) {
        // Qt sends what is still waiting to be written before it closes, so the server receives
        // the whole request first.
        socket.disconnectFromHost();
        EXPECT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
        return answer;
    }
    // The server's close is the only sign that the answer is complete. Content-Length is not
    // looked at here.
    EXPECT_TRUE(waitUntil([&] { return closed; }));
    // Picks up bytes still buffered when the connection closed.
    answer.bytes += socket.readAll();
    return answer;
}

// Drops the server the moment its wait ends, as a sign-in does once it has its answer.
QCoro::Task<> dropWhenAnswered(std::unique_ptr<LoopbackCallbackServer>* server, std::shared_ptr<bool> dropped)
{
    co_await (*server)->waitForCallback();
    // Destroys the server from inside the resumed wait, when its page may still be on the way to
    // the client. The caller's unique_ptr must outlive this coroutine, which holds only a pointer
    // to it.
    server->reset();
    *dropped = true;
}

QByteArray getRequest(const QByteArray& target)
{
    // The target goes in unencoded, query included. The blank line at the end completes the
    // header, so the server can answer without waiting for more.
    return "GET " + target + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
}

// A port that nothing listens on right now.
quint16 freePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose. The probe closes when it goes out of scope, which frees the
    // number for the caller.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Gives each test a capturing logger and a server that already expects the state "xyz". Tests that
// need other ports or no expected state call LoopbackCallbackServer::start themselves.
class LoopbackCallbackServerTest : public ::testing::Test {
protected:
    std::unique_ptr<LoopbackCallbackServer> startServer()
    {
        // Port 0 avoids clashes with whatever else runs on the machine, so tests must ask port()
        // for the real number.
        auto server = LoopbackCallbackServer::start({0}, callbackPath, LoopbackCallbackServer::defaultSuccessPage);
        server->expectState(expectedState);
        return server;
    }

    QList<testsupport::CapturedEvent> warnings(const QString& message) const
    {
        QList<testsupport::CapturedEvent> matching;
        for (const auto& event : logger->events()) {
            // Matches level as well as message, so the same text logged at another level does not
            // count.
            if (event.message == message && event.level == VidivLogLevel::warning)
                matching.append(event);
        }
        return matching;
    }

    testsupport::ScopedCapturingLogger logger;
};

} // namespace

TEST_F(LoopbackCallbackServerTest, StartSkipsATakenPortWithOneWarningAndFailsWhenAllAreTaken)
{
    // Has to stay open for the whole test, since both calls to start with this port rely on it
    // being taken.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    const quint16 takenPort = taken.serverPort();
    const quint16 openPort = freePort();

    // Ports are tried in the order given: the taken one costs a warning, then the next one is
    // used.
    const auto server = LoopbackCallbackServer::start({takenPort, openPort}, callbackPath,
                                                      LoopbackCallbackServer::defaultSuccessPage);
    EXPECT_EQ(server->port(), openPort);
    const auto firstWarnings = warnings("Loopback callback port unavailable");
    ASSERT_EQ(firstWarnings.size(), 1);
    EXPECT_EQ(firstWarnings[0].field("action"), "loopback_listen");
    EXPECT_EQ(firstWarnings[0].fields.value("port"), QVariant(int(takenPort)));
    EXPECT_FALSE(firstWarnings[0].field("error").isEmpty());

    // Cleared so that the later count covers the second start alone.
    logger->clear();
    try {
        // Now both ports are taken, because the server from the first start still listens on
        // openPort.
        LoopbackCallbackServer::start({takenPort, openPort}, callbackPath, LoopbackCallbackServer::defaultSuccessPage);
        FAIL() << "both ports are taken";
    } catch (const LoopbackCallbackServer::ServerError& error) {
        EXPECT_TRUE(error.isNoFreePort());
        EXPECT_EQ(error.message(), "Could not listen for the sign-in redirect: the port is in use. "
                                   "Try again, or sign in with a code instead.");
    }
    // One warning for each port that could not be used, even though the call ends in an error.
    EXPECT_EQ(warnings("Loopback callback port unavailable").size(), 2);

    // An empty list leaves no port to try and fails with the same error type.
    EXPECT_THROW(LoopbackCallbackServer::start({}, callbackPath, {}), LoopbackCallbackServer::ServerError);
}

TEST_F(LoopbackCallbackServerTest, AMatchingGetAnswersThePageAndHandsTheFullURLToEveryWaiter)
{
    const auto server = startServer();
    ASSERT_NE(server->port(), 0);
    // Both waits begin before the request, so a single redirect has to complete the two of them.
    const auto first = startWaiting(*server);
    const auto second = startWaiting(*server);

    const RawAnswer answer = sendRaw(server->port(), getRequest("/auth/callback?code=abc&state=xyz"));

    EXPECT_EQ(answer.statusLine(), "HTTP/1.1 200 OK");
    const QByteArray page = LoopbackCallbackServer::defaultSuccessPage.toUtf8();
    // Pins the size that the Content-Length below spells out. A change to the page means changing
    // both numbers.
    EXPECT_EQ(page.size(), 505);
    EXPECT_EQ(answer.head(), "HTTP/1.1 200 OK\r\n"
                             "Content-Type: text/html; charset=utf-8\r\n"
                             "Content-Length: 505\r\n"
                             "Cache-Control: no-store\r\n"
                             "Connection: close\r\n");
    EXPECT_EQ(answer.body(), page);

    // The request's Host header names no port, yet the URL handed to the waiters carries the one
    // the server listens on.
    const QUrl expected(QStringLiteral("http://localhost:%1/auth/callback?code=abc&state=xyz").arg(server->port()));
    ASSERT_TRUE(waitUntil([&] { return first->finished && second->finished; }));
    EXPECT_EQ(first->url, expected);
    EXPECT_EQ(second->url, expected);
}

TEST_F(LoopbackCallbackServerTest, TheBrowserGetsTheWholePageWhenTheServerGoesAsSoonAsItHasTheAnswer)
{
    auto server = startServer();
    // Read up front, because the server is destroyed while sendRaw is still running.
    const quint16 port = server->port();
    const auto dropped = std::make_shared<bool>(false);
    dropWhenAnswered(&server, dropped);

    const RawAnswer answer = sendRaw(port, getRequest("/auth/callback?code=abc&state=xyz"));

    // The server was gone before sendRaw returned, so the whole page below reached the client
    // without depending on the server object's lifetime.
    EXPECT_TRUE(*dropped);
    EXPECT_EQ(answer.statusLine(), "HTTP/1.1 200 OK");
    EXPECT_EQ(answer.body(), LoopbackCallbackServer::defaultSuccessPage.toUtf8());
}

TEST_F(LoopbackCallbackServerTest, TheBrowserMayReachTheListenerOverIPv6Loopback)
{
    QTcpServer probe;
    // Binding a throwaway listener shows whether the machine has an IPv6 loopback at all. Without
    // it the test is skipped rather than failed.
    if (!probe.listen(QHostAddress::LocalHostIPv6, 0))
        GTEST_SKIP() << "this machine has no IPv6 loopback";
    probe.close();
    const auto server = startServer();
    const auto waiting = startWaiting(*server);

    const RawAnswer answer =
        sendRaw(server->port(), getRequest("/auth/callback?code=six&state=xyz"), false, QHostAddress::LocalHostIPv6);

    EXPECT_EQ(answer.statusLine(), "HTTP/1.1 200 OK");
    ASSERT_TRUE(waitUntil([&] { return waiting->finished; }));
    EXPECT_EQ(waiting->url->query(), "code=six&state=xyz");
}

TEST_F(LoopbackCallbackServerTest, AnythingButAGetForThePathIsNotFoundAndChangesNothing)
{
    const auto server = startServer();
    const auto waiting = startWaiting(*server);

    // Another path, a longer path, another method, the method in lower case, a request line with
    // no target and an empty one. Each gets its own connection and the same 404.
    for (const QByteArray& request : {getRequest("/other?code=1"), getRequest("/auth/callback/more"),
                                      QByteArray("POST /auth/callback?code=1 HTTP/1.1\r\nContent-Length: 0\r\n\r\n"),
                                      QByteArray("get /auth/callback?code=1 HTTP/1.1\r\n\r\n"),
                                      QByteArray("GET\r\n\r\n"), QByteArray("\r\n\r\n")}) {
        const RawAnswer answer = sendRaw(server->port(), request);
        EXPECT_EQ(answer.statusLine(), "HTTP/1.1 404 Not Found") << request.toStdString();
        EXPECT_EQ(answer.body(), "Not found");
    }
    // The condition is never true, so this just processes events for 20 ms, giving a wait that had
    // ended by mistake time to show it.
    testsupport::waitUntil([] { return false; }, 20ms);
    EXPECT_FALSE(waiting->finished);

    // A proper redirect still works afterwards, so the refused requests left the server's state
    // alone.
    sendRaw(server->port(), getRequest("/auth/callback?code=2&state=xyz"));
    ASSERT_TRUE(waitUntil([&] { return waiting->finished; }));
    EXPECT_EQ(waiting->url->query(), "code=2&state=xyz");
}

TEST_F(LoopbackCallbackServerTest, ARedirectWithAnotherStateGets400AndTheWaitGoesOn)
{
    const auto server = startServer();
    const auto waiting = startWaiting(*server);

    // A wrong state, none, one without a value, a repeated one and one in the wrong case. In
    // state=forged&state=xyz the second value matches, yet the request is refused. An error
    // redirect needs the right state too.
    for (const QByteArray& target : {QByteArray("/auth/callback?code=evil&state=forged"),
                                     QByteArray("/auth/callback?code=evil"), QByteArray("/auth/callback?code=evil&state"),
                                     QByteArray("/auth/callback?state=forged&state=xyz"),
                                     QByteArray("/auth/callback?error=access_denied&state=XYZ")}) {
        const RawAnswer answer = sendRaw(server->port(), getRequest(target));
        EXPECT_EQ(answer.statusLine(), "HTTP/1.1 400 Bad Request") << target.toStdString();
        EXPECT_EQ(answer.body(), "This address does not belong to the sign-in in progress.");
    }
    testsupport::waitUntil([] { return false; }, 20ms);
    EXPECT_FALSE(waiting->finished);
    const auto ignored = warnings("Loopback callback with another state ignored");
    // One warning for each of the five targets.
    ASSERT_EQ(ignored.size(), 5);
    EXPECT_EQ(ignored[0].field("action"), "loopback_callback");

    EXPECT_EQ(sendRaw(server->port(), getRequest("/auth/callback?code=real&state=xyz")).statusLine(), "HTTP/1.1 200 OK");
    ASSERT_TRUE(waitUntil([&] { return waiting->finished; }));
    EXPECT_EQ(waiting->url->query(), "code=real&state=xyz");
}

TEST_F(LoopbackCallbackServerTest, WithoutAnExpectedStateNoRedirectCounts)
{
    // Started directly instead of through startServer, so expectState is never called.
    const auto server = LoopbackCallbackServer::start({0}, callbackPath, LoopbackCallbackServer::defaultSuccessPage);
    const auto waiting = startWaiting(*server);
    // Both an empty state and a missing one are refused, so an expectation that was never set
    // cannot be met by leaving the value out.
    for (const QByteArray& target : {QByteArray("/auth/callback?code=1&state="), QByteArray("/auth/callback?code=1")})
        EXPECT_EQ(sendRaw(server->port(), getRequest(target)).statusLine(), "HTTP/1.1 400 Bad Request");
    testsupport::waitUntil([] { return false; }, 20ms);
    EXPECT_FALSE(waiting->finished);
}

TEST_F(LoopbackCallbackServerTest, IdleConnectionsCannotCrowdOutTheRedirectAndCloseAtTheirDeadline)
{
    // Deadlines far past the hang limit: a connection that closes during the
    // first part was closed to make room, never by its deadline.
    const auto server = startServer();
    server->setConnectionTimeout(std::chrono::minutes(10));
    const auto waiting = startWaiting(*server);

    // The number of connections opened beyond the limit, and so the number that must be closed to
    // make room.
    const int extra = 8;
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    const auto connectIdle = [&] {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, server->port());
    };
    for (int index = 0; index < LoopbackCallbackServer::maximumPendingConnections + extra; ++index)
        connectIdle();
    const auto closedCount = [&] {
        return std::count_if(idle.begin(), idle.end(), [](const std::unique_ptr<QTcpSocket>& socket) {
            return socket->state() == QAbstractSocket::UnconnectedState;
        });
    };
    // The oldest made room for the newest.
    ASSERT_TRUE(waitUntil([&] { return closedCount() == extra; }));

    // The redirect needs a connection of its own while the limit is reached, so one more idle
    // socket has to give way.
    EXPECT_EQ(sendRaw(server->port(), getRequest("/auth/callback?code=real&state=xyz")).statusLine(), "HTTP/1.1 200 OK");
    ASSERT_TRUE(waitUntil([&] { return waiting->finished; }));
    EXPECT_EQ(waiting->url->query(), "code=real&state=xyz");
    ASSERT_TRUE(waitUntil([&] { return closedCount() == extra + 1; })) << "the redirect's connection made room too";

    // A connection accepted under a short deadline closes at it, unanswered;
    // the others keep theirs.
    server->setConnectionTimeout(200ms);
    connectIdle();
    ASSERT_TRUE(waitUntil([&] { return idle.back()->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(idle.back()->readAll().isEmpty());
    // The eight surplus sockets, the one the redirect pushed out and the one that just timed out
    // make ten. The last pushed nobody out, because the redirect's own connection had closed and
    // left a place free.
    EXPECT_EQ(closedCount(), extra + 2);
}

TEST_F(LoopbackCallbackServerTest, ARequestUnfinishedAtItsDeadlineIsClosedUnanswered)
{
    const auto server = startServer();
    const auto waiting = startWaiting(*server);
    // The request stops in the middle of the Host header. Its request line is complete and the
    // state matches, so only the missing header end holds it back.
    const auto connectAndStartRequest = [&](QTcpSocket& socket) {
        socket.connectToHost(QHostAddress::LocalHost, server->port());
        ASSERT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.write("GET /auth/callback?code=slow&state=xyz HTTP/1.1\r\nHost: lo");
    };
    // Under a deadline past the hang limit, a request that has not ended is waited for.
    server->setConnectionTimeout(std::chrono::minutes(10));
    QTcpSocket patient;
    connectAndStartRequest(patient);
    // A new timeout applies to connections accepted after it, so patient is expected to keep its
    // ten minutes while slow gets 200 ms.
    server->setConnectionTimeout(200ms);
    QTcpSocket slow;
    connectAndStartRequest(slow);

    ASSERT_TRUE(waitUntil([&] { return slow.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(slow.readAll().isEmpty());
    EXPECT_EQ(patient.state(), QAbstractSocket::ConnectedState) << "an unfinished request alone closes nothing";
    testsupport::waitUntil([] { return false; }, 20ms);
    // Neither the expired request nor the one still open counts as a redirect, although both carry
    // the right state.
    EXPECT_FALSE(waiting->finished);
}

TEST_F(LoopbackCallbackServerTest, ARequestWithoutHeaderEndIsHandledWhenThePeerClosesOrAt64KiB)
{
    {
        // Each case gets its own server, because a server keeps the first matching redirect and
        // would hand that to the second case's wait.
        const auto server = startServer();
        const auto waiting = startWaiting(*server);
        // The client closes in the middle of the header. The close ends the request, and the
        // complete request line is enough to accept it.
        sendRaw(server->port(), "GET /auth/callback?code=closed&state=xyz HTTP/1.1\r\nHost: loc", true);
        ASSERT_TRUE(waitUntil([&] { return waiting->finished; }));
        EXPECT_EQ(waiting->url->query(), "code=closed&state=xyz");
    }
    {
        const auto server = startServer();
        const auto waiting = startWaiting(*server);
        // 70,000 filler bytes exceed 64 KiB (65,536), and no header end ever comes.
        const QByteArray endless = "GET /auth/callback?code=long&state=xyz HTTP/1.1\r\nX-Filler: " + QByteArray(70'000, 'a');
        // The client keeps its side open here, so the answer is brought on by the amount received,
        // not by a close.
        const RawAnswer answer = sendRaw(server->port(), endless);
        EXPECT_EQ(answer.statusLine(), "HTTP/1.1 200 OK");
        ASSERT_TRUE(waitUntil([&] { return waiting->finished; }));
        EXPECT_EQ(waiting->url->query(), "code=long&state=xyz");
    }
}

TEST_F(LoopbackCallbackServerTest, OnlyTheFirstMatchingRequestCountsAndLaterWaitsGetItAtOnce)
{
    const auto server = startServer();
    const auto waiting = startWaiting(*server);

    EXPECT_EQ(sendRaw(server->port(), getRequest("/auth/callback?code=first&state=xyz")).statusLine(), "HTTP/1.1 200 OK");
    // The second redirect also gets the success page, but its URL is not handed to anyone.
    EXPECT_EQ(sendRaw(server->port(), getRequest("/auth/callback?code=second&state=xyz")).statusLine(), "HTTP/1.1 200 OK");

    ASSERT_TRUE(waitUntil([&] { return waiting->finished; }));
    EXPECT_EQ(waiting->url->query(), "code=first&state=xyz");
    // Later waits are served from the kept URL with no new request. Asking twice shows that
    // reading it does not use it up.
    for (int again = 0; again < 2; ++again)
        EXPECT_EQ(testsupport::runTask(server->waitForCallback()).query(), "code=first&state=xyz");
}

TEST_F(LoopbackCallbackServerTest, CancellingOneWaitEndsEveryWaitAndStopsListening)
{
    const auto server = startServer();
    const quint16 port = server->port();
    CancellationToken cancelled;
    // Only this wait carries the token. The second has one of its own that is never cancelled, and
    // still ends.
    const auto first = startWaiting(*server, cancelled);
    const auto second = startWaiting(*server);

    cancelled.cancel();

    ASSERT_TRUE(waitUntil([&] { return first->finished && second->finished; }));
    EXPECT_TRUE(first->cancelled);
    EXPECT_TRUE(second->cancelled);
    // A wait started after the cancellation ends the same way instead of hanging.
    EXPECT_THROW(testsupport::runTask(server->waitForCallback()), CancelledError);

    // Stopped: a late redirect finds nobody listening.
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(waitUntil([&] { return late.state() == QAbstractSocket::UnconnectedState; }));
    // Refused rather than timed out, which means the port itself was closed.
    EXPECT_EQ(late.error(), QAbstractSocket::ConnectionRefusedError);
}

TEST_F(LoopbackCallbackServerTest, StopLeavesAWaitPendingUntilItIsCancelledFromAnotherThread)
{
    const auto server = startServer();
    CancellationToken cancellation;
    const auto waiting = startWaiting(*server, cancellation);

    // Stopping closes the listener but neither completes nor cancels a wait. Code that stops the
    // server must still cancel its token or destroy the server to let waiters go.
    server->stop();
    testsupport::waitUntil([] { return false; }, 30ms);
    EXPECT_FALSE(waiting->finished);

    // join returns once cancel has been called, so the other thread is gone before this one
    // processes events and looks for the end of the wait.
    std::thread([cancellation] { cancellation.cancel(); }).join();
    ASSERT_TRUE(waitUntil([&] { return waiting->finished; }));
    EXPECT_TRUE(waiting->cancelled);
}

TEST_F(LoopbackCallbackServerTest, DestroyingTheServerEndsItsWaits)
{
    auto server = startServer();
    const auto waiting = startWaiting(*server);

    // The wait is suspended inside the server being destroyed. It has to be resumed with
    // CancelledError, because nothing else could end it afterwards.
    server.reset();

    ASSERT_TRUE(waitUntil([&] { return waiting->finished; }));
    EXPECT_TRUE(waiting->cancelled);
}
