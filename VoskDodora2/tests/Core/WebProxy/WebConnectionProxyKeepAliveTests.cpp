// A client's connection to the browser's proxy carries plain requests one
// after another, each judged and sent to its server, on the server
// connection the last one to that host left open where both sides allow,
// until the client, an answer or the rule ends it.

#include "Core/WebProxy/WebConnectionProxy.h"

#include "LoopbackHttpServer.h"
#include "ProxyExchange.h"

#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace vosk;
using namespace proxytests;
using testsupport::HttpResponder;

namespace {

// A listener that counts the connections made to it.
class CountingListener final : public QTcpServer {
public:
    int connections() const { return m_connections; }

protected:
    // The base class still has to be called: it makes the socket and queues it for
    // nextPendingConnection().
    void incomingConnection(qintptr socketDescriptor) override
    {
        ++m_connections;
        QTcpServer::incomingConnection(socketDescriptor);
    }

private:
    int m_connections = 0;
};

// Each answer in turn, as its head frames it by length.
QList<QByteArray> bodiesOf(QByteArray received)
{
    // Walks the bytes from the front, taking one answer off at a time. "HTTP/1.1 200 OK",
    // "Content-Length: 5" and an empty line followed by "/one " give the single body "/one ".
    QList<QByteArray> bodies;
    while (true) {
        const qsizetype headEnd = received.indexOf("\r\n\r\n");
        const qsizetype lengthAt = received.indexOf("Content-Length: ");
        // A length found behind the end of the first head belongs to a later answer, so the walk
        // stops there and does not cut by the wrong number.
        if (headEnd < 0 || lengthAt < 0 || lengthAt > headEnd)
            return bodies;
        // 16 is the length of "Content-Length: ", so the number runs from there to the end of its
        // line.
        const qsizetype length = received.mid(lengthAt + 16, received.indexOf("\r\n", lengthAt) - lengthAt - 16).toLongLong();
        bodies.append(received.mid(headEnd + 4, length));
        // Drops the head, its 4 closing bytes and the body, which puts the next answer at the
        // front.
        received.remove(0, headEnd + 4 + length);
    }
}

class WebConnectionProxyKeepAlive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(proxy.start());
        // Echoes the target, a space and the body, so each answer tells which request it belongs
        // to. A GET without a body gives "/one ", hence the trailing spaces in the expected lists.
        server.setFallback([](const testsupport::HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
            responder->respond(200, request.target + ' ' + request.body);
        });
    }

    // Reads until this many answers have come whole.
    QList<QByteArray> answers(ProxyClient& client, qsizetype count)
    {
        // The result of the wait is not checked here: if it runs out, the list comes back too
        // short and the caller's comparison fails.
        testsupport::waitUntil([&] {
            client.readWhatCame();
            return bodiesOf(client.received()).size() >= count;
        });
        // Holds the answers from the connection's beginning, not just the new ones, so callers
        // pass a running total as the count.
        return bodiesOf(client.received());
    }

    QList<QByteArray> targetsSeen() const
    {
        QList<QByteArray> targets;
        for (const testsupport::HttpRequest& request : server.requests())
            targets.append(request.target);
        return targets;
    }

    WebConnectionProxy proxy{standInPolicy()};
    // A plain pointer to look at the count with; the server below takes ownership. It must be
    // declared before the server, as members are initialized in order of declaration.
    CountingListener* listener = new CountingListener;
    testsupport::LoopbackHttpServer server{std::unique_ptr<QTcpServer>(listener), publicStandIn};
};

// Each request waits for the answer before it, so the server connection is idle between them and
// there is no reason to open another.
TEST_F(WebConnectionProxyKeepAlive, AnswersRequestsOneAfterAnotherOnTheServerConnectionTheFirstOpened)
{
    ProxyClient client(proxy.port());

    ASSERT_TRUE(client.send(plainRequest("GET", server.url("/one"))));
    ASSERT_EQ(answers(client, 1), QList<QByteArray>{"/one "});
    client.socket().write(plainRequest("GET", server.url("/two")));
    ASSERT_EQ(answers(client, 2), (QList<QByteArray>{"/one ", "/two "}));
    client.socket().write(plainRequest("GET", server.url("/three")));

    EXPECT_EQ(answers(client, 3), (QList<QByteArray>{"/one ", "/two ", "/three "}));
    EXPECT_FALSE(client.received().contains("Connection: close"));
    EXPECT_EQ(client.socket().state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(listener->connections(), 1);
    // The proxy keeps its connection handling to itself: the server sees no Connection field in
    // any of the three requests.
    for (const testsupport::HttpRequest& request : server.requests())
        EXPECT_EQ(request.header("connection"), "");
}

TEST_F(WebConnectionProxyKeepAlive, TakesARequestSentBeforeTheLastWasAnsweredOnlyOnceThatAnswerWentOut)
{
    bool secondCameFirst = false;
    // This route answers late, while /next and /last get the fallback's immediate answer. Sent on
    // at once, they would overtake it.
    server.route("GET", "/slow", [&](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        // Time for a second request to reach the server, were it sent on at once.
        QTimer::singleShot(100, &server, [&, responder] {
            // The list already holds /slow itself, so a second entry means that another request
            // was passed on too early.
            secondCameFirst = server.requests().size() > 1;
            responder->respond(200, "slow");
        });
    });
    ProxyClient client(proxy.port());

    // All three go out in one write, so the later two already wait at the proxy while the first is
    // being answered.
    ASSERT_TRUE(client.send(plainRequest("GET", server.url("/slow")) + plainRequest("GET", server.url("/next"))
                            + plainRequest("GET", server.url("/last"))));

    EXPECT_EQ(answers(client, 3), (QList<QByteArray>{"slow", "/next ", "/last "}));
    EXPECT_FALSE(secondCameFirst);
    EXPECT_EQ(targetsSeen(), (QList<QByteArray>{"/slow", "/next", "/last"}));
    EXPECT_EQ(listener->connections(), 1);
}

// Answers the first request of each connection, and closes the connection,
// unanswered, when a second comes on it: as a server closes a kept
// connection at its idle limit just as a request goes out on it.
class OneAnswerPerConnectionServer {
public:
    OneAnswerPerConnectionServer()
    {
        if (!m_server.listen(publicStandIn))
            throw std::runtime_error("the server could not listen");
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    const QByteArray request = socket->readAll();
                    // The mark sits on the socket, so each connection has its own. abort() closes
                    // at once, without a byte of answer.
                    if (socket->property("answered").toBool())
                        return socket->abort();
                    socket->setProperty("answered", true);
                    // The second word of the request line: "GET /one HTTP/1.1" gives "/one". The
                    // proxy is thus expected to send the path alone, not the whole URL the client
                    // wrote.
                    const QByteArray body = request.split(' ').value(1);
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.2:%1%2").arg(m_server.serverPort()).arg(path));
    }
    int connections() const { return m_connections; }

private:
    QTcpServer m_server;
    int m_connections = 0;
};

// The close must stay hidden from the client: the proxy sees the kept connection end without an
// answer, opens a second one and sends the request there.
TEST_F(WebConnectionProxyKeepAlive, SendsARequestAgainOnANewConnectionWhenItsServerClosedTheKeptOneUnanswered)
{
    OneAnswerPerConnectionServer closing;
    ProxyClient client(proxy.port());

    ASSERT_TRUE(client.send(plainRequest("GET", closing.url("/one"))));
    ASSERT_EQ(answers(client, 1), QList<QByteArray>{"/one"});
    client.socket().write(plainRequest("GET", closing.url("/two")));

    EXPECT_EQ(answers(client, 2), (QList<QByteArray>{"/one", "/two"}));
    // One connection for /one, which was then closed on /two, and one for the repeated /two.
    EXPECT_EQ(closing.connections(), 2);
    EXPECT_EQ(client.socket().state(), QAbstractSocket::ConnectedState);
}

TEST_F(WebConnectionProxyKeepAlive, KeepsAServerConnectionOnlyForTheSameHost)
{
    // Both names lead to the same address, and the URLs share the port, so the host's name is all
    // that tells the two apart.
    const QHash<QString, QList<QHostAddress>> names{{QStringLiteral("one.test"), {publicStandIn}},
                                                   {QStringLiteral("two.test"), {publicStandIn}}};
    // The fixture's own proxy takes no part here, as its policy was not given these names.
    WebConnectionProxy named(standInPolicy(names));
    ASSERT_TRUE(named.start());
    ProxyClient client(named.port());
    const auto at = [&](const QString& host) {
        QUrl url = server.url("/");
        url.setHost(host);
        return url;
    };

    ASSERT_TRUE(client.send(plainRequest("GET", at(QStringLiteral("one.test")))));
    ASSERT_EQ(answers(client, 1).size(), 1);
    client.socket().write(plainRequest("GET", at(QStringLiteral("two.test"))));
    ASSERT_EQ(answers(client, 2).size(), 2);
    client.socket().write(plainRequest("GET", at(QStringLiteral("two.test"))));
    ASSERT_EQ(answers(client, 3).size(), 3);

    // The request to one.test opens the first connection, the first to two.test opens the second,
    // and the last one reuses that.
    EXPECT_EQ(listener->connections(), 2) << "one for each host, the second kept for its next request";
    ASSERT_EQ(server.requests().size(), 3);
    // The Host field has to follow the request's own URL, not the host that was asked before it.
    EXPECT_EQ(server.requests()[1].header("host"), at(QStringLiteral("two.test")).authority().toUtf8());
}

struct BodyCase {
    const char* name;
    // Whole field lines, each with its line end, put into the head as they are.
    QByteArray fields;
    QByteArray body; // as framed
};

// Takes the parameter through WithParamInterface because the fixture already derives from
// ::testing::Test, which TestWithParam would bring in a second time.
class WebConnectionProxyKeptBody : public WebConnectionProxyKeepAlive, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(WebConnectionProxyKeptBody, FindsTheNextRequestWhereTheBodyEnds)
{
    ProxyClient client(proxy.port());

    // The GET follows the body's last byte directly. If the proxy ended the body a byte too early
    // or too late, the second request would begin with the wrong bytes.
    ASSERT_TRUE(client.send(plainRequest("POST", server.url("/upload"), GetParam().fields) + GetParam().body
                            + plainRequest("GET", server.url("/after"))));

    EXPECT_EQ(answers(client, 2), (QList<QByteArray>{"/upload hello world", "/after "}));
    EXPECT_EQ(targetsSeen(), (QList<QByteArray>{"/upload", "/after"}));
}

// All three carry the same 11 bytes: as a length, as chunks of 6 and 5, and as one chunk of
// hexadecimal b. In the last, the trailer field after the zero chunk belongs to the body too and
// must not be taken for the next request.
INSTANTIATE_TEST_SUITE_P(
    Framings, WebConnectionProxyKeptBody,
    ::testing::Values(BodyCase{"Length", "Content-Length: 11\r\n", "hello world"},
                      BodyCase{"Chunked", "Transfer-Encoding: chunked\r\n", "6\r\nhello \r\n5\r\nworld\r\n0\r\n\r\n"},
                      BodyCase{"ChunkedWithTrailer", "Transfer-Encoding: chunked\r\n",
                               "b\r\nhello world\r\n0\r\nX-Sum: 1\r\n\r\n"}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

// The same client asks the same server twice on one connection, and only the hold begun in between
// differs. An earlier permission must not carry over.
TEST(WebConnectionProxyKeptHold, JudgesEachRequestOfAKeptConnectionAfresh)
{
    WebConnectionProxy proxy(standInPolicy());
    ASSERT_TRUE(proxy.start());
    testsupport::LoopbackHttpServer local;
    local.setFallback([](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) { responder->respond(200, "local"); });
    ProxyClient client(proxy.port());
    ASSERT_TRUE(client.send(plainRequest("GET", local.url("/before"))));
    // The first answer has to be in before the hold begins, or /before could itself be judged
    // under it.
    ASSERT_TRUE(client.readUntil("local"));

    proxy.beginHold(false);
    client.socket().write(plainRequest("GET", local.url("/during")));
    // Comes back because the refusal also ends the client's connection.
    const ProxiedAnswer answer = client.readToEnd();

    ASSERT_TRUE(answer.closed);
    // The bytes hold both answers, so the 403 is looked for right behind the first answer's body,
    // "local".
    EXPECT_TRUE(answer.bytes.contains("\r\n\r\nlocalHTTP/1.1 403 ")) << answer.bytes.constData();
    ASSERT_EQ(local.requests().size(), 1);
    EXPECT_EQ(local.requests().first().target, "/before");
}

struct ClosingCase {
    const char* name;
    QByteArray firstRequest; // "{server}" stands for the server's address
    // What the server does with the request once it has it; called from the route for /first.
    std::function<void(HttpResponder&)> answer;
    int expectedStatus;
};

class WebConnectionProxyClosing : public WebConnectionProxyKeepAlive, public ::testing::WithParamInterface<ClosingCase> {};

// Whatever the reason to close, the client must be told so in the answer's head and the request
// already waiting behind must be dropped.
TEST_P(WebConnectionProxyClosing, EndsTheConnectionAfterTheAnswerAndTakesNoNextRequest)
{
    server.route("GET", "/first", [](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        GetParam().answer(*responder);
    });
    ProxyClient client(proxy.port());

    // Both requests go out together, so /second lies ready at the proxy when the first answer
    // ends. Sent later, it could miss the connection and prove nothing.
    ASSERT_TRUE(client.send(QByteArray(GetParam().firstRequest).replace("{server}", server.url().authority().toLatin1())
                            + plainRequest("GET", server.url("/second"))));
    const ProxiedAnswer answer = client.readToEnd();

    ASSERT_TRUE(answer.closed);
    EXPECT_EQ(answer.status(), GetParam().expectedStatus) << answer.bytes.constData();
    EXPECT_TRUE(answer.hasHeadLine("Connection: close"));
    EXPECT_EQ(targetsSeen(), QList<QByteArray>{"/first"});
}

void respondWhole(HttpResponder& responder)
{
    responder.respond(200, "whole");
}

// The first three close at the client's wish: "close" counts even beside "keep-alive",
// Proxy-Connection is heeded as well, and HTTP/1.0 does not keep connections by default. The rest
// close because of the answer: one has no length, so only the close marks its end, one switches to
// another protocol, and one has a length of "1, 2", which the proxy replaces with a 502.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebConnectionProxyClosing,
    ::testing::Values(
        ClosingCase{"ClientAsksToClose", "GET http://{server}/first HTTP/1.1\r\nConnection: keep-alive, close\r\n\r\n",
                    &respondWhole, 200},
        ClosingCase{"ClientAsksItsProxyToClose", "GET http://{server}/first HTTP/1.1\r\nProxy-Connection: close\r\n\r\n",
                    &respondWhole, 200},
        ClosingCase{"OlderClient", "GET http://{server}/first HTTP/1.0\r\n\r\n", &respondWhole, 200},
        ClosingCase{"AnswerEndsAtTheServersClose", "GET http://{server}/first HTTP/1.1\r\n\r\n",
                    [](HttpResponder& responder) {
                        // Neither a length nor chunks, so the body lasts until cut() ends the
                        // connection.
                        responder.sendRaw("HTTP/1.1 200 OK\r\n\r\nuntil the end");
                        responder.cut();
                    },
                    200},
        ClosingCase{"AnotherProtocol", "GET http://{server}/first HTTP/1.1\r\n\r\n",
                    [](HttpResponder& responder) {
                        responder.sendRaw("HTTP/1.1 101 Switching Protocols\r\nUpgrade: other\r\nContent-Length: 0\r\n\r\n");
                    },
                    101},
        ClosingCase{"MalformedAnswer", "GET http://{server}/first HTTP/1.1\r\n\r\n",
                    [](HttpResponder& responder) { responder.sendRaw("HTTP/1.1 200 OK\r\nContent-Length: 1, 2\r\n\r\n"); },
                    502}),
    [](const ::testing::TestParamInfo<ClosingCase>& info) { return std::string(info.param.name); });

// The wait for a head also runs between requests, so an idle client cannot keep its place in the
// pool for longer than that.
TEST(WebConnectionProxyKeptWait, ClosesAKeptConnectionThatSendsNoNextRequestInTime)
{
    WebProxyLimits limits;
    limits.headWait = std::chrono::milliseconds(200);
    WebConnectionProxy proxy(standInPolicy(), limits);
    ASSERT_TRUE(proxy.start());
    testsupport::LoopbackHttpServer server(std::make_unique<QTcpServer>(), publicStandIn);
    server.setFallback([](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) { responder->respond(200, "kept"); });
    ProxyClient client(proxy.port());
    ASSERT_TRUE(client.send(plainRequest("GET", server.url("/"))));
    // Makes sure the first answer has arrived, so what runs out afterwards is the wait for a
    // second request.
    ASSERT_TRUE(client.readUntil("kept"));

    const ProxiedAnswer answer = client.readToEnd();

    EXPECT_TRUE(answer.closed);
    // The close comes without a word: no error answer follows the first one, which the client
    // could mistake for the reply to its next request.
    EXPECT_TRUE(answer.bytes.endsWith("\r\n\r\nkept"));
    // The closed connection must also be taken off the proxy's count, or places in the pool would
    // be used up over time.
    EXPECT_EQ(proxy.load().connections, 0);
}

} // namespace
