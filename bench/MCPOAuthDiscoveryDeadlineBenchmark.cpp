// Discovery against a server that accepts connections and never answers:
// every candidate waits out its deadline, so the whole run is bounded by
// the number of candidates times the deadline; cancelled, it ends at once.

#include "Foundation/CancellationToken.h"
#include "Foundation/HttpClient.h"
#include "MCP/OAuth/MCPOAuthDiscover.h"
#include "MCP/OAuth/MCPOAuthError.h"
#include "MCP/OAuth/MCPOAuthSettings.h"

#include "RunTask.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>

namespace {

// Takes every connection and keeps it open without a byte in answer, so
// even the TLS handshake never completes.
class SilentServer {
public:
    SilentServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(&m_server);
                ++m_connections;
            }
        });
    }

    QUrl serverURL() const { return QUrl(QStringLiteral("https://127.0.0.1:%1/mcp").arg(m_server.serverPort())); }
    QTcpServer& listener() { return m_server; }
    int connections() const { return m_connections; }

private:
    QTcpServer m_server;
    int m_connections = 0;
};

// Without a protected-resource document the server's origin is the issuer:
// two resource candidates, then two server candidates.
constexpr int candidates = 4;

void setRequestTimeout(std::chrono::milliseconds timeout)
{
    duzudevi::MCPOAuthSettings settings = duzudevi::MCPOAuth::settings();
    settings.requestTimeout = timeout;
    duzudevi::MCPOAuth::setSettings(settings);
}

void BM_DiscoveryWaitsOutEachDeadline(benchmark::State& state)
{
    const std::chrono::milliseconds deadline(state.range(0));
    setRequestTimeout(deadline);
    SilentServer silent;
    for (auto _ : state) {
        // A fresh connection pool each time, as a first sign-in would meet it.
        duzudevi::HttpClient client;
        try {
            testsupport::runTask(duzudevi::MCPOAuth::discover(silent.serverURL(), std::nullopt, &client));
            state.SkipWithError("discovery succeeded against a silent server");
        } catch (const duzudevi::MCPOAuthError& error) {
            benchmark::DoNotOptimize(error.kind());
        }
    }
    state.counters["bound_ms"] = double(candidates * deadline.count());
    state.counters["connections"] = benchmark::Counter(silent.connections(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DiscoveryWaitsOutEachDeadline)->Arg(25)->Arg(100)->Arg(250)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// From the cancel, made once the first request reached the server, to the
// end of the discovery, under the production deadline of a minute.
void BM_CancelledDiscoveryEndsAtOnce(benchmark::State& state)
{
    setRequestTimeout(std::chrono::minutes(1));
    SilentServer silent;
    for (auto _ : state) {
        duzudevi::HttpClient client;
        const duzudevi::CancellationToken cancellation;
        std::chrono::steady_clock::time_point cancelledAt;
        const QMetaObject::Connection cancelOnArrival =
            QObject::connect(&silent.listener(), &QTcpServer::newConnection, [&] {
                cancelledAt = std::chrono::steady_clock::now();
                cancellation.cancel();
            });
        try {
            testsupport::runTask(duzudevi::MCPOAuth::discover(silent.serverURL(), std::nullopt, &client, cancellation));
            state.SkipWithError("discovery succeeded against a silent server");
        } catch (const duzudevi::CancelledError&) {
        }
        const auto ended = std::chrono::steady_clock::now();
        QObject::disconnect(cancelOnArrival);
        state.SetIterationTime(std::chrono::duration<double>(ended - cancelledAt).count());
    }
}
BENCHMARK(BM_CancelledDiscoveryEndsAtOnce)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(50);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
