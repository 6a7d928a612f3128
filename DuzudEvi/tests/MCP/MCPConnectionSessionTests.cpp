/*
 * Checks how an MCP connection settles on a protocol era with a server, and what it sends, keeps
 * and drops while it opens, closes, is released or is cancelled. A test scripts the answers of a
 * loopback fake server, drives the connection with runTask, then reads the recorded calls back and
 * compares their ids, headers and params. Scripts have to be in place before the first request,
 * because a request such as listTools() opens the connection by itself. Request ids count up over
 * the life of one connection, so an expected id also tells how many numbered requests went before
 * it.
 */
#include "MCPSessionFakeServer.h"

#include "MCP/MCPError.h"
#include "RunTask.h"

#include <QTest>

using duzudevi::MCPConnection;
using duzudevi::MCPConnectionInfo;
using duzudevi::MCPError;
using mcpsession::FakeMcpServer;
using mcpsession::WireJson;
using testsupport::runTask;

namespace {

// Gives the shared fixture a suite name of its own; server, credentials, client and connect() come
// from the base class.
class MCPSession : public mcpsession::FakeServerTest { };

// Returns both descriptions so that the caller can compare them. The coroutine holds only the
// pointer, so the connection must outlive the returned task.
QCoro::Task<std::pair<duzudevi::MCPServerDescription, duzudevi::MCPServerDescription>>
openTwiceAtOnce(MCPConnection* connection)
{
    // Both start before either waits: the second joins the first's opening.
    QCoro::Task<duzudevi::MCPServerDescription> first = connection->open();
    // A QCoro task begins to run when it is called, not when it is awaited, so this call meets an
    // opening that is already under way.
    QCoro::Task<duzudevi::MCPServerDescription> second = connection->open();
    duzudevi::MCPServerDescription firstDescription = co_await std::move(first);
    duzudevi::MCPServerDescription secondDescription = co_await std::move(second);
    co_return std::pair{firstDescription, secondDescription};
}

// Turns a failed opening into a value that a test can inspect, and a successful one into nullopt.
// Only MCPError is caught; an exception of another type escapes and fails the test.
std::optional<MCPError> openingFailure(MCPConnection& connection)
{
    try {
        runTask(connection.open());
    } catch (const MCPError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

// The connection is never opened explicitly: listTools() has to run the discovery first, which is
// why two calls are expected from one request.
TEST_F(MCPSession, TheNewerEraIsAgreedWithOneDiscoveryAndNamedInEveryRequest)
{
    server->onMethod(QStringLiteral("server/discover"), mcpsession::answersWith(mcpsession::modernDiscovery()));
    server->onMethod(QStringLiteral("tools/list"), mcpsession::answersWith({{"tools", WireJson::array()}}));
    auto connection = connect();

    runTask(connection->listTools());

    // Asserted rather than expected, because the lines below index calls 0 and 1 and dereference
    // their ids.
    ASSERT_EQ(mcpsession::calledMethods(*server), (QStringList{"server/discover", "tools/list"}));
    const FakeMcpServer::Call discovery = server->calls()[0];
    EXPECT_EQ(*discovery.id, 1);
    EXPECT_EQ(discovery.http.header("mcp-protocol-version"), "2026-07-28");
    EXPECT_EQ(discovery.http.header("mcp-method"), "server/discover");
    EXPECT_EQ(discovery.http.header("authorization"), mcpsession::bearerToken.toUtf8());
    // The version travels twice, in the HTTP header and in the _meta of the params, and the two
    // have to agree.
    EXPECT_EQ(discovery.params["_meta"]["io.modelcontextprotocol/protocolVersion"], "2026-07-28");
    EXPECT_EQ(discovery.params["_meta"]["io.modelcontextprotocol/clientInfo"]["name"], "Tarnwick");

    const FakeMcpServer::Call listing = server->calls()[1];
    EXPECT_EQ(*listing.id, 2);
    EXPECT_EQ(listing.http.header("mcp-method"), "tools/list");
    EXPECT_EQ(listing.http.header("mcp-protocol-version"), "2026-07-28");
    // The newer era works without a session, so no session header may appear; the legacy tests
    // below expect the opposite.
    EXPECT_TRUE(listing.http.header("mcp-session-id").isEmpty());
    EXPECT_EQ(listing.http.header("content-type"), "application/json");
    EXPECT_EQ(listing.http.header("accept"), "application/json, text/event-stream");

    EXPECT_EQ(connection->connectionInfo(), (MCPConnectionInfo{MCPConnectionInfo::Era::modern, "2026-07-28"}));
    ASSERT_TRUE(connection->description());
    ASSERT_TRUE(connection->description()->server);
    EXPECT_EQ(connection->description()->server->name, QStringLiteral("fake"));
    // Discovery took id 1 and the listing id 2, so the next one free is 3.
    EXPECT_EQ(connection->nextRequestID(), 3);
}

// These are the discovery answers that count as "this server is older" rather than as failures.
// Compare the next test, where neighbouring error codes and a 500 end the opening instead.
TEST_F(MCPSession, DiscoveryAnswersThatMeanTheLegacyEraLeadToInitialize)
{
    struct Case {
        const char* name;
        FakeMcpServer::MethodScript discovery;
    };
    // Error -32022 falls back both without data and when its data names only a legacy version, the
    // same as a successful answer that offers only legacy versions.
    const std::vector<Case> cases{
        {"method not found", mcpsession::failsWith(-32601, "Method not found")},
        {"-32022 without data", mcpsession::failsWith(-32022, "Unsupported")},
        {"-32022 naming a legacy version",
         mcpsession::failsWith(-32022, "Unsupported", WireJson{{"supported", {"2025-06-18"}}})},
        {"an offer of legacy versions only", mcpsession::answersWith({{"supportedVersions", {"2025-06-18"}}})},
        {"404 with a page",
         [](const FakeMcpServer::Call&, std::shared_ptr<testsupport::HttpResponder> responder) {
             responder->respond(404, "<html>not here</html>", {{"Content-Type", "text/html"}});
         }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A new server and connection for each case start the recorded calls and the ids afresh,
        // so the exact list and the id 2 below hold in every round.
        auto fake = FakeMcpServer::start();
        testsupport::ScopedCertificateTrust trustFake(fake->certificate());
        mcpsession::speakLegacy(*fake);
        fake->onMethod(QStringLiteral("server/discover"), testCase.discovery);
        MCPConnection connection(fake->url(), credentials, client);

        runTask(connection.open());

        EXPECT_EQ(mcpsession::calledMethods(*fake),
                  (QStringList{"server/discover", "initialize", "notifications/initialized"}));
        // The discovery used up id 1 even though it led nowhere; ids are not reused for the
        // fallback.
        EXPECT_EQ(*fake->calls("initialize")[0].id, 2);
        // The two cases that name 2025-06-18 do not change the question: initialize still proposes
        // 2025-11-25.
        EXPECT_EQ(fake->calls("initialize")[0].params["protocolVersion"], "2025-11-25");
        EXPECT_EQ(connection.connectionInfo(), (MCPConnectionInfo{MCPConnectionInfo::Era::legacy, "2025-11-25"}));
        // The id session-42 is what speakLegacy hands out when no other id is passed to it.
        EXPECT_EQ(connection.legacySessionID(), QStringLiteral("session-42"));
        EXPECT_TRUE(connection.isLegacySessionOpen());
    }
}

// A failure that does not point to the legacy era must surface as it is. Falling back to
// initialize here would hide the real cause behind a second, misleading error.
TEST_F(MCPSession, DiscoveryFailuresEndTheOpeningWithoutFurtherRequests)
{
    struct Case {
        const char* name;
        FakeMcpServer::MethodScript discovery;
        MCPError::Kind kind;
    };
    // The kind tells the causes apart: a JSON-RPC error gives rpc, a readable offer without a
    // common version gives unsupportedVersions, and a bare status 500 gives http.
    const std::vector<Case> cases{
        {"-32021", mcpsession::failsWith(-32021, "Too old", WireJson{{"min", 1}}), MCPError::Kind::rpc},
        {"-32020", mcpsession::failsWith(-32020, "Changed"), MCPError::Kind::rpc},
        {"versions known in neither era", mcpsession::answersWith({{"supportedVersions", {"1999-01-01"}}}),
         MCPError::Kind::unsupportedVersions},
        {"500 without a response",
         [](const FakeMcpServer::Call&, std::shared_ptr<testsupport::HttpResponder> responder) {
             responder->respond(500, "broken", {{"Content-Type", "text/plain"}});
         },
         MCPError::Kind::http},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto fake = FakeMcpServer::start();
        testsupport::ScopedCertificateTrust trustFake(fake->certificate());
        fake->onMethod(QStringLiteral("server/discover"), testCase.discovery);
        MCPConnection connection(fake->url(), credentials, client);

        const std::optional<MCPError> failure = openingFailure(connection);

        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), testCase.kind);
        // A single recorded call shows that neither a retry nor an initialize followed.
        EXPECT_EQ(mcpsession::calledMethods(*fake), QStringList{"server/discover"});
        // A failed opening leaves nothing behind that a later request could mistake for an agreed
        // era.
        EXPECT_FALSE(connection.connectionInfo());
        EXPECT_FALSE(connection.description());
    }
}

// The remembered version is asked for first. The server does not offer 2027-01-01, so the
// connection picks a version it knows from the offer and asks again.
TEST_F(MCPSession, AnOfferOfAnotherNewerVersionIsTriedWithANewID)
{
    int discoveries = 0;
    server->onMethod(QStringLiteral("server/discover"),
                     [&discoveries](const FakeMcpServer::Call& call, std::shared_ptr<testsupport::HttpResponder> r) {
                         ++discoveries;
                         // The answer depends on the version asked for. For 2027-01-01 the offer
                         // is 2030-01-01 and 2026-07-28, of which the client takes the second; the
                         // repeated question with 2026-07-28 is then confirmed.
                         const WireJson offer = call.params["_meta"]["io.modelcontextprotocol/protocolVersion"] == "2026-07-28"
                             ? WireJson{{"supportedVersions", {"2026-07-28"}}}
                             : WireJson{{"supportedVersions", {"2030-01-01", "2026-07-28"}}};
                         FakeMcpServer::answerJson(*r, FakeMcpServer::result(*call.id, offer));
                     });
    auto remembered = connect(MCPConnectionInfo{MCPConnectionInfo::Era::modern, "2027-01-01"});

    runTask(remembered->open());

    ASSERT_EQ(server->calls().size(), 2);
    // The second attempt is a request in its own right, so it carries id 2 instead of repeating id
    // 1.
    EXPECT_EQ(*server->calls()[1].id, 2);
    EXPECT_EQ(server->calls()[1].http.header("mcp-protocol-version"), "2026-07-28");
    // The agreed version replaces the remembered 2027-01-01.
    EXPECT_EQ(remembered->connectionInfo()->protocolVersion, QStringLiteral("2026-07-28"));
}

// Two callers that open at the same time must not start two sessions on the server, or one of them
// would be left without an owner.
TEST_F(MCPSession, ARememberedLegacyEraSkipsDiscoveryAndCallersShareOneOpening)
{
    mcpsession::speakLegacy(*server);
    auto connection = connect(MCPConnectionInfo{MCPConnectionInfo::Era::legacy, "2025-11-25"});

    const auto [first, second] = runTask(openTwiceAtOnce(connection.get()));

    EXPECT_EQ(first, second);
    // One initialize and one notification serve both callers, and server/discover is absent
    // because the era was given to connect().
    EXPECT_EQ(mcpsession::calledMethods(*server), (QStringList{"initialize", "notifications/initialized"}));
    // With no discovery before it, initialize gets the first id.
    EXPECT_EQ(*server->calls()[0].id, 1);
    const FakeMcpServer::Call notice = server->calls()[1];
    EXPECT_EQ(notice.http.header("mcp-session-id"), "session-42");
    EXPECT_EQ(notice.http.header("mcp-protocol-version"), "2025-11-25");
}

// Closing ends the session but not the knowledge of the era, so the next request can go straight
// to initialize.
TEST_F(MCPSession, ClosingALegacySessionSendsDeleteAndTheNextRequestOpensAgain)
{
    mcpsession::speakLegacy(*server);
    server->onMethod(QStringLiteral("tools/list"), mcpsession::answersWith({{"tools", WireJson::array()}}));
    // The DELETE is answered with 500 on purpose: close() must still finish without throwing and
    // forget the session.
    server->route("DELETE", FakeMcpServer::mcpPath,
                  [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                      responder->respond(500, "no");
                  });
    auto connection = connect();
    runTask(connection->listTools());
    ASSERT_EQ(server->calls("tools/list")[0].http.header("mcp-session-id"), "session-42");
    // The method header belongs to the newer era and is left out towards a legacy server.
    EXPECT_TRUE(server->calls("tools/list")[0].http.header("mcp-method").isEmpty());

    runTask(connection->close());

    const QList<testsupport::HttpRequest> deletes = server->requests(FakeMcpServer::mcpPath);
    QList<testsupport::HttpRequest> deleteRequests;
    for (const auto& request : deletes) {
        // The path also receives the POST requests, so the list has to be narrowed down by method.
        if (request.method == "DELETE")
            deleteRequests.append(request);
    }
    ASSERT_EQ(deleteRequests.size(), 1);
    EXPECT_EQ(deleteRequests[0].header("mcp-session-id"), "session-42");
    EXPECT_EQ(deleteRequests[0].header("authorization"), mcpsession::bearerToken.toUtf8());
    EXPECT_FALSE(connection->description());
    EXPECT_FALSE(connection->isLegacySessionOpen());
    EXPECT_EQ(connection->connectionInfo()->era, MCPConnectionInfo::Era::legacy);

    // Reopens by itself. In total that makes two initialize calls, but still one discovery, since
    // the legacy era was remembered.
    runTask(connection->listTools());
    EXPECT_EQ(server->calls("initialize").size(), 2);
    EXPECT_EQ(server->calls("server/discover").size(), 1);
}

// Without a session id there is nothing a DELETE could name, so close() sends nothing and the
// session stays usable.
TEST_F(MCPSession, ALegacySessionWithoutIdStaysOpenOnClose)
{
    mcpsession::speakLegacy(*server, QByteArray());
    auto connection = connect();
    runTask(connection->open());
    // Counted over all paths just before closing, so that a request of whatever kind sent by
    // close() would show.
    const qsizetype requestsBefore = server->requests().size();

    runTask(connection->close());

    EXPECT_EQ(server->requests().size(), requestsBefore);
    EXPECT_TRUE(connection->description());
    EXPECT_TRUE(connection->isLegacySessionOpen());
}

// Each address breaks the rule in its own way: http and ftp have the wrong scheme, and the last
// one is https but names no host.
TEST_F(MCPSession, APlainHttpAddressIsRefusedBeforeTheCredentialsAreRead)
{
    for (const char* address : {"http://127.0.0.1:9/mcp", "ftp://127.0.0.1/mcp", "https:///mcp"}) {
        SCOPED_TRACE(address);
        MCPConnection connection(QUrl(QString::fromLatin1(address)), credentials, client);
        const std::optional<MCPError> failure = openingFailure(connection);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), MCPError::Kind::invalidURL);
    }
    // Checked once after the loop, so it covers all three attempts: the address is judged before
    // the credentials are asked for headers.
    EXPECT_EQ(credentials->headerReads, 0);
}

// Of two open legacy connections only the one marked with closeWhenReleased() sends a DELETE when
// it is let go; plain release is silent.
TEST_F(MCPSession, AConnectionLetGoAfterItWasReplacedEndsItsSession)
{
    mcpsession::speakLegacy(*server);
    QEventLoop deleted;
    server->route("DELETE", FakeMcpServer::mcpPath,
                  [&deleted](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                      responder->respond(200, {});
                      deleted.quit();
                  });
    auto kept = connect();
    runTask(kept->open());
    auto replaced = connect();
    runTask(replaced->open());

    kept.reset();
    // Has to come before reset(), which gives up the test's hold on the connection.
    replaced->closeWhenReleased();
    replaced.reset();
    // If no DELETE comes, the timer ends the loop and the count below fails, instead of the test
    // hanging.
    QTimer::singleShot(testsupport::hangLimit, &deleted, &QEventLoop::quit);
    deleted.exec();

    int deleteCount = 0;
    for (const auto& request : server->requests(FakeMcpServer::mcpPath))
        deleteCount += request.method == "DELETE" ? 1 : 0;
    EXPECT_EQ(deleteCount, 1);
}

// Cancelling has two effects: the caller gets CancelledError, and the server is told which request
// to drop.
TEST_F(MCPSession, CancellingAStreamingCallEndsItAndTellsALegacyServer)
{
    mcpsession::speakLegacy(*server);
    server->onMethod(QStringLiteral("tools/call"),
                     [](const FakeMcpServer::Call&, std::shared_ptr<testsupport::HttpResponder> responder) {
                         FakeMcpServer::answerEvents(responder, {FakeMcpServer::sseEvent(QByteArray())}, {}, true);
                     });
    auto connection = connect();
    runTask(connection->open());
    const duzudevi::CancellationToken cancellation;
    // Cancels once the server has received the call, so the request is under way by then. The
    // lambda's copy of the token acts on the same cancellation as the one passed to callTool().
    QObject::connect(server.get(), &testsupport::LoopbackHttpServer::requestReceived, server.get(),
                     [cancellation](const testsupport::HttpRequest& request) {
                         if (request.body.contains("tools/call"))
                             cancellation.cancel();
                     });

    EXPECT_THROW(runTask(connection->callTool("slow", duzudevi::JSONValue::object({}), {}, true, {}, {}, cancellation)),
                 duzudevi::CancelledError);

    // The notice may reach the server after callTool() has already thrown, so it is waited for.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !server->calls("notifications/cancelled").isEmpty(); },
                                testsupport::hangLimitInMilliseconds));
    const FakeMcpServer::Call notice = server->calls("notifications/cancelled")[0];
    // The notice names the id of the cancelled call, which is how the server can match the two.
    EXPECT_EQ(notice.params["requestId"], *server->calls("tools/call")[0].id);
    EXPECT_EQ(notice.http.header("mcp-session-id"), "session-42");
}
