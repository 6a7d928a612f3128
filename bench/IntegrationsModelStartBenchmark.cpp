// How the integrations model starts with 20 OAuth integrations whose tokens
// live in the Secret Service: the GUI thread's time until the model is made
// and shows the store's list (`shown_ms`), against the time until the
// keychain reads behind it have ended and the sign-in states are set
// (`read_ms`). The reads run off the GUI thread, so the first figure must
// not grow with them. Run it under DuzudEvi/tests/keychain-integration.sh,
// which starts a private gnome-keyring-daemon (see bench/README.md).

#include "Core/Integrations/Model/IntegrationsModel.h"

#include "Integrations/IntegrationSecretStore.h"
#include "Integrations/IntegrationStore.h"
#include "MCP/OAuth/MCPOAuthKeychain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>

namespace {

using namespace duzudevi;
using Clock = std::chrono::steady_clock;

constexpr int integrationCount = 20;

OAuthTokens tokensFor(int index)
{
    OAuthTokens tokens;
    tokens.accessToken = QStringLiteral("access-%1").arg(index);
    tokens.refreshToken = QStringLiteral("refresh-%1").arg(index);
    tokens.issuer = QStringLiteral("https://auth.example.com");
    tokens.clientID = QStringLiteral("client");
    tokens.tokenEndpointAuthMethod = QStringLiteral("none");
    tokens.tokenEndpoint = QUrl(QStringLiteral("https://auth.example.com/token"));
    tokens.resource = QStringLiteral("https://mcp.example.com/%1").arg(index);
    return tokens;
}

// Twenty signed-in servers; every second one's tokens are kept, so half the
// reads find an item and half find none.
struct SignedInStore {
    QTemporaryDir root;
    IntegrationStore store{IntegrationStoreSetup{root.filePath(QStringLiteral("ZRIntegrations")),
                                                 [](const QString&) { return std::optional<QString>(); }, {}}};
    bool keychainTookTokens = true;

    SignedInStore()
    {
        for (int index = 0; index < integrationCount; ++index) {
            Integration made;
            made.id = QStringLiteral("6F1C2B3A-0000-4000-8000-%1").arg(index, 12, 10, QLatin1Char('0'));
            made.slug = QStringLiteral("service_%1").arg(index);
            made.name = QStringLiteral("Service %1").arg(index);
            made.kind = IntegrationKind::mcp({QUrl(QStringLiteral("https://mcp.example.com/%1").arg(index)),
                                              MCPAuth::oauth({QStringLiteral("https://auth.example.com"), {},
                                                              std::nullopt, std::nullopt})});
            store.add(made, std::nullopt, std::nullopt);
            const QString account = IntegrationSecretStore::oauthAccount(made.id);
            keychainTookTokens &= MCPOAuth::storeTokens(index % 2 == 0 ? std::optional(tokensFor(index)) : std::nullopt,
                                                        account);
        }
    }

    ~SignedInStore()
    {
        for (const Integration& integration : store.integrationsOn(std::nullopt))
            MCPOAuth::storeTokens(std::nullopt, IntegrationSecretStore::oauthAccount(integration.id));
    }
};

void modelStartWithTwentyOAuthIntegrations(benchmark::State& state)
{
    SignedInStore filled;
    if (!filled.keychainTookTokens) {
        state.SkipWithError("no Secret Service: run under DuzudEvi/tests/keychain-integration.sh");
        return;
    }
    double shownMs = 0;
    double readMs = 0;
    for (auto _ : state) {
        vosk::IntegrationsModelServices services;
        services.store = &filled.store;
        services.capture = [](vosk::AnalyticsEvent, QVariantMap) {};
        services.deviceAccess.current = [](DeviceIntegrationKind) { return vosk::DeviceAccess::denied; };
        const Clock::time_point start = Clock::now();
        vosk::IntegrationsModel model(services);
        const Clock::time_point shown = Clock::now();
        if (model.integrations().size() != integrationCount)
            state.SkipWithError("the list is not shown");
        if (!model.hasReadSignIns()) {
            QEventLoop waiting;
            QObject::connect(&model, &vosk::IntegrationsModel::signInsRead, &waiting, &QEventLoop::quit);
            QTimer::singleShot(std::chrono::seconds(30), &waiting, &QEventLoop::quit);
            waiting.exec();
        }
        if (!model.hasReadSignIns())
            state.SkipWithError("the reads did not end");
        const Clock::time_point read = Clock::now();
        if (model.states().size() != integrationCount / 2)
            state.SkipWithError("the states do not match the kept tokens");
        shownMs += std::chrono::duration<double, std::milli>(shown - start).count();
        readMs += std::chrono::duration<double, std::milli>(read - start).count();
    }
    state.counters["shown_ms"] = benchmark::Counter(shownMs, benchmark::Counter::kAvgIterations);
    state.counters["read_ms"] = benchmark::Counter(readMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(modelStartWithTwentyOAuthIntegrations)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
