#include "Foundation/HttpAddress.h"
#include "Foundation/HttpClient.h"
#include "Foundation/HttpError.h"

#include "CapturingLogger.h"
#include "FakeWebServer.h"
#include "LoopbackHttpServer.h"
#include "RunTask.h"
#include "SelfSignedTlsServer.h"
#include "ClosedLoopbackPort.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

using namespace duzudevi;
using namespace std::chrono_literals;
using testsupport::HttpResponder;
using testsupport::LoopbackHttpServer;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

using Responder = std::shared_ptr<HttpResponder>;

QList<QByteArray> piecesOf(const QByteArray& bytes, qsizetype size)
{
    QList<QByteArray> pieces;
    for (qsizetype offset = 0; offset < bytes.size(); offset += size)
        pieces.append(bytes.mid(offset, size));
    return pieces;
}

// Requests through one client against a loopback server.
class HttpClientOverLoopback : public ::testing::Test {
protected:
    HttpRequest request(const QString& pathAndQuery) const
    {
        HttpRequest built;
        built.url = server.url(pathAndQuery);
        built.setHeader("Authorization", "Bearer secret-token");
        return built;
    }

    HttpResponse send(HttpRequest built, CancellationToken cancellation = {})
    {
        return runTask(client.send(std::move(built), std::move(cancellation)));
    }

    // The error a send ended with.
    std::optional<HttpError> failureOf(HttpRequest built)
    {
        try {
            send(std::move(built));
        } catch (const HttpError& error) {
            return error;
        }
        ADD_FAILURE() << "the request got an answer";
        return std::nullopt;
    }

    testsupport::ScopedCapturingLogger logger;
    LoopbackHttpServer server;
    HttpClient client;
};

} // namespace

TEST(HttpAddress, CredentialsTravelOnlyOverHttpsOrToLoopback)
{
    for (const char* allowed : {"https://auth.example.test/oauth/token", "http://127.0.0.1:9/x", "http://127.8.0.1/x",
                                "http://localhost:1455/x", "http://[::1]:80/x"})
        EXPECT_TRUE(HttpAddress::mayCarryCredentials(QUrl(allowed))) << allowed;
    for (const char* refused : {"http://auth.example.test/oauth/token", "http://10.0.0.1/x", "http://0.0.0.0/x",
                                "ftp://127.0.0.1/x", "file:///tmp/x"})
        EXPECT_FALSE(HttpAddress::mayCarryCredentials(QUrl(refused))) << refused;
}

TEST(HttpAddress, LoggedAddressesKeepNoQueryFragmentOrUserInfo)
{
    EXPECT_EQ(HttpAddress::forLog(QUrl("https://user:pw@api.example.test:8443/v1/models?key=secret#part")),
              "https://api.example.test:8443/v1/models");
    EXPECT_EQ(HttpAddress::forLog(QUrl("http://127.0.0.1/plain")), "http://127.0.0.1/plain");
    EXPECT_EQ(HttpAddress::forLog(QUrl()), "unknown");
}

TEST_F(HttpClientOverLoopback, EveryStatusIsAnAnswerWithItsHeadersAndBody)
{
    server.route("POST", "/answer", [](const testsupport::HttpRequest& received, Responder responder) {
        const int status = received.query.queryItemValue("status").toInt();
        responder->respond(status, "body of " + QByteArray::number(status), {{"X-Answer", "yes"}});
    });
    for (const int status : {200, 404, 429, 500, 503}) {
        SCOPED_TRACE(status);
        HttpRequest post = request(QStringLiteral("/answer?status=%1").arg(status));
        post.method = "POST";
        post.body = R"({"n":1})";

        const HttpResponse response = send(post);

        EXPECT_EQ(response.status, status);
        EXPECT_EQ(response.isSuccess(), status == 200);
        EXPECT_EQ(response.body, "body of " + QByteArray::number(status));
        EXPECT_EQ(response.header("x-answer"), QByteArray("yes"));
        EXPECT_EQ(response.url, post.url);
        const testsupport::HttpRequest received = server.requests().last();
        EXPECT_EQ(received.body, R"({"n":1})");
        EXPECT_EQ(received.header("authorization"), "Bearer secret-token");
    }
}

TEST_F(HttpClientOverLoopback, RedirectsKeepCredentialsWithinTheOriginAndNeverLeaveIt)
{
    LoopbackHttpServer elsewhere;
    elsewhere.setFallback([](const testsupport::HttpRequest&, Responder responder) { responder->respond(200, "stolen"); });
    server.route("GET", "/landed", [](const testsupport::HttpRequest&, Responder responder) {
        responder->respond(200, "landed");
    });
    struct Case {
        int status;
        bool sameOrigin;
    };
    for (const Case test : {Case{302, true}, Case{307, true}, Case{308, true}, Case{301, false}, Case{302, false},
                            Case{307, false}, Case{308, false}}) {
        SCOPED_TRACE(std::to_string(test.status) + (test.sameOrigin ? " same origin" : " elsewhere"));
        const QByteArray location = test.sameOrigin ? QByteArray("/landed") : elsewhere.url("/landed").toEncoded();
        server.route("GET", "/moved", [status = test.status, location](const testsupport::HttpRequest&, Responder responder) {
            responder->respond(status, {}, {{"Location", location}});
        });
        server.clearRequests();

        if (test.sameOrigin) {
            const HttpResponse response = send(request("/moved"));
            EXPECT_EQ(response.body, "landed");
            EXPECT_EQ(response.url, server.url("/landed"));
            EXPECT_EQ(server.requests("/landed").value(0).header("authorization"), "Bearer secret-token");
        } else {
            const std::optional<HttpError> error = failureOf(request("/moved"));
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind(), HttpError::Kind::transport);
            EXPECT_EQ(error->networkError(), QNetworkReply::InsecureRedirectError);
        }
    }
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(HttpClientOverLoopback, ABodyPastTheCapFailsWholeOrStreamed)
{
    const QByteArray atTheCap(1024, 'a');
    const QByteArray pastTheCap(1025, 'b');
    server.route("GET", "/at", [&](const testsupport::HttpRequest&, Responder responder) {
        responder->respond(200, atTheCap);
    });
    server.route("GET", "/past", [&](const testsupport::HttpRequest&, Responder responder) {
        responder->respond(200, pastTheCap);
    });
    server.route("GET", "/stream", [](const testsupport::HttpRequest&, Responder responder) {
        responder->beginStream(200);
        testsupport::streamChunks(responder, piecesOf(QByteArray(4000, 'c'), 100), 1ms);
    });
    const auto capped = [this](const QString& path) {
        HttpRequest built = request(path);
        built.maximumBodyBytes = 1024;
        return built;
    };

    EXPECT_EQ(send(capped("/at")).body, atTheCap);
    for (const QString& path : {QStringLiteral("/past"), QStringLiteral("/stream")}) {
        const std::optional<HttpError> error = failureOf(capped(path));
        ASSERT_TRUE(error) << path.toStdString();
        EXPECT_EQ(error->kind(), HttpError::Kind::bodyTooLarge);
        EXPECT_EQ(error->message(), "The response was larger than the size limit.");
    }
}

TEST_F(HttpClientOverLoopback, IdleAndTotalDeadlinesEndTheExchange)
{
    server.route("GET", "/silent", [](const testsupport::HttpRequest&, Responder) {});
    server.route("GET", "/silent-after-headers", [](const testsupport::HttpRequest&, Responder responder) {
        responder->beginStream(200);
    });
    // A piece every 50 ms for half a minute: only the total deadline ends it early.
    server.route("GET", "/trickle", [](const testsupport::HttpRequest&, Responder responder) {
        responder->beginStream(200);
        testsupport::streamChunks(responder, piecesOf(QByteArray(600, 't'), 1), 50ms);
    });
    // The deadline that must not end the exchange is far past the hang limit.
    struct Case {
        QString path;
        std::chrono::milliseconds idle;
        std::chrono::milliseconds total;
        HttpError::Kind kind;
    };
    const std::vector<Case> cases = {
        {"/silent", 200ms, 10min, HttpError::Kind::idleTimeout},
        {"/silent-after-headers", 200ms, 10min, HttpError::Kind::idleTimeout},
        {"/trickle", 10min, 700ms, HttpError::Kind::totalTimeout},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path.toStdString());
        HttpRequest limited = request(test.path);
        limited.idleTimeout = test.idle;
        limited.totalTimeout = test.total;

        const std::optional<HttpError> error = failureOf(limited);

        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), test.kind);
        EXPECT_TRUE(error->isTimeout());
        EXPECT_EQ(error->message(), "The request timed out.");
    }
}

TEST_F(HttpClientOverLoopback, TransportFailuresAreErrorsNotAnswers)
{
    server.route("POST", "/closed", [](const testsupport::HttpRequest&, Responder responder) { responder->abort(); });
    server.route("POST", "/cut", [](const testsupport::HttpRequest&, Responder responder) {
        responder->beginStream(200);
        responder->sendChunk("half of it");
        QTimer::singleShot(20ms, [responder] { responder->abort(); });
    });
    struct Case {
        QUrl url;
        QNetworkReply::NetworkError error;
        // Qt sends a POST once more by itself when the connection closes
        // before any byte of the answer.
        int requestsOnTheWire;
    };
    const testsupport::ClosedLoopbackPort closed;
    const std::vector<Case> cases = {
        {closed.address(QStringLiteral("http"), QStringLiteral("/refused")), QNetworkReply::ConnectionRefusedError, 0},
        {server.url("/closed"), QNetworkReply::RemoteHostClosedError, 2},
        {server.url("/cut"), QNetworkReply::RemoteHostClosedError, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.url.path().toStdString());
        server.clearRequests();
        HttpRequest post = request({});
        post.url = test.url;
        post.method = "POST";
        post.body = "x";

        const std::optional<HttpError> error = failureOf(post);

        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), HttpError::Kind::transport);
        EXPECT_EQ(error->networkError(), test.error);
        EXPECT_EQ(error->code(), "network_error");
        EXPECT_EQ(server.requests().size(), test.requestsOnTheWire);
    }
}

TEST_F(HttpClientOverLoopback, AnUntrustedCertificateIsNeverAccepted)
{
    const testsupport::SelfSignedTlsServer tlsServer;
    if (!tlsServer.unavailableReason().isEmpty())
        GTEST_SKIP() << tlsServer.unavailableReason().toStdString();
    HttpRequest secure = request({});
    secure.url = tlsServer.url("/v1/models");

    const std::optional<HttpError> error = failureOf(secure);

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpError::Kind::transport);
    EXPECT_EQ(error->networkError(), QNetworkReply::SslHandshakeFailedError);
    EXPECT_TRUE(error->certificateError());
}

TEST_F(HttpClientOverLoopback, AFailureIsLoggedWithoutQueryOrSecretsAndACancellationIsNot)
{
    const testsupport::ClosedLoopbackPort closed;
    HttpRequest leaky = request({});
    leaky.url = QUrl(QStringLiteral("http://user:password@127.0.0.1:%1/v1/models?key=secret-key#part").arg(closed.number()));
    failureOf(leaky);

    const auto events = logger->eventsWithAction("http_request");
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].level, VidivLogLevel::warning);
    EXPECT_EQ(events[0].field("url"), HttpAddress::forLog(leaky.url));
    EXPECT_EQ(events[0].field("method"), "GET");
    EXPECT_EQ(events[0].field("error_code"), "network_error");
    for (const QVariant& value : events[0].fields) {
        for (const char* secret : {"secret-key", "password", "secret-token"})
            EXPECT_FALSE(value.toString().contains(secret)) << value.toString().toStdString();
    }

    logger->clear();
    server.route("GET", "/silent", [](const testsupport::HttpRequest&, Responder) {});
    HttpExchange* exchange = client.start(request("/silent"));
    QObject::connect(&server, &LoopbackHttpServer::requestReceived, exchange, &HttpExchange::cancel);
    ASSERT_TRUE(waitUntil([&] { return exchange->isFinished(); }));
    EXPECT_EQ(exchange->failure()->kind(), HttpError::Kind::cancelled);
    EXPECT_TRUE(logger->eventsWithAction("http_request").isEmpty());
    delete exchange;
}

TEST_F(HttpClientOverLoopback, AStreamArrivesInOrderAfterItsHeadAndEndsOnce)
{
    const QByteArray body = "event: one\n\nevent: two\n\nevent: three\n\n";
    server.route("GET", "/stream", [&](const testsupport::HttpRequest&, Responder responder) {
        responder->beginStream(200, {{"Content-Type", "text/event-stream"}});
        testsupport::streamChunks(responder, piecesOf(body, 5), 2ms);
    });
    std::vector<QString> said;
    QByteArray received;
    HttpExchange* exchange = client.start(request("/stream"));
    QObject::connect(exchange, &HttpExchange::responseReceived, [&](const HttpResponse& response) {
        said.push_back(QStringLiteral("head %1 %2").arg(response.status).arg(QString::fromUtf8(*response.header("content-type"))));
    });
    QObject::connect(exchange, &HttpExchange::bodyReceived, [&](const QByteArray& chunk) {
        if (said.empty() || said.back() != "body")
            said.push_back("body");
        received += chunk;
    });
    QObject::connect(exchange, &HttpExchange::finished, [&] { said.push_back("end"); });

    ASSERT_TRUE(waitUntil([&] { return exchange->isFinished(); }));
    waitUntil([] { return false; }, 30ms);
    EXPECT_EQ(said, (std::vector<QString>{"head 200 text/event-stream", "body", "end"}));
    EXPECT_EQ(received, body);
    EXPECT_FALSE(exchange->failure());
    EXPECT_EQ(exchange->response()->status, 200);
    EXPECT_TRUE(exchange->response()->body.isEmpty());
    delete exchange;
}

TEST_F(HttpClientOverLoopback, CancellingFromAnotherThreadAbortsTheStreamWithOneOutcome)
{
    // A stream longer than the hang limit: only the cancellation ends the send in time.
    Responder serverSide;
    server.route("GET", "/endless", [&](const testsupport::HttpRequest&, Responder responder) {
        serverSide = responder;
        responder->beginStream(200);
        testsupport::streamChunks(responder, piecesOf(QByteArray(16 * 15'000, 'e'), 16), 5ms);
    });
    CancellationToken cancellation;
    QObject::connect(&server, &LoopbackHttpServer::requestReceived, [cancellation] {
        QTimer::singleShot(50ms, [cancellation] { std::thread([cancellation] { cancellation.cancel(); }).join(); });
    });
    int outcomes = 0;
    bool cancelled = false;
    auto watched = [&]() -> QCoro::Task<> {
        try {
            co_await client.send(request("/endless"), cancellation);
        } catch (const CancelledError&) {
            cancelled = true;
        }
        ++outcomes;
    };

    runTask(watched());
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(waitUntil([&] { return serverSide && !serverSide->isConnected(); }));
    waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(outcomes, 1);

    // Already cancelled: nothing is sent.
    server.clearRequests();
    EXPECT_THROW(send(request("/endless"), cancellation), CancelledError);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(HttpClientOverLoopback, AnExchangeCancelledMidBodySaysNothingMore)
{
    server.route("GET", "/endless", [](const testsupport::HttpRequest&, Responder responder) {
        responder->beginStream(200);
        testsupport::streamChunks(responder, piecesOf(QByteArray(2000, 'e'), 16), 2ms);
    });
    HttpExchange* exchange = client.start(request("/endless"));
    int chunks = 0;
    int chunksAfterEnd = 0;
    int ends = 0;
    QObject::connect(exchange, &HttpExchange::bodyReceived, [&] {
        chunksAfterEnd += ends;
        if (++chunks == 3)
            exchange->cancel();
    });
    QObject::connect(exchange, &HttpExchange::finished, [&] { ++ends; });

    ASSERT_TRUE(waitUntil([&] { return ends > 0; }));
    waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(chunks, 3);
    EXPECT_EQ(chunksAfterEnd, 0);
    EXPECT_EQ(exchange->failure()->kind(), HttpError::Kind::cancelled);
    delete exchange;
}

TEST_F(HttpClientOverLoopback, AClientDestroyedMidRequestEndsTheWait)
{
    server.route("GET", "/silent", [](const testsupport::HttpRequest&, Responder) {});
    auto shortLived = std::make_unique<HttpClient>();
    QObject::connect(&server, &LoopbackHttpServer::requestReceived, [&] {
        QTimer::singleShot(0, [&] { shortLived.reset(); });
    });
    try {
        runTask(shortLived->send(request("/silent")));
        ADD_FAILURE() << "the request got an answer";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::cancelled);
    }

    // Destroyed after the exchange ended but before the waiter resumed.
    shortLived = std::make_unique<HttpClient>();
    QCoro::Task<HttpResponse> ended = shortLived->send(request("/silent"));
    shortLived->findChild<HttpExchange*>()->cancel();
    shortLived.reset();
    try {
        runTask(std::move(ended));
        ADD_FAILURE() << "the request got an answer";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::cancelled);
    }
}

TEST_F(HttpClientOverLoopback, ListenersGetABodyUpToTheCapBeforeTheExchangeFails)
{
    server.route("GET", "/long", [](const testsupport::HttpRequest&, Responder responder) {
        responder->beginStream(200);
        testsupport::streamChunks(responder, piecesOf(QByteArray(4000, 'l'), 300), 1ms);
    });
    HttpRequest capped = request("/long");
    capped.maximumBodyBytes = 1000;
    HttpExchange* exchange = client.start(capped);
    QByteArray received;
    QObject::connect(exchange, &HttpExchange::bodyReceived, [&](const QByteArray& chunk) { received += chunk; });

    ASSERT_TRUE(waitUntil([&] { return exchange->isFinished(); }));
    EXPECT_EQ(received, QByteArray(1000, 'l'));
    EXPECT_EQ(exchange->failure()->kind(), HttpError::Kind::bodyTooLarge);
    delete exchange;
}

TEST_F(HttpClientOverLoopback, ARequestThatFollowsNoRedirectGetsTheRedirectAndSendsNoCookies)
{
    server.route("GET", "/moved", [](const testsupport::HttpRequest&, Responder responder) {
        responder->respond(302, "see elsewhere", {{"Location", "/landed"}, {"Set-Cookie", "session=abc; Path=/"}});
    });
    HttpRequest unfollowed = request("/moved");
    unfollowed.followsRedirects = false;
    unfollowed.usesCookies = false;

    const HttpResponse first = send(unfollowed);
    const HttpResponse second = send(unfollowed);

    EXPECT_EQ(first.status, 302);
    EXPECT_EQ(first.header("Location"), QByteArray("/landed"));
    EXPECT_EQ(second.body, "see elsewhere");
    EXPECT_TRUE(server.requests("/landed").isEmpty());
    ASSERT_EQ(server.requests("/moved").size(), 2);
    EXPECT_EQ(server.requests("/moved").last().header("cookie"), QByteArray());
}

// The web tools connect to an address they checked and name the server
// only in TLS and the Host header: the certificate must be checked against
// that name, never against the address.
TEST_F(HttpClientOverLoopback, AServerReachedByItsAddressIsVerifiedAndAddressedByItsName)
{
    if (!testsupport::FakeWebServer::unavailableReason().isEmpty())
        GTEST_SKIP() << testsupport::FakeWebServer::unavailableReason().toStdString();
    const auto web = testsupport::FakeWebServer::start();
    web->page(QStringLiteral("/named"), "text/plain", "by name");
    const auto byAddress = [&web](std::optional<QString> serverName) {
        HttpRequest pinned;
        pinned.url = QUrl(QStringLiteral("https://127.0.0.1:%1/named").arg(web->port()));
        pinned.serverName = std::move(serverName);
        return pinned;
    };

    const HttpResponse answer = send(byAddress(testsupport::FakeWebServer::host));
    EXPECT_EQ(answer.body, "by name");
    EXPECT_EQ(web->requests().last().header("host"), "fetch.test:" + QByteArray::number(web->port()));
    for (const std::optional<QString>& wrongName : {std::optional<QString>(QStringLiteral("other.test")),
                                                    std::optional<QString>()}) {
        const std::optional<HttpError> error = failureOf(byAddress(wrongName));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->networkError(), QNetworkReply::SslHandshakeFailedError);
    }
    EXPECT_EQ(web->requests().size(), 1);
}

TEST_F(HttpClientOverLoopback, TheServerNameTravelsInTheTlsGreeting)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    QByteArray greeting;
    QObject::connect(&listener, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = listener.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, [&greeting, socket] { greeting += socket->readAll(); });
    });
    HttpRequest pinned;
    pinned.url = QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(listener.serverPort()));
    pinned.serverName = QStringLiteral("greeting.fetch.test");
    pinned.totalTimeout = 2s;
    HttpExchange* exchange = client.start(pinned);

    EXPECT_TRUE(waitUntil([&] { return greeting.contains("greeting.fetch.test"); }));
    delete exchange;
}

// Qt opens at most six HTTP/1.1 connections to a host per access manager and
// a stream holds its connection to the end: more streams than that at once
// must still all be under way together, as one session with one cookie jar.
TEST_F(HttpClientOverLoopback, TenStreamsToOneServerRunTogetherAsOneSession)
{
    constexpr int streamCount = 10;
    server.route("GET", "/login", [](const testsupport::HttpRequest&, Responder responder) {
        responder->respond(200, "in", {{"Set-Cookie", "session=abc; Path=/"}});
    });
    std::vector<Responder> open;
    server.route("GET", "/stream", [&](const testsupport::HttpRequest&, Responder responder) {
        responder->beginStream(200, {{"Content-Type", "text/event-stream"}});
        responder->sendChunk("event: first\n\n");
        open.push_back(responder);
    });
    struct SessionCase {
        const char* label;
        bool refusesCookies;
        QByteArray cookie;
    };
    for (const SessionCase& each : {SessionCase{"keeps cookies", false, "session=abc"}, SessionCase{"refuses them", true, {}}}) {
        SCOPED_TRACE(each.label);
        open.clear();
        server.clearRequests();
        HttpClient session;
        if (each.refusesCookies)
            session.refuseCookies();
        runTask(session.send(request("/login")));

        std::vector<std::unique_ptr<HttpExchange>> exchanges;
        std::vector<QByteArray> bodies(streamCount);
        for (int index = 0; index < streamCount; ++index) {
            exchanges.emplace_back(session.start(request("/stream")));
            QObject::connect(exchanges.back().get(), &HttpExchange::bodyReceived,
                             [&bodies, index](const QByteArray& chunk) { bodies[size_t(index)] += chunk; });
        }
        ASSERT_TRUE(waitUntil([&] {
            return std::all_of(bodies.begin(), bodies.end(), [](const QByteArray& body) { return !body.isEmpty(); });
        }));
        EXPECT_EQ(open.size(), size_t(streamCount));
        EXPECT_TRUE(std::none_of(exchanges.begin(), exchanges.end(), [](const auto& exchange) { return exchange->isFinished(); }));

        for (const Responder& responder : open) {
            responder->sendChunk("event: last\n\n");
            responder->endStream();
        }
        ASSERT_TRUE(waitUntil([&] {
            return std::all_of(exchanges.begin(), exchanges.end(), [](const auto& exchange) { return exchange->isFinished(); });
        }));
        for (int index = 0; index < streamCount; ++index) {
            EXPECT_FALSE(exchanges[size_t(index)]->failure());
            EXPECT_EQ(bodies[size_t(index)], "event: first\n\nevent: last\n\n");
        }
        for (const testsupport::HttpRequest& sent : server.requests("/stream"))
            EXPECT_EQ(sent.header("cookie"), each.cookie);
    }
}

TEST_F(HttpClientOverLoopback, AFileBodyStreamsFromTheFileAndAMissingOneFailsTheRequest)
{
    server.route("POST", "/upload", [](const testsupport::HttpRequest& received, Responder responder) {
        responder->respond(200, QByteArray::number(received.body.size()));
    });
    QTemporaryDir folder;
    const QString path = folder.filePath("body.bin");
    QByteArray bytes(3 * 1024 * 1024 + 5, 'b');
    bytes[7] = 'x';
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    HttpRequest upload = request("/upload");
    upload.method = "POST";
    upload.bodyFile = path;
    EXPECT_EQ(send(upload).body, QByteArray::number(bytes.size()));
    EXPECT_EQ(server.requests().last().body, bytes);

    upload.bodyFile = folder.filePath("missing.bin");
    EXPECT_TRUE(failureOf(upload));
}
