// One tool call's round trip through an open MCP session against the
// reference server from npm (legacy era, answers streamed as server-sent
// events, TLS on loopback), beside the anchor: the same tools/call message
// in the same session as one plain HttpClient POST, which is the server's
// own time plus the HTTP client's. The goal: the connection adds less than
// 2 ms to the anchor's median.

#include "NodeMcpServer.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"

#include "Foundation/HttpClient.h"
#include "MCP/MCPConnection.h"
#include "MCP/StaticMCPCredentials.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>
#include <optional>

namespace {

using duzudevi::JSONValue;

struct OpenSession {
    OpenSession()
        : server(testsupport::NodeMcpServer::start(testsupport::NodeMcpServer::Package::everything))
        , trust(server->certificate())
        , connection(server->url(), std::make_shared<duzudevi::StaticMCPCredentials>(duzudevi::MCPHeaderFields()),
                     client)
    {
        testsupport::runTask(connection.open());
    }

    std::unique_ptr<testsupport::NodeMcpServer> server;
    testsupport::ScopedCertificateTrust trust;
    duzudevi::HttpClient client;
    duzudevi::MCPConnection connection;
};

// Made on first use, and ended in main while the application still runs.
std::unique_ptr<OpenSession>& openSessionSlot()
{
    static std::unique_ptr<OpenSession> slot;
    return slot;
}

OpenSession& openSession()
{
    std::unique_ptr<OpenSession>& slot = openSessionSlot();
    if (!slot)
        slot = std::make_unique<OpenSession>();
    return *slot;
}

void BM_ToolCallThroughTheConnection(benchmark::State& state)
{
    OpenSession& session = openSession();
    const JSONValue arguments = JSONValue::object({{"message", "ping"}});
    for (auto _ : state) {
        const duzudevi::MCPToolResult result =
            testsupport::runTask(session.connection.callTool("echo", arguments, {}, true, {}, {}));
        if (result.isError || result.content.empty())
            state.SkipWithError("the echo tool did not answer");
    }
}
BENCHMARK(BM_ToolCallThroughTheConnection)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

void BM_AnchorPlainPostInTheSession(benchmark::State& state)
{
    OpenSession& session = openSession();
    duzudevi::HttpRequest request;
    request.url = session.server->url();
    request.method = QByteArrayLiteral("POST");
    request.setHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
    request.setHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json, text/event-stream"));
    request.setHeader(QByteArrayLiteral("MCP-Protocol-Version"),
                      session.connection.connectionInfo()->protocolVersion.toUtf8());
    request.setHeader(QByteArrayLiteral("Mcp-Session-Id"), session.connection.legacySessionID()->toUtf8());
    request.body = QByteArrayLiteral(
        R"({"id":1000,"jsonrpc":"2.0","method":"tools/call","params":{"arguments":{"message":"ping"},"name":"echo"}})");
    for (auto _ : state) {
        const duzudevi::HttpResponse response = testsupport::runTask(session.client.send(request));
        if (!response.isSuccess())
            state.SkipWithError("the plain POST was refused");
    }
}
BENCHMARK(BM_AnchorPlainPostInTheSession)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    openSessionSlot().reset();
    benchmark::Shutdown();
    return 0;
}
