// Ten calls of one streaming tool of one MCP server at once, through the
// integration tools' MCP call over the app's integration services, beside
// one such call alone in the same run. The reference server from npm streams
// progress for the tool's whole second. The goal: the ten finish in about
// the time of one (the "ratio" counter near 1), since the calls of one
// connection interleave rather than queue. Six at once show the HTTP/1.1
// client's own limit of six connections to one host.

#include "NodeMcpServer.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"
#include "TemporaryFolder.h"

#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Core/Integrations/Calls/MCPToolCall.h"
#include "Integrations/IntegrationStore.h"
#include "IntegrationConnections/MCPConnections.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using duzudevi::JSONValue;
using vosk::PackToolOutcome;
using Clock = std::chrono::steady_clock;

struct ConnectedServer {
    ConnectedServer()
        : server(testsupport::NodeMcpServer::start(testsupport::NodeMcpServer::Package::everything))
        , trust(server->certificate())
        , store(vosk::AppIntegrationStore::setupIn(folder.filePath(QStringLiteral("ZRIntegrations"))))
        , services(std::make_shared<vosk::IntegrationServices>(store))
    {
        duzudevi::Integration integration;
        integration.id = QStringLiteral("id-everything");
        integration.slug = QStringLiteral("everything");
        integration.name = QStringLiteral("Everything");
        integration.kind = duzudevi::IntegrationKind::mcp({server->url(), duzudevi::MCPAuth::none()});
        integration.addedAt = duzudevi::Date::now();
        store.add(integration, std::nullopt, std::nullopt);
        testsupport::runTask(services->connections().refreshCatalog(integration, &store));
        entry = *vosk::IntegrationTools::Entry::make(integration, store);
        for (const duzudevi::CatalogTool& tool : entry.tools)
            if (tool.name == u"trigger-long-running-operation")
                streaming = tool;
    }

    QCoro::Task<PackToolOutcome> call() const
    {
        const JSONValue arguments = JSONValue::object({{"duration", 1}, {"steps", 10}});
        return vosk::IntegrationTools::callMCPTool(entry, streaming, arguments, QStringLiteral("bench"), std::nullopt,
                                                   services, [](QString, std::optional<QString>) {}, {});
    }

    std::unique_ptr<testsupport::NodeMcpServer> server;
    testsupport::ScopedCertificateTrust trust;
    testsupport::TemporaryFolder folder;
    duzudevi::IntegrationStore store;
    std::shared_ptr<vosk::IntegrationServices> services;
    vosk::IntegrationTools::Entry entry;
    duzudevi::CatalogTool streaming;
};

std::unique_ptr<ConnectedServer>& connectedSlot()
{
    static std::unique_ptr<ConnectedServer> slot;
    return slot;
}

ConnectedServer& connected()
{
    std::unique_ptr<ConnectedServer>& slot = connectedSlot();
    if (!slot)
        slot = std::make_unique<ConnectedServer>();
    return *slot;
}

// The tasks start at once; awaiting them in turn waits for the slowest.
QCoro::Task<int> succeededOf(std::vector<QCoro::Task<PackToolOutcome>> calls)
{
    int succeeded = 0;
    for (QCoro::Task<PackToolOutcome>& call : calls) {
        const PackToolOutcome outcome = co_await call;
        succeeded += outcome.success ? 1 : 0;
    }
    co_return succeeded;
}

double secondsForCalls(const ConnectedServer& server, int count)
{
    const Clock::time_point start = Clock::now();
    std::vector<QCoro::Task<PackToolOutcome>> calls;
    for (int index = 0; index < count; ++index)
        calls.push_back(server.call());
    const int succeeded = testsupport::runTask(succeededOf(std::move(calls)));
    if (succeeded != count)
        return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_TenConcurrentStreamingCalls(benchmark::State& state)
{
    ConnectedServer& server = connected();
    double one = 0;
    double six = 0;
    double ten = 0;
    for (auto _ : state) {
        one = secondsForCalls(server, 1);
        six = secondsForCalls(server, 6);
        ten = secondsForCalls(server, 10);
        if (one < 0 || six < 0 || ten < 0)
            state.SkipWithError("a streaming call failed");
    }
    state.counters["one_s"] = one;
    state.counters["six_s"] = six;
    state.counters["ten_s"] = ten;
    state.counters["ratio"] = one > 0 ? ten / one : 0;
}
BENCHMARK(BM_TenConcurrentStreamingCalls)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    connectedSlot().reset();
    benchmark::Shutdown();
    return 0;
}
