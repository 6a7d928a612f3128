/*
 * Runs single MCP HTTP exchanges over TLS against loopback servers and checks the events their
 * consumer sees: one head, then pieces of the body, then an end or a failure. A test scripts a
 * route, starts a request with the fixture's start() and drains its events through readAll(),
 * which turns the outcome into a Reading of plain values. The time limits, redirects, cancellation
 * and size limit are all judged by that Reading, and where needed by what the servers recorded.
 * Requests and answers share the event loop that the helpers run while they wait.
 */
#include "Foundation/CancellationToken.h"
#include "Foundation/HttpClient.h"
#include "MCP/MCPError.h"
#include "MCP/MCPHTTPRequest.h"
#include "MCP/SSEParser.h"

#include "CapturingLogger.h"
#include "ClosedLoopbackPort.h"
#include "FakeMcpServer.h"
#include "PublicStandIn.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"

#include <gtest/gtest.h>

#include <thread>

using namespace duzudevi;
using namespace std::chrono_literals;
using testsupport::FakeMcpServer;
using testsupport::HttpResponder;
using testsupport::runTask;

namespace {

using Responder = std::shared_ptr<HttpResponder>;

// How an exchange went, as its consumer saw it.
struct Reading {
    // In order of arrival. Events that came before a failure are kept, so a test can tell how far
    // the exchange got.
    std::vector<MCPHTTPEvent> events;
    // The sentence of the failure it ended with; none for a normal end.
    std::optional<QString> failure;

    // Joins the data events only; the head is skipped, so the result does not depend on how the
    // body was split up.
    QByteArray body() const
    {
        QByteArray bytes;
        for (const MCPHTTPEvent& event : events) {
            if (event.kind == MCPHTTPEvent::Kind::data)
                bytes += event.data;
        }
        return bytes;
    }
};

// Stands for CancelledError in a Reading, so that cancellation can be compared in the same way as
// the sentence of an MCPError.
const QString cancelled = QStringLiteral("cancelled");

// Runs the work and reduces its outcome to a string or nullopt. Exceptions of other types are let
// through, so an unexpected one fails the test instead of passing for a known failure.
std::optional<QString> failureOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const CancelledError&) {
        return cancelled;
    } catch (const MCPError& error) {
        return error.message();
    }
    return std::nullopt;
}

// The next event, or the sentence the events failed with.
std::variant<std::optional<MCPHTTPEvent>, QString> nextOf(const MCPHTTPEvents& events)
{
    // Filled inside the lambda. It stays empty when the events ended normally, so the result has
    // three states: an event, an empty optional for the end, or a failure sentence.
    std::optional<MCPHTTPEvent> event;
    const std::optional<QString> failure = failureOf([&] { event = runTask(events.next()); });
    if (failure)
        return *failure;
    return event;
}

std::variant<std::optional<MCPHTTPEvent>, QString> nextOf(const MCPHTTPRequest& request)
{
    return nextOf(request.events);
}

// Pulls events until the end or the first failure. It does not return while the exchange stays
// open, so a test with an endless answer has to cancel or release it first, or rely on a time
// limit.
Reading readAll(const MCPHTTPEvents& events)
{
    Reading reading;
    for (;;) {
        auto next = nextOf(events);
        if (QString* failure = std::get_if<QString>(&next)) {
            reading.failure = *failure;
            return reading;
        }
        std::optional<MCPHTTPEvent>& event = std::get<std::optional<MCPHTTPEvent>>(next);
        if (!event)
            return reading;
        reading.events.push_back(std::move(*event));
    }
}

Reading readAll(const MCPHTTPRequest& request)
{
    return readAll(request.events);
}

// Lets the event loop run for a while, for checks that something does not happen.
void runEventLoopFor(std::chrono::milliseconds duration)
{
    // The condition is never true, so the wait always lasts for the whole duration.
    testsupport::waitUntil([] { return false; }, duration);
}

// Holds two trusted servers, so that redirects can cross from one origin to another. Members are
// destroyed in reverse order: the client goes first, then the answers held open, the certificate
// trust and finally the servers.
class MCPHTTPRequestOverTls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A machine where the servers cannot start skips these tests instead of failing them. The
        // skip also returns from SetUp, so the lines below never touch a missing server.
        try {
            server = FakeMcpServer::start();
            other = FakeMcpServer::start();
        } catch (const std::runtime_error& error) {
            GTEST_SKIP() << error.what();
        }
        serverTrust.emplace(server->certificate());
        otherTrust.emplace(other->certificate());
    }

    // Carries the two credential headers next to ordinary ones, so the redirect test can see which
    // of them are dropped. The default body is a ping with id 1, which the redirect tests look for
    // on arrival.
    static HttpRequest post(const QUrl& url, const QByteArray& body = R"({"jsonrpc":"2.0","id":1,"method":"ping"})")
    {
        HttpRequest request;
        request.url = url;
        request.method = "POST";
        request.body = body;
        request.setHeader("Content-Type", "application/json");
        request.setHeader("Accept", "application/json, text/event-stream");
        request.setHeader("Authorization", "Bearer secret-token");
        request.setHeader("X-Api-Key", "key-value");
        request.setHeader("Mcp-Session-Id", "session-1");
        return request;
    }

    // Names x-api-key as a further header to treat as a credential. Authorization is not listed,
    // yet it is withheld from other origins as well.
    MCPHTTPRequest start(HttpRequest request, MCPTimeouts timeouts = {}, MCPRedirects redirects = MCPRedirects::https)
    {
        return MCPHTTPRequest::start(std::move(request), client, timeouts, redirects, {"x-api-key"});
    }

    // Keeps answers that are never finished (stalls, endless streams) open.
    void keepOpen(Responder responder) { openAnswers.push_back(std::move(responder)); }

    testsupport::ScopedCapturingLogger logger;
    std::unique_ptr<FakeMcpServer> server;
    std::unique_ptr<FakeMcpServer> other;
    // Optional because the trust needs a certificate, which exists only after SetUp has started
    // the server.
    std::optional<testsupport::ScopedCertificateTrust> serverTrust;
    std::optional<testsupport::ScopedCertificateTrust> otherTrust;
    std::vector<Responder> openAnswers;
    HttpClient client;
};

} // namespace

// A refusal such as 401 is delivered like any other answer: it is no failure of the exchange, and
// its body can still be read.
TEST_F(MCPHTTPRequestOverTls, TheHeadComesFirstThenTheBodyThenTheEndWhateverTheStatus)
{
    server->route("POST", "/chunks", [](const testsupport::HttpRequest&, Responder responder) {
        // X-Trace is sent twice to show that repeated headers are joined, here to "a, b".
        responder->beginStream(200, {{"X-Trace", "a"}, {"X-Trace", "b"}, {"Content-Type", "text/plain"}});
        testsupport::streamChunks(responder, {"one ", "two ", "three"}, 10ms);
    });
    server->route("POST", "/refused", [](const testsupport::HttpRequest&, Responder responder) {
        responder->respond(401, "sign in first", {{"WWW-Authenticate", "Bearer scope=\"x\""}});
    });
    struct Case {
        QString path;
        int status;
        QByteArray body;
        QString header;
        QString value;
    };
    const std::vector<Case> cases = {
        {"/chunks", 200, "one two three", "x-trace", "a, b"},
        {"/refused", 401, "sign in first", "www-authenticate", "Bearer scope=\"x\""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path.toStdString());

        // The temporary request lives until the end of this full expression, so the exchange is
        // not let go while readAll() is still reading.
        const Reading reading = readAll(start(post(server->url(test.path))));

        EXPECT_EQ(reading.failure, std::nullopt);
        ASSERT_FALSE(reading.events.empty());
        const MCPHTTPEvent& head = reading.events.front();
        EXPECT_EQ(head.kind, MCPHTTPEvent::Kind::response);
        EXPECT_EQ(head.status, test.status);
        EXPECT_EQ(head.headers.at(test.header), test.value);
        for (const auto& [name, value] : head.headers)
            EXPECT_EQ(name, name.toLower());
        // Starts at 1 because event 0 is the head; a second head would break the order that
        // consumers rely on.
        for (size_t index = 1; index < reading.events.size(); ++index)
            EXPECT_EQ(reading.events[index].kind, MCPHTTPEvent::Kind::data);
        EXPECT_EQ(reading.body(), test.body);
    }
}

TEST_F(MCPHTTPRequestOverTls, AnEventStreamAnswerParsesAsItArrives)
{
    server->onMethod("tools/list", [](const FakeMcpServer::Call& call, Responder responder) {
        const nlohmann::json answer = FakeMcpServer::result(*call.id, {{"tools", nlohmann::json::array()}});
        // The first event has an id but empty data, and the second sets no id. By the rules of
        // event streams the last id stays in force, so both are expected to report prime-1.
        FakeMcpServer::answerEvents(responder, {"id: prime-1\ndata: \n\n", FakeMcpServer::sseEvent(answer)}, 10ms);
    });
    const MCPHTTPRequest request
        = start(post(server->url(), R"({"jsonrpc":"2.0","id":7,"method":"tools/list"})"));

    const Reading reading = readAll(request);
    SSEParser parser;
    std::vector<SSEParser::Event> events;
    // Feeds the pieces in the order they arrived, leaving out the head. An event may be split
    // across pieces, so the parser is kept for the whole stream.
    for (size_t index = 1; index < reading.events.size(); ++index) {
        for (SSEParser::Event& event : parser.feed(reading.events[index].data))
            events.push_back(std::move(event));
    }
    // Collects what the parser still holds once the stream is over.
    for (SSEParser::Event& event : parser.finish())
        events.push_back(std::move(event));

    EXPECT_EQ(reading.failure, std::nullopt);
    EXPECT_EQ(reading.events.front().headers.at("content-type"), "text/event-stream");
    ASSERT_EQ(events.size(), 2U);
    EXPECT_EQ(events[0], (SSEParser::Event{std::nullopt, QString(), QStringLiteral("prime-1")}));
    EXPECT_EQ(events[1].event, "message");
    EXPECT_EQ(events[1].id, "prime-1");
    EXPECT_EQ(nlohmann::json::parse(events[1].data.toStdString()),
              FakeMcpServer::result(7, {{"tools", nlohmann::json::array()}}));
    ASSERT_EQ(server->calls("tools/list").size(), 1);
    EXPECT_EQ(server->calls("tools/list").front().http.header("mcp-session-id"), "session-1");
}

TEST_F(MCPHTTPRequestOverTls, EachTimeLimitEndsTheExchangeWithItsOwnSentence)
{
    // The answer is stored in the fixture so that it stays open without a single byte being sent.
    server->route("POST", "/stall", [this](const testsupport::HttpRequest&, Responder responder) { keepOpen(responder); });
    server->route("POST", "/silent-after-head", [this](const testsupport::HttpRequest&, Responder responder) {
        responder->beginStream(200);
        responder->sendChunk("x");
        keepOpen(responder);
    });
    // One limit covers the wait for the head, the other silence after it. Each row makes one of
    // them 0.2 seconds and the other 600, so the sentence shows which one ran out.
    struct Case {
        QString path;
        MCPTimeouts timeouts;
        // Nothing arrives before the first limit. Before the second there are two events, the head
        // and the piece "x".
        size_t eventsBefore;
        QString failure;
    };
    // The limit that must not run out is far past the hang guard.
    const std::vector<Case> cases = {
        {"/stall", {0.2, 600}, 0, "The server did not start answering within 0.2 seconds."},
        {"/silent-after-head", {600, 0.2}, 2, "The server sent nothing for 0.2 seconds."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path.toStdString());

        const Reading reading = readAll(start(post(server->url(test.path)), test.timeouts));

        EXPECT_EQ(reading.events.size(), test.eventsBefore);
        EXPECT_EQ(reading.failure, test.failure);
    }
}

TEST_F(MCPHTTPRequestOverTls, TheFirstByteLimitEndsWhenTheHeadArrives)
{
    // The head at once, then a body that outlasts the first-byte limit; the
    // limit leaves room for a slow TLS handshake.
    server->route("POST", "/slow-body", [](const testsupport::HttpRequest&, Responder responder) {
        responder->beginStream(200);
        // Eight pieces have at least seven gaps of 300 ms between them, so the body takes 2.1
        // seconds or more and runs past the first-byte limit of 1.5 seconds.
        testsupport::streamChunks(responder, QList<QByteArray>(8, "piece "), 300ms);
    });

    const Reading reading = readAll(start(post(server->url("/slow-body")), {1.5, 600}));

    EXPECT_EQ(reading.failure, std::nullopt);
    EXPECT_EQ(reading.body(), QByteArray("piece ").repeated(8));
}

// Holds are counted, not switched: one release must not undo a hold that another caller still
// needs.
TEST_F(MCPHTTPRequestOverTls, HeldIdleLimitsNestAndWaitThroughSilence)
{
    // Silent for five idle limits between the two pieces.
    server->route("POST", "/pause", [](const testsupport::HttpRequest&, Responder responder) {
        responder->beginStream(200);
        responder->sendChunk("before ");
        testsupport::streamChunks(responder, {"after"}, 1s);
    });
    // The idle limit is only 0.2 seconds, so the exchange would fail during the pause if the hold
    // did not work.
    const MCPHTTPRequest request = start(post(server->url("/pause")), {600, 0.2});
    // Two holds and one release leave one hold.
    request.holdIdleLimit(true);
    request.holdIdleLimit(true);
    request.holdIdleLimit(false);

    const Reading reading = readAll(request);

    EXPECT_EQ(reading.failure, std::nullopt);
    EXPECT_EQ(reading.body(), "before after");
}

TEST_F(MCPHTTPRequestOverTls, AReleasedHoldLetsTheSilenceCountAgain)
{
    server->route("POST", "/quiet", [this](const testsupport::HttpRequest&, Responder responder) {
        responder->beginStream(200);
        responder->sendChunk("x");
        keepOpen(responder);
    });
    const MCPHTTPRequest request = start(post(server->url("/quiet")), {600, 0.2});
    request.holdIdleLimit(true);
    // Reading the head and the first piece makes sure that the silence has begun before the wait
    // starts.
    ASSERT_EQ(std::get<std::optional<MCPHTTPEvent>>(nextOf(request))->kind, MCPHTTPEvent::Kind::response);
    ASSERT_EQ(std::get<std::optional<MCPHTTPEvent>>(nextOf(request))->data, "x");

    // Four times the idle limit of 0.2 seconds, so without the hold the exchange would have ended
    // by now.
    runEventLoopFor(800ms);
    // Taken before the release, because after readAll() the events are finished in either case.
    const bool endedWhileHeld = request.events.isFinished();
    // More releases than holds leave none.
    request.holdIdleLimit(false);
    request.holdIdleLimit(false);
    const Reading rest = readAll(request);

    EXPECT_FALSE(endedWhileHeld);
    EXPECT_EQ(rest.failure, "The server sent nothing for 0.2 seconds.");
}

// The request is repeated in full at the new address, but credentials meant for one origin must
// not reach another.
TEST_F(MCPHTTPRequestOverTls, ARedirectToAnotherOriginArrivesWithoutCredentials)
{
    const QUrl elsewhere = other->url();
    server->route("POST", "/moved-away", [elsewhere](const testsupport::HttpRequest&, Responder responder) {
        FakeMcpServer::answerRedirect(*responder, 307, elsewhere);
    });
    server->route("POST", "/moved-here", [](const testsupport::HttpRequest&, Responder responder) {
        // A path without a host is resolved against the server that sent it, so this redirect
        // stays on the same origin.
        FakeMcpServer::answerRedirect(*responder, 308, QUrl(FakeMcpServer::mcpPath));
    });
    struct Case {
        QString path;
        // Points to a server that the fixture owns; it tells where the ping should finally arrive.
        FakeMcpServer* answering;
        bool keepsCredentials;
    };
    const std::vector<Case> cases = {
        {"/moved-away", other.get(), false},
        {"/moved-here", server.get(), true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path.toStdString());
        // Counted beforehand so that only the ping of this round is judged.
        const int callsBefore = int(test.answering->calls("ping").size());

        const Reading reading = readAll(start(post(server->url(test.path))));

        EXPECT_EQ(reading.failure, std::nullopt);
        ASSERT_FALSE(reading.events.empty());
        EXPECT_EQ(reading.events.front().status, 200);
        const QList<FakeMcpServer::Call> calls = test.answering->calls("ping");
        ASSERT_EQ(calls.size(), callsBefore + 1);
        const testsupport::HttpRequest& arrived = calls.last().http;
        EXPECT_EQ(arrived.method, "POST");
        // Status 307 and 308 keep the method and the body, so the ping must arrive unchanged.
        EXPECT_EQ(arrived.body, R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
        // The session id is not treated as a credential and is expected at both origins.
        EXPECT_EQ(arrived.header("mcp-session-id"), "session-1");
        EXPECT_EQ(arrived.header("accept"), "application/json, text/event-stream");
        EXPECT_EQ(arrived.header("authorization").isEmpty(), !test.keepsCredentials);
        EXPECT_EQ(arrived.header("x-api-key").isEmpty(), !test.keepsCredentials);
    }
}

// A redirect that may not be followed is not an error: the caller receives the 307 itself and can
// decide what to do.
TEST_F(MCPHTTPRequestOverTls, ARefusedRedirectIsDeliveredAsTheAnswer)
{
    const QUrl otherOrigin = other->url();
    // Same host and port, with only the scheme lowered to http, so the scheme alone makes the
    // difference.
    QUrl plainHttp = server->url();
    plainHttp.setScheme(QStringLiteral("http"));
    server->route("POST", "/to-other", [otherOrigin](const testsupport::HttpRequest&, Responder responder) {
        FakeMcpServer::answerRedirect(*responder, 307, otherOrigin);
    });
    server->route("POST", "/to-http", [plainHttp](const testsupport::HttpRequest&, Responder responder) {
        FakeMcpServer::answerRedirect(*responder, 307, plainHttp);
    });
    server->route("POST", "/to-self", [](const testsupport::HttpRequest&, Responder responder) {
        FakeMcpServer::answerRedirect(*responder, 307, QUrl(FakeMcpServer::mcpPath));
    });
    struct Case {
        QString path;
        MCPRedirects redirects;
        int status;
    };
    // The step down to http is refused in both modes. The step to the other server depends on the
    // mode: https follows it and ends with 200, sameOrigin stops at 307.
    const std::vector<Case> cases = {
        {"/to-http", MCPRedirects::https, 307},
        {"/to-other", MCPRedirects::sameOrigin, 307},
        {"/to-http", MCPRedirects::sameOrigin, 307},
        {"/to-self", MCPRedirects::sameOrigin, 200},
        {"/to-other", MCPRedirects::https, 200},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path.toStdString() + (test.redirects == MCPRedirects::https ? " https" : " same origin"));

        const Reading reading = readAll(start(post(server->url(test.path)), {}, test.redirects));

        EXPECT_EQ(reading.failure, std::nullopt);
        ASSERT_FALSE(reading.events.empty());
        EXPECT_EQ(reading.events.front().status, test.status);
        if (test.status == 307) {
            // The body and Location of the redirect are passed on as well, not just its status.
            EXPECT_EQ(reading.body(), "redirected");
            EXPECT_EQ(reading.events.front().headers.count("location"), 1U);
        }
    }
}

// A public server's redirect to this computer is refused before anything
// is sent there; a server the person runs on this computer may still send
// the client on to another of its own.
TEST_F(MCPHTTPRequestOverTls, ARedirectGoesOnlyWhereTheServerItLeavesMayLead)
{
    std::unique_ptr<FakeMcpServer> neighbour;
    try {
        // Needs a second loopback address, which not every platform has set up; without it the
        // test is skipped.
        neighbour = FakeMcpServer::startOn(QHostAddress(QStringLiteral("127.0.0.2")));
    } catch (const std::runtime_error& error) {
        GTEST_SKIP() << error.what();
    }
    const testsupport::ScopedCertificateTrust neighbourTrust(neighbour->certificate());
    const QUrl inward = neighbour->url();
    server->route("POST", "/inward", [inward](const testsupport::HttpRequest&, Responder responder) {
        FakeMcpServer::answerRedirect(*responder, 307, inward);
    });
    struct Case {
        const char* name;
        // Without a value the client keeps its default policy.
        std::optional<WebAddressPolicy> policy;
        int status;
        qsizetype neighbourPosts;
    };
    const std::vector<Case> cases = {
        {"from a public server", testsupport::loopbackStandsForPublic(), 307, 0},
        {"from a server on this computer", std::nullopt, 200, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The neighbour serves both rounds, so the posts of the first must not be counted in the
        // second.
        neighbour->clearRequests();
        // A new client for each round, so that a policy set in one does not carry over. The
        // fixture's start() is bypassed below because it uses the shared client.
        HttpClient judged;
        if (test.policy)
            judged.setAddressPolicy(*test.policy);

        const Reading reading
            = readAll(MCPHTTPRequest::start(post(server->url("/inward")), judged, {}, MCPRedirects::https, {}));

        EXPECT_EQ(reading.failure, std::nullopt);
        ASSERT_FALSE(reading.events.empty());
        EXPECT_EQ(reading.events.front().status, test.status);
        const QList<testsupport::HttpRequest> arrived = neighbour->requests(FakeMcpServer::mcpPath);
        ASSERT_EQ(arrived.size(), test.neighbourPosts);
        if (!arrived.isEmpty()) {
            EXPECT_EQ(arrived.first().body, R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
        }
    }
}

// The route leads back to itself, so only the limit on hops can end the exchange.
TEST_F(MCPHTTPRequestOverTls, RedirectsStopAfterTenHops)
{
    server->route("POST", "/loop", [](const testsupport::HttpRequest&, Responder responder) {
        FakeMcpServer::answerRedirect(*responder, 307, QUrl(QStringLiteral("/loop")));
    });

    const Reading reading = readAll(start(post(server->url("/loop"))));

    EXPECT_EQ(reading.failure, std::nullopt);
    ASSERT_FALSE(reading.events.empty());
    EXPECT_EQ(reading.events.front().status, 307);
    // The first request and ten followed redirects make eleven; the eleventh answer is then
    // delivered as it is, with status 307.
    EXPECT_EQ(server->requests("/loop").size(), 11);
}

// Compares a request cancelled in mid-stream with one that had already ended. Cancelling twice
// equals cancelling once, and a finished exchange keeps its normal end.
TEST_F(MCPHTTPRequestOverTls, CancellingEndsTheEventsOnceAndAfterTheEndChangesNothing)
{
    server->route("POST", "/endless", [this](const testsupport::HttpRequest&, Responder responder) {
        // A line that starts with a colon is a comment in an event stream, so the stream is open
        // but has delivered no event.
        FakeMcpServer::answerEvents(responder, {": open\n\n"}, {}, true);
        keepOpen(responder);
    });
    const MCPHTTPRequest endless = start(post(server->url("/endless")));
    ASSERT_EQ(std::get<std::optional<MCPHTTPEvent>>(nextOf(endless))->kind, MCPHTTPEvent::Kind::response);
    const MCPHTTPRequest finished = start(post(server->url()));
    // Read to its end before cancel() is called, so the cancellation comes too late to matter.
    const Reading finishedReading = readAll(finished);

    endless.cancel();
    endless.cancel();
    finished.cancel();
    finished.holdIdleLimit(true);

    EXPECT_EQ(readAll(endless).failure, cancelled);
    // Reading again gives the same failure: the outcome is kept and not used up by the first
    // reader.
    EXPECT_EQ(readAll(endless).failure, cancelled);
    EXPECT_EQ(finishedReading.failure, std::nullopt);
    EXPECT_TRUE(readAll(finished).events.empty());
    EXPECT_EQ(readAll(finished).failure, std::nullopt);
}

TEST_F(MCPHTTPRequestOverTls, CancellingFromAnotherThreadEndsTheStream)
{
    server->route("POST", "/endless", [this](const testsupport::HttpRequest&, Responder responder) {
        FakeMcpServer::answerEvents(responder, {": open\n\n"}, {}, true);
        keepOpen(responder);
    });
    const MCPHTTPRequest request = start(post(server->url("/endless")));
    ASSERT_EQ(std::get<std::optional<MCPHTTPEvent>>(nextOf(request))->kind, MCPHTTPEvent::Kind::response);

    // The thread gets its own copy of the request, and the copy controls the same exchange, since
    // cancelling it ends the events read below. Both calls are made away from the thread that runs
    // the event loop.
    std::thread canceller([request] {
        request.holdIdleLimit(true);
        request.cancel();
    });
    // Joined before reading, so the cancellation has certainly been requested by then.
    canceller.join();

    EXPECT_EQ(readAll(request).failure, cancelled);
}

// The request owns the exchange; its events alone do not keep it running.
TEST_F(MCPHTTPRequestOverTls, LettingTheRequestGoEndsItsExchange)
{
    Responder answer;
    server->route("POST", "/endless", [&answer](const testsupport::HttpRequest&, Responder responder) {
        FakeMcpServer::answerEvents(responder, {": open\n\n"}, {}, true);
        answer = responder;
    });
    std::optional<MCPHTTPRequest> request = start(post(server->url("/endless")));
    // A copy of the events that outlives the request, so that the test can still see how they end.
    const MCPHTTPEvents events = request->events;
    ASSERT_EQ(runTask(events.next())->kind, MCPHTTPEvent::Kind::response);

    // Gives up the only request object without calling cancel().
    request.reset();

    EXPECT_EQ(readAll(events).failure, cancelled);
    // The server notices the closed connection only after a moment, hence the wait. It proves that
    // the exchange is dropped on the wire too, not just for the reader.
    EXPECT_TRUE(testsupport::waitUntil([&answer] { return !answer->isConnected(); }));
}

// Whatever goes wrong below HTTP has to surface as an MCPError with a readable sentence, and
// without a head before it.
TEST_F(MCPHTTPRequestOverTls, FailuresOfTheConnectionAndOtherSchemesAreMCPErrors)
{
    const testsupport::ClosedLoopbackPort closed;
    const QUrl refused = closed.address(QStringLiteral("https"), QStringLiteral("/mcp"));
    struct Case {
        QUrl url;
        QString failure;
    };
    // The refused port is a network error, whose sentence is shown bare. The file address leads to
    // no HTTP status, so it counts as an unreadable answer and gets that sentence in front.
    const std::vector<Case> cases = {
        {refused, "Connection refused"},
        {QUrl("file:///etc/hostname"), "The server's answer could not be read: The server's answer was not HTTP."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.url.toString().toStdString());

        const Reading reading = readAll(start(post(test.url)));

        EXPECT_TRUE(reading.events.empty());
        EXPECT_EQ(reading.failure, test.failure);
    }
}

// The limit is applied while the body streams in, so an oversized answer cannot fill the memory
// first.
TEST_F(MCPHTTPRequestOverTls, ABodyPastThirtyTwoMegabytesIsTooLarge)
{
    const QByteArray megabyte(1024 * 1024, 'm');
    server->route("POST", "/huge", [megabyte](const testsupport::HttpRequest&, Responder responder) {
        responder->beginStream(200);
        // Thirty-three pieces of 1 MiB go just one piece past the limit.
        testsupport::streamChunks(responder, QList<QByteArray>(33, megabyte), 0ms);
    });

    const Reading reading = readAll(start(post(server->url("/huge"))));

    EXPECT_EQ(reading.failure, "The server's answer could not be read: The answer was too large.");
    // The reader gets data up to exactly the limit and then the failure, so a body that was cut
    // off is never mistaken for a complete one.
    EXPECT_EQ(reading.body().size(), MCPHTTPRequest::maximumBodyBytes);
}
