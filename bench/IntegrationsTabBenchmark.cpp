// The Integrations tab listing 100 MCP servers, shown at a sidebar's size.
// One server's state changes (ready, then unreachable, in turns), as the
// model publishes after a call; timed from the model's change to the end of
// the tab's synchronous repaint: the rows kept by id, only the changed
// one's texts set again.

#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Integrations/IntegrationStore.h"
#include "Screens/Integrations/IntegrationsTabView.h"

#include "WidgetBenchmark.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int serverCount = 100;

QString serverID(int index)
{
    return QStringLiteral("server-%1").arg(index, 3, 10, QChar(u'0'));
}

class HundredServers {
public:
    HundredServers()
    {
        for (int index = 0; index < serverCount; ++index) {
            duzudevi::Integration server;
            server.id = serverID(index);
            server.slug = QStringLiteral("server_%1").arg(index);
            server.name = QStringLiteral("Server %1").arg(index);
            server.kind = duzudevi::IntegrationKind::mcp(
                {QUrl(QStringLiteral("https://server%1.example/mcp").arg(index)), duzudevi::MCPAuth::none()});
            store.add(server, std::nullopt, std::nullopt);
        }
        vosk::IntegrationsModelServices services;
        services.store = &store;
        services.capture = [](vosk::AnalyticsEvent, QVariantMap) {};
        services.deviceAccess.current = [](duzudevi::DeviceIntegrationKind) { return vosk::DeviceAccess::denied; };
        model = std::make_unique<vosk::IntegrationsModel>(services);
    }

    QTemporaryDir root;
    duzudevi::IntegrationStore store{vosk::AppIntegrationStore::setupIn(root.filePath(QStringLiteral("ZRIntegrations")))};
    std::unique_ptr<vosk::IntegrationsModel> model;
};

void redrawTabAfterAStateChange(benchmark::State& state)
{
    HundredServers filled;
    vosk::IntegrationsTabView tab(*filled.model, {});
    tab.resize(380, 900);
    tab.show();
    QApplication::processEvents();
    if (tab.integrationRow(serverID(serverCount - 1)) == nullptr)
        state.SkipWithError("the tab does not list the servers");
    const QString changed = serverID(serverCount / 2);
    bool unreachable = false;
    for (auto _ : state) {
        unreachable = !unreachable;
        filled.model->setState(unreachable ? duzudevi::IntegrationState::unreachable(QStringLiteral("Down"))
                                           : duzudevi::IntegrationState::ready(),
                               changed);
        tab.repaint();
    }
    if (tab.state().mcpServers.size() != serverCount)
        state.SkipWithError("the tab lost servers");
}
BENCHMARK(redrawTabAfterAStateChange)->Iterations(200)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

TARNWICK_WIDGET_BENCHMARK_MAIN()
