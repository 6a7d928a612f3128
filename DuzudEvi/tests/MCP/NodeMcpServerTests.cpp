/*
 * Starts two MCP server packages in turn, sends each an initialize request over https and checks
 * its answer, then checks that the process is gone once the owning object is destroyed.
 * initializeAnswer() copes with both reply forms, an event stream or a plain JSON body. The pid is
 * saved outside the server's scope because it is needed after the server object has gone.
 */
#include "Foundation/HttpClient.h"
#include "Foundation/HttpError.h"
#include "MCP/MCPHTTPRequest.h"
#include "MCP/SSEParser.h"

#include "NodeMcpServer.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>

using namespace duzudevi;
using testsupport::NodeMcpServer;
using testsupport::runTask;

namespace {

const QByteArray initializeMessage = R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{)"
                                     R"("protocolVersion":"2025-06-18","capabilities":{},)"
                                     R"("clientInfo":{"name":"tarnwick-tests","version":"1"}}})";

// The JSON-RPC answer to the initialize request, read from its event stream
// or its JSON body.
QCoro::Task<nlohmann::json> initializeAnswer(QUrl url, HttpClient* client)
{
    // The coroutine holds its own copy of the URL across suspensions, but only a pointer to the
    // client, which must outlive the task.
    HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.body = initializeMessage;
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Accept", "application/json, text/event-stream");
    const MCPHTTPRequest exchange = MCPHTTPRequest::start(request, *client, MCPTimeouts{}, MCPRedirects::https);
    SSEParser parser;
    QByteArray body;
    bool isEventStream = false;
    for (;;) {
        std::optional<MCPHTTPEvent> event = co_await exchange.events.next();
        if (!event)
            break;
        // The response event has to come before the data, since its content type decides whether
        // the chunks go to the SSE parser or are joined into one body.
        if (event->kind == MCPHTTPEvent::Kind::response) {
            isEventStream = event->headers["content-type"].startsWith(QLatin1String("text/event-stream"));
            continue;
        }
        if (!isEventStream) {
            body += event->data;
            continue;
        }
        // One chunk can complete no event or several. Events without data hold no JSON to parse,
        // so the first one with data is taken as the answer.
        for (const SSEParser::Event& parsed : parser.feed(event->data)) {
            if (parsed.data.isEmpty())
                continue;
            // A server may keep its event stream open after answering, so the exchange is
            // cancelled here instead of being read to its end.
            exchange.cancel();
            co_return nlohmann::json::parse(parsed.data.toStdString());
        }
    }
    // With exceptions turned off, an empty or malformed body gives nlohmann's discarded value
    // here.
    co_return nlohmann::json::parse(body.toStdString(), nullptr, false);
}

bool processIsRunning(qint64 pid)
{
    // Signal 0 delivers nothing and only tests whether the pid can be signalled. A process that
    // has exited but has not been reaped still counts as running.
    return ::kill(pid_t(pid), 0) == 0;
}

} // namespace

TEST(NodeMcpServer, EachPinnedServerAnswersOverTlsOnLoopbackAndStopsByItsPid)
{
    struct Case {
        NodeMcpServer::Package package;
        std::string serverName;
    };
    const std::vector<Case> cases = {
        {NodeMcpServer::Package::everything, "mcp-servers/everything"},
        {NodeMcpServer::Package::basicVanillaJs, "Basic MCP App Server (Vanilla JS)"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.serverName);
        // A skip returns from the whole test, so a package that can't run also ends the cases
        // after it.
        const QString reason = NodeMcpServer::unavailableReason(test.package);
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        qint64 pid = 0;
        {
            const std::unique_ptr<NodeMcpServer> server = NodeMcpServer::start(test.package);
            const testsupport::ScopedCertificateTrust trust(server->certificate());
            HttpClient client;
            pid = server->pid();
            QUrl plain = server->url();
            plain.setScheme(QStringLiteral("http"));
            HttpRequest plainRequest;
            plainRequest.url = plain;

            const nlohmann::json answer = runTask(initializeAnswer(server->url(), &client));

            EXPECT_EQ(server->url().host(), "127.0.0.1");
            EXPECT_EQ(answer["id"], 1) << answer.dump();
            EXPECT_EQ(answer["result"]["serverInfo"]["name"], test.serverName) << answer.dump();
            EXPECT_TRUE(answer["result"]["protocolVersion"].is_string());
            // It speaks TLS only.
            EXPECT_THROW(runTask(client.send(plainRequest)), HttpError);
            // Seeing the pid alive first gives meaning to the check after the scope, where the
            // same pid must be gone.
            EXPECT_TRUE(processIsRunning(pid));
        }
        EXPECT_FALSE(processIsRunning(pid));
    }
}
