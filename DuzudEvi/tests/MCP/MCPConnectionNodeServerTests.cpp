/*
 * Runs MCPConnection against real MCP servers started through NodeMcpServer, to check session
 * handling, progress, questions and app pages beyond what scripted answers can show. Each test
 * skips itself when its server package is unavailable. Otherwise the server starts first, its
 * certificate is trusted for the length of the test, and the connection is built on its URL. Every
 * operation is a coroutine that runTask drives to its end, so the checks after it see finished
 * results.
 */
#include "Foundation/HttpClient.h"
#include "MCP/MCPApps.h"
#include "MCP/MCPConnection.h"
#include "MCP/MCPContent.h"
#include "MCP/MCPElicitation.h"
#include "MCP/MCPElicitationResponse.h"
#include "MCP/StaticMCPCredentials.h"
#include "NodeMcpServer.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"

#include <gtest/gtest.h>

using duzudevi::JSONValue;
using duzudevi::MCPConnection;
using duzudevi::MCPConnectionInfo;
using duzudevi::MCPElicitation;
using duzudevi::MCPElicitationResponse;
using testsupport::NodeMcpServer;
using testsupport::runTask;

namespace {

// The reference server that streams progress and asks questions, as a
// legacy-era server with sessions.
class MCPAgainstEverythingServer : public ::testing::Test {
protected:
    // A skip here returns early and keeps the test body from running, so no test meets the null
    // server and connection. The server has to start first, because both its certificate and its
    // URL are read from the running instance.
    void SetUp() override
    {
        const QString unavailable = NodeMcpServer::unavailableReason(NodeMcpServer::Package::everything);
        if (!unavailable.isEmpty())
            GTEST_SKIP() << unavailable.toStdString();
        server = NodeMcpServer::start(NodeMcpServer::Package::everything);
        trust.emplace(server->certificate());
        duzudevi::MCPHeaderFields signing;
        signing[QStringLiteral("X-Api-Key")] = QStringLiteral("k-123");
        connection = std::make_unique<MCPConnection>(
            server->url(), std::make_shared<duzudevi::StaticMCPCredentials>(signing), client);
    }

    // Joins the text pieces in order without a separator and passes over content of other kinds.
    QString textOf(const duzudevi::MCPToolResult& result) const
    {
        QString text;
        for (const duzudevi::MCPContent& content : result.content) {
            if (const auto* piece = std::get_if<duzudevi::MCPContent::Text>(&content.value))
                text += piece->text;
        }
        return text;
    }

    // Members are destroyed from the bottom up: the connection goes before the client it was built
    // with, and the server goes last.
    std::unique_ptr<NodeMcpServer> server;
    std::optional<testsupport::ScopedCertificateTrust> trust;
    duzudevi::HttpClient client;
    std::unique_ptr<MCPConnection> connection;
};

// A POST the server can only take within the session it names.
QCoro::Task<int> statusOfListingIn(duzudevi::HttpClient* client, QUrl url, QString sessionID)
{
    // The URL and session ID are taken by value, so they live in the coroutine frame across the
    // co_await. The client is only a pointer and must outlive the task.
    duzudevi::HttpRequest request;
    request.url = url;
    request.method = QByteArrayLiteral("POST");
    request.setHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
    request.setHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json, text/event-stream"));
    // The request is built by hand beside MCPConnection, so every protocol header has to be set
    // here. In return it leaves the connection's state alone, and the status tells only what the
    // server makes of the session.
    request.setHeader(QByteArrayLiteral("MCP-Protocol-Version"), QByteArrayLiteral("2025-11-25"));
    request.setHeader(QByteArrayLiteral("Mcp-Session-Id"), sessionID.toUtf8());
    request.body = QByteArrayLiteral(R"({"jsonrpc":"2.0","id":99,"method":"tools/list","params":{}})");
    const duzudevi::HttpResponse response = co_await client->send(request);
    co_return response.status;
}

} // namespace

TEST_F(MCPAgainstEverythingServer, SettlesOnTheLegacyEraAndCallsToolsInItsSession)
{
    const duzudevi::MCPToolsListing listing = runTask(connection->listTools());
    // Nothing called open() before the listing, so the listing itself has to settle the era and
    // obtain the session.
    ASSERT_TRUE(connection->connectionInfo());
    EXPECT_EQ(connection->connectionInfo()->era, MCPConnectionInfo::Era::legacy);
    ASSERT_TRUE(connection->legacySessionID());
    EXPECT_FALSE(listing.tools.empty());

    const duzudevi::MCPToolResult echoed =
        runTask(connection->callTool("echo", JSONValue::object({{"message", "über"}}), {}, true, {}, {}));

    EXPECT_FALSE(echoed.isError);
    EXPECT_TRUE(textOf(echoed).contains(QStringLiteral("über"))) << textOf(echoed).toStdString();
    // The server took the call within the session it handed out: a made-up one is refused.
    EXPECT_EQ(runTask(statusOfListingIn(&client, server->url(), *connection->legacySessionID())), 200);
    // Without this counter-check, the 200 above could also come from a server that ignores session
    // IDs.
    EXPECT_NE(runTask(statusOfListingIn(&client, server->url(), QStringLiteral("not-a-session"))), 200);
}

TEST_F(MCPAgainstEverythingServer, ALongOperationReportsItsProgress)
{
    QStringList reported;
    MCPConnection::ProgressHandler onProgress = [&reported](const QString& text) { reported.append(text); };

    const duzudevi::MCPToolResult result = runTask(connection->callTool(
        "trigger-long-running-operation", JSONValue::object({{"duration", 0.3}, {"steps", 3}}), {}, false, {},
        onProgress));

    EXPECT_FALSE(result.isError);
    // Three steps give 1/3, 2/3 and 3/3 of the total, rounded to whole percents: 33.3 becomes 33
    // and 66.7 becomes 67.
    EXPECT_EQ(reported, (QStringList{"33%", "67%", "100%"}));
}

TEST_F(MCPAgainstEverythingServer, AFormQuestionInTheStreamReachesTheHandlerAndUnansweredIsCancelled)
{
    std::vector<MCPElicitation> asked;
    // The list is captured by reference and so must outlive the call. It does, since runTask
    // returns only once the call has finished.
    duzudevi::MCPElicitationHandler decline = [&asked](MCPElicitation question) -> QCoro::Task<MCPElicitationResponse> {
        asked.push_back(question);
        co_return MCPElicitationResponse{MCPElicitationResponse::Action::decline, std::nullopt};
    };

    const duzudevi::MCPToolResult declined =
        runTask(connection->callTool("trigger-elicitation-request", JSONValue::object({}), {}, false, decline, {}));

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<MCPElicitation::Form>(asked[0].value));
    // The tool writes the action it received into its text, so this shows that the answer
    // travelled back to the server and not just that the handler ran.
    EXPECT_TRUE(textOf(declined).contains(QStringLiteral("\"decline\""))) << textOf(declined).toStdString();

    // With an empty handler there is nobody to ask, yet the server still gets an answer, so the
    // tool call finishes instead of waiting.
    const duzudevi::MCPToolResult unanswered =
        runTask(connection->callTool("trigger-elicitation-request", JSONValue::object({}), {}, false, {}, {}));

    EXPECT_TRUE(textOf(unanswered).contains(QStringLiteral("\"cancel\""))) << textOf(unanswered).toStdString();
}

TEST_F(MCPAgainstEverythingServer, ClosingEndsTheSessionAtTheServer)
{
    runTask(connection->open());
    // Copied out now, because the ID is needed after close() to ask the server about the old
    // session.
    const QString sessionID = *connection->legacySessionID();
    // The session must be known to work first, or the refusal after closing would prove nothing.
    ASSERT_EQ(runTask(statusOfListingIn(&client, server->url(), sessionID)), 200);

    runTask(connection->close());

    EXPECT_FALSE(connection->description());
    EXPECT_NE(runTask(statusOfListingIn(&client, server->url(), sessionID)), 200);
    // The next request opens a new session.
    runTask(connection->listTools());
    EXPECT_NE(connection->legacySessionID(), sessionID);
}

TEST(MCPAgainstAppServer, AToolsPageIsReadIntoAPageWithItsPolicy)
{
    const QString unavailable = NodeMcpServer::unavailableReason(NodeMcpServer::Package::basicVanillaJs);
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    // This test needs another server package than the fixture starts, so it sets up its own
    // server, trust and client, in the same order.
    auto server = NodeMcpServer::start(NodeMcpServer::Package::basicVanillaJs);
    testsupport::ScopedCertificateTrust trust(server->certificate());
    duzudevi::HttpClient client;
    MCPConnection connection(server->url(), std::make_shared<duzudevi::StaticMCPCredentials>(duzudevi::MCPHeaderFields()),
                             client);

    const duzudevi::MCPToolsListing listing = runTask(connection.listTools());
    const auto tool = std::find_if(listing.tools.begin(), listing.tools.end(),
                                   [](const duzudevi::CatalogTool& candidate) { return candidate.name == "get-time"; });
    // Both assertions guard later dereferences: the iterator must not be the end, and the optional
    // resource URI must hold a value before it is used for reading.
    ASSERT_NE(tool, listing.tools.end());
    ASSERT_EQ(tool->uiResourceURI, QStringLiteral("ui://get-time/mcp-app.html"));

    // The raw JSON result is kept, because MCPApps::page does the reading itself and needs the
    // same URI that was asked for.
    const JSONValue read = runTask(connection.readResourceResult(*tool->uiResourceURI, {}));
    const std::optional<duzudevi::MCPApps::Page> page = duzudevi::MCPApps::page(read, *tool->uiResourceURI);

    ASSERT_TRUE(page);
    EXPECT_TRUE(page->html.startsWith(QStringLiteral("<!doctype"), Qt::CaseInsensitive));
    // In a content security policy, default-src 'none' blocks every kind of fetch that no later
    // directive allows, so the page starts from nothing permitted.
    EXPECT_TRUE(page->contentSecurityPolicy().startsWith(QStringLiteral("default-src 'none'; ")));
}
