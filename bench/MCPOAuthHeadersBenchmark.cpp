// The headers of one signed request of an OAuth integration, taken from the
// token refresher's memory copy of the kept tokens, beside reading the
// tokens from the Secret Service for the request, as a new refresher does.
// Both in the same run; the "ratio" counter is the Secret Service's time
// over the memory copy's. Needs a Secret Service: run it through
// DuzudEvi/tests/keychain-integration.sh, which starts a private one.

#include "RunTask.h"

#include "Foundation/HttpClient.h"
#include "Integrations/IntegrationSecretStore.h"
#include "MCP/OAuth/MCPOAuthCredentials.h"
#include "MCP/OAuth/MCPOAuthKeychain.h"
#include "MCP/OAuth/MCPTokenRefresher.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QUuid>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

duzudevi::OAuthTokens keptTokens()
{
    duzudevi::OAuthTokens tokens;
    tokens.accessToken = QStringLiteral("access-").append(QString(600, u'x'));
    tokens.refreshToken = QStringLiteral("refresh-").append(QString(200, u'y'));
    tokens.scopes = {QStringLiteral("read"), QStringLiteral("write")};
    tokens.issuer = QStringLiteral("https://auth.example.com");
    tokens.clientID = QStringLiteral("tarnwick");
    tokens.tokenEndpointAuthMethod = QStringLiteral("none");
    tokens.tokenEndpoint = QUrl(QStringLiteral("https://auth.example.com/token"));
    tokens.resource = QStringLiteral("https://mcp.example.com/mcp");
    return tokens;
}

// Seconds per call of headers() over the given credentials.
double secondsPerCall(duzudevi::MCPOAuthCredentials& credentials, int calls)
{
    const Clock::time_point start = Clock::now();
    for (int call = 0; call < calls; ++call)
        benchmark::DoNotOptimize(testsupport::runTask(credentials.headers()));
    return std::chrono::duration<double>(Clock::now() - start).count() / calls;
}

void BM_SignedRequestHeaders(benchmark::State& state)
{
    const QString integrationID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    duzudevi::HttpClient session;
    duzudevi::MCPTokenRefresher kept;
    if (!kept.keep(integrationID, keptTokens())) {
        state.SkipWithError("No Secret Service: run this through DuzudEvi/tests/keychain-integration.sh.");
        return;
    }
    duzudevi::MCPOAuthCredentials fromMemory(integrationID, &kept, &session);
    double memory = 0;
    double keychain = 0;
    for (auto _ : state) {
        memory = secondsPerCall(fromMemory, 1000);
        const Clock::time_point start = Clock::now();
        constexpr int fresh = 100;
        for (int call = 0; call < fresh; ++call) {
            duzudevi::MCPTokenRefresher refresher;
            duzudevi::MCPOAuthCredentials fromKeychain(integrationID, &refresher, &session);
            benchmark::DoNotOptimize(testsupport::runTask(fromKeychain.headers()));
        }
        keychain = std::chrono::duration<double>(Clock::now() - start).count() / fresh;
    }
    state.counters["memory_us"] = memory * 1e6;
    state.counters["secret_service_us"] = keychain * 1e6;
    state.counters["ratio"] = memory > 0 ? keychain / memory : 0;
    duzudevi::MCPOAuth::storeTokens(std::nullopt, duzudevi::IntegrationSecretStore::oauthAccount(integrationID));
}
BENCHMARK(BM_SignedRequestHeaders)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
