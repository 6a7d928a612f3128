/*
 * Drives VoskProxy and VoskAPI::fetchConfigs against a fake backend and a clock moved by hand. A
 * call for credentials joins a running fetch, reuses a young configuration or requests a new one;
 * prepare also installs the free and premium endpoints in AIProviderSettings, where the tests read
 * them back. Endpoints, catalogue and tool round limit are process-wide, so the fixture resets
 * them around each test. The tests that fetch sign in first, because without a session prepare
 * reports signedOut. The last test runs this executable again as a child process to check that it
 * can quit with a fetch queued.
 */
#include "Core/Ads/ChatAds.h"
#include "Core/Rating/ReviewPromptTriggers.h"
#include "Core/RemoteConfigs/VoskAPIConfigs.h"
#include "Core/Backend/VoskAPIError.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Models/VoskProxy.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Configuration/Vidiv.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"
#include "Core/Models/HostedModelsSnapshot.h"
#include "Support/HostedModelsTesting.h"
#include "RunTask.h"
#include "Support/ManualBootClock.h"
#include "Support/VoskBackendFixture.h"

#include <QCoroFuture>
#include <QProcess>

#include <gtest/gtest.h>

namespace vosk {
namespace {

using namespace std::chrono_literals;
using duzudevi::AIProvider;
using testsupport::FakeVoskBackend;
using testing::catalogueOf;
using testing::listing;
using Tier = HostedModelListing::Tier;
using testsupport::runTask;
namespace AIProviderSettings = duzudevi::AIProviderSettings;

const QString configsPath = QStringLiteral("auth/configs");

// The two-argument arg() fills both places in one pass, so a percent sequence inside the key is
// not substituted again. Nothing is escaped for JSON, so the values must hold no quotes or
// backslashes.
QByteArray configsAnswer(const QString& key, const QString& baseURL = QStringLiteral("https://gateway.test/v1"))
{
    return QStringLiteral(R"({"apiKey":"%1","baseUrl":"%2"})").arg(key, baseURL).toUtf8();
}

class VoskProxyTest : public testing::VoskBackendFixture {
protected:
    void SetUp() override
    {
        AIProviderSettings::resetForTesting();
        // One free and two premium listings. The second argument comes back as the model's
        // x-vosk-mode header, so "pro-c" is expected to send "wide".
        HostedModelsSnapshot::replace(
            catalogueOf({listing("free-a", "fast", Tier::free), listing("pro-b", "deep", Tier::premium),
                         listing("pro-c", "wide", Tier::premium)}));
        duzudevi::Vidiv::setMaxToolRounds(std::optional<qint64>());
        // Serves requests for which no enqueued answer is waiting. The failure tests enqueue one
        // error and count on the request after it getting this answer.
        backend.setStandingAnswer("GET", configsPath, FakeVoskBackend::Answer(200, configsAnswer("key-1")));
    }
    void TearDown() override
    {
        AIProviderSettings::resetForTesting();
        // The snapshot outlives the fixture object, so the built-in catalogue has to be put back
        // for tests that run later in this process.
        HostedModelsSnapshot::replace(HostedModelsCatalogue::builtIn());
        duzudevi::Vidiv::setMaxToolRounds(std::optional<qint64>());
    }

    // Counts requests that reached the backend, which is how the tests tell a joined or reused
    // configuration from a new fetch.
    int configsFetches() { return backend.count("GET", configsPath); }

    // Must stay above proxy: members are initialised in declaration order, and the proxy's
    // initialiser calls clock.source().
    testing::ManualBootClock clock;
    std::shared_ptr<VoskProxy> proxy = VoskProxy::make(clock.source());
};

TEST_F(VoskProxyTest, TwoPreparesAtOnceShareOneFetchAndInstallBothTiers)
{
    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    // The delay keeps the first fetch running while the second prepare asks for the same
    // configuration.
    backend.setStandingAnswer("GET", configsPath,
                                       FakeVoskBackend::Answer::delayed(200, configsAnswer("key-1"), 100ms));
    // The proxy is a parameter, not a capture: a coroutine copies its parameters into its frame,
    // while captures stay in the lambda object and would dangle if that went first.
    auto both = [](std::shared_ptr<VoskProxy> proxy) -> QCoro::Task<std::pair<int, int>> {
        QCoro::Task<VoskProxy::Readiness> first = proxy->prepare(false);
        // QCoro tasks start when called, so both prepares are under way before the first co_await.
        // Awaiting the first before creating the second would test reuse instead of joining.
        QCoro::Task<VoskProxy::Readiness> second = proxy->prepare(false);
        const VoskProxy::Readiness a = co_await std::move(first);
        const VoskProxy::Readiness b = co_await std::move(second);
        co_return std::pair{int(a.state), int(b.state)};
    };
    const auto [first, second] = runTask(both(proxy));
    EXPECT_EQ(first, int(VoskProxy::Readiness::State::ready));
    EXPECT_EQ(second, int(VoskProxy::Readiness::State::ready));
    EXPECT_EQ(configsFetches(), 1);

    const QList<testsupport::HttpRequest> sent = backend.requests("GET", configsPath);
    EXPECT_EQ(sent.at(0).query.queryItemValue(QStringLiteral("build_channel")), QStringLiteral("quiverbox"));
    EXPECT_TRUE(sent.at(0).header("authorization").startsWith("Bearer access-"));

    const std::optional<duzudevi::HostedModelEndpoint> free = AIProviderSettings::freeModelsEndpoint();
    const std::optional<duzudevi::HostedModelEndpoint> premium = AIProviderSettings::premiumModelsEndpoint();
    ASSERT_TRUE(free && premium);
    EXPECT_EQ(free->baseURL, QStringLiteral("https://gateway.test/v1"));
    EXPECT_EQ(free->apiKey, QStringLiteral("key-1"));
    // Comparing the whole map also shows that no premium model's header ends up in the free
    // endpoint.
    EXPECT_EQ(free->modelHeaders,
              (QMap<QString, duzudevi::HostedModelEndpoint::HeaderFields>{
                  {QStringLiteral("free-a"), {{QStringLiteral("x-vosk-mode"), QStringLiteral("fast")}}}}));
    EXPECT_EQ(premium->modelHeaders.size(), 2);
    EXPECT_EQ(premium->headers(QStringLiteral("pro-c")).value(QStringLiteral("x-vosk-mode")), QStringLiteral("wide"));
    EXPECT_TRUE(free->refresh && premium->refresh);
}

TEST_F(VoskProxyTest, AForcedRefreshAndACredentialsCallJoinTheFetchThatRuns)
{
    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    backend.setStandingAnswer("GET", configsPath, FakeVoskBackend::Answer::delayed(200, configsAnswer("key-1"), 100ms));
    auto together = [](std::shared_ptr<VoskProxy> proxy) -> QCoro::Task<QStringList> {
        // Three different entry points start before any is awaited. Though refreshedEndpoint
        // fetches anew when a young configuration is already held, here it joins the running
        // request, so one fetch gives "key-1" to both results.
        QCoro::Task<VoskProxy::Readiness> prepared = proxy->prepare(false);
        QCoro::Task<duzudevi::HostedModelEndpoint> refreshed = proxy->refreshedEndpoint(true);
        QCoro::Task<VoskProxy::Gateway> gateway = proxy->currentConfigs();
        co_await std::move(prepared);
        const duzudevi::HostedModelEndpoint endpoint = co_await std::move(refreshed);
        const VoskProxy::Gateway credentials = co_await std::move(gateway);
        co_return QStringList{endpoint.apiKey, credentials.key};
    };
    EXPECT_EQ(runTask(together(proxy)), (QStringList{QStringLiteral("key-1"), QStringLiteral("key-1")}));
    EXPECT_EQ(configsFetches(), 1);
}

TEST_F(VoskProxyTest, ReusesAConfigurationFor2099SecondsAndFetchesAt2100)
{
    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    VoskProxy::Gateway gateway = runTask(proxy->currentConfigs());
    EXPECT_EQ(gateway.baseURL, QStringLiteral("https://gateway.test/v1"));
    EXPECT_EQ(gateway.key, QStringLiteral("key-1"));
    EXPECT_EQ(configsFetches(), 1);

    // The new answer is in place before the clock moves, so a fetch made too early would show up
    // as "key-2".
    backend.setStandingAnswer("GET", configsPath, FakeVoskBackend::Answer(200, configsAnswer("key-2")));
    clock.advance(2099s);
    EXPECT_EQ(runTask(proxy->currentConfigs()).key, QStringLiteral("key-1"));
    EXPECT_EQ(configsFetches(), 1);

    // Age is now exactly 2100 seconds, the first at which the configuration counts as old; at 2099
    // it was still reused.
    clock.advance(1s);
    EXPECT_EQ(runTask(proxy->currentConfigs()).key, QStringLiteral("key-2"));
    EXPECT_EQ(configsFetches(), 2);
}

TEST_F(VoskProxyTest, ANewTokenFetchesAgainEvenWhenTheConfigurationIsYoung)
{
    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    ASSERT_EQ(runTask(proxy->prepare(false)).state, VoskProxy::Readiness::State::ready);
    clock.advance(1s);
    backend.setStandingAnswer("GET", configsPath, FakeVoskBackend::Answer(200, configsAnswer("key-2")));
    // With false, a configuration one second old is reused and the count stays at 1, although the
    // backend already offers "key-2". Passing true below skips that reuse and installs the new
    // key.
    runTask(proxy->prepare(false));
    EXPECT_EQ(configsFetches(), 1);
    ASSERT_EQ(runTask(proxy->prepare(true)).state, VoskProxy::Readiness::State::ready);
    EXPECT_EQ(configsFetches(), 2);
    EXPECT_EQ(AIProviderSettings::freeModelsEndpoint()->apiKey, QStringLiteral("key-2"));
}

TEST_F(VoskProxyTest, AppliesTheAnswersSwitchesOnTheMainThread)
{
    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    // This answer uses snake_case names and the next one camelCase; both are read. Values are
    // trimmed and switches accept words: "Yes " and "on" turn them on, and " 25 " becomes 25.
    backend.setStandingAnswer(
        "GET", configsPath,
        FakeVoskBackend::Answer(200, R"({"api_key":"k","base_url":"https://g.test","client_ip":" 10.1.2.3\n",)"
                                     R"("tarnwick_ads_enabled":"Yes ","tarnwick_rating_prompt_enabled":"on",)"
                                     R"("max_tool_rounds":" 25 "})"));
    const VoskConfigs configs = runTask(VoskAPI::fetchConfigs(clock.source()));
    EXPECT_EQ(configs.proxyToken, QStringLiteral("k"));
    EXPECT_EQ(configs.proxyBaseURL, QStringLiteral("https://g.test"));
    // The time comes from the injected clock, which is what lets the age limit be tested without
    // waiting.
    EXPECT_EQ(configs.fetchedAt, *clock.now);
    EXPECT_EQ(duzudevi::Vidiv::maxToolRounds(), 25);
    EXPECT_TRUE(ChatAds::shared().isEnabled());
    EXPECT_EQ(ChatAds::shared().clientIP(), QStringLiteral("10.1.2.3"));
    EXPECT_TRUE(ReviewPromptTriggers::shared().isEnabled());

    // Each setting is turned back by a different route: a blank address becomes no address, "off"
    // disables the ads, "2.5" is not a whole number and gives the default limit, and the absent
    // rating switch turns the prompt off instead of keeping its earlier value.
    backend.setStandingAnswer(
        "GET", configsPath,
        FakeVoskBackend::Answer(200, R"({"apiKey":"k","baseUrl":"https://g.test","clientIp":"  ",)"
                                     R"("tarnwickAdsEnabled":"off","maxToolRounds":"2.5"})"));
    runTask(VoskAPI::fetchConfigs(clock.source()));
    EXPECT_EQ(duzudevi::Vidiv::maxToolRounds(), duzudevi::Vidiv::defaultMaxToolRounds);
    EXPECT_FALSE(ChatAds::shared().isEnabled());
    EXPECT_EQ(ChatAds::shared().clientIP(), std::nullopt);
    EXPECT_FALSE(ReviewPromptTriggers::shared().isEnabled());
}

TEST_F(VoskProxyTest, AnEmptyKeyIsAnUnreadableAnswerYetItsSwitchesApply)
{
    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    // The triggers object is shared across tests, so it is switched off first; finding it on
    // afterwards can then only come from this answer.
    ReviewPromptTriggers::shared().setEnabled(false);
    backend.setStandingAnswer(
        "GET", configsPath,
        FakeVoskBackend::Answer(200, R"({"apiKey":"","baseUrl":"https://g.test","clientIp":"192.0.2.9",)"
                                     R"("tarnwickRatingPromptEnabled":true})"));
    try {
        runTask(VoskAPI::fetchConfigs(clock.source()));
        // FAIL records the failure and returns from the test, so a call that does not throw cannot
        // pass unnoticed.
        FAIL() << "no failure";
    } catch (const VoskAPIError& error) {
        EXPECT_EQ(error.kind(), VoskAPIError::Kind::invalidResponse);
    }
    // The switches take effect even though the call throws, so a caller that catches this error
    // must not assume that nothing changed.
    EXPECT_TRUE(ReviewPromptTriggers::shared().isEnabled());
    EXPECT_EQ(ChatAds::shared().clientIP(), QStringLiteral("192.0.2.9"));
}

TEST_F(VoskProxyTest, AnUndecodableAnswerAppliesNoSwitchAndLogsWithoutTheBody)
{
    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    ReviewPromptTriggers::shared().setEnabled(false);
    // A number where the key's text belongs makes the whole answer undecodable, so unlike with an
    // empty key no switch is applied. Its digits also serve as a marker to look for in the log.
    backend.setStandingAnswer(
        "GET", configsPath,
        FakeVoskBackend::Answer(200, R"({"apiKey":424242,"baseUrl":"https://g.test","tarnwickRatingPromptEnabled":true})"));
    EXPECT_THROW(runTask(VoskAPI::fetchConfigs(clock.source())), VoskAPIError);
    EXPECT_FALSE(ReviewPromptTriggers::shared().isEnabled());
    const QList<testsupport::CapturedEvent> decodeFailures = logger->eventsWithAction(QStringLiteral("vosk_api_decode"));
    ASSERT_EQ(decodeFailures.size(), 1);
    EXPECT_EQ(decodeFailures.at(0).message, QStringLiteral("Tarnwick backend response could not be decoded"));
    EXPECT_FALSE(decodeFailures.at(0).field(QStringLiteral("error")).contains(QStringLiteral("424242")));
}

TEST_F(VoskProxyTest, ARefreshedEndpointCarriesTheNewKeyAndLeavesTheInstalledOnes)
{
    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    ASSERT_EQ(runTask(proxy->prepare(false)).state, VoskProxy::Readiness::State::ready);
    backend.setStandingAnswer("GET", configsPath, FakeVoskBackend::Answer(200, configsAnswer("key-2")));

    // Copied before the refresh so that the renewed endpoint can be compared with what was
    // installed. The dereference relies on the ready state asserted above.
    const duzudevi::HostedModelEndpoint installed = *AIProviderSettings::premiumModelsEndpoint();
    const duzudevi::HostedModelEndpoint renewed = runTask(installed.refresh());
    // The clock has not moved, so the refresh fetched despite a young configuration. Its result
    // goes only to the caller: the renewed endpoint holds "key-2" while both installed ones keep
    // "key-1".
    EXPECT_EQ(configsFetches(), 2);
    EXPECT_EQ(renewed.apiKey, QStringLiteral("key-2"));
    EXPECT_EQ(renewed.modelHeaders, installed.modelHeaders);
    EXPECT_EQ(AIProviderSettings::premiumModelsEndpoint()->apiKey, QStringLiteral("key-1"));
    EXPECT_EQ(AIProviderSettings::freeModelsEndpoint()->apiKey, QStringLiteral("key-1"));
}

TEST_F(VoskProxyTest, SignedOutPrepareRemovesBothEndpointsAndTheNextSignInFetchesAgain)
{
    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    ASSERT_EQ(runTask(proxy->prepare(false)).state, VoskProxy::Readiness::State::ready);
    VoskAuth::clearSession();
    // The held configuration is still young, yet the missing session decides the result and both
    // endpoints are taken away.
    EXPECT_EQ(runTask(proxy->prepare(false)).state, VoskProxy::Readiness::State::signedOut);
    EXPECT_FALSE(AIProviderSettings::freeModelsEndpoint());
    EXPECT_FALSE(AIProviderSettings::premiumModelsEndpoint());
    // Simply being signed out is not logged as a failed prepare, unlike a session the backend
    // refuses.
    EXPECT_TRUE(logger->eventsWithAction(QStringLiteral("vosk_proxy_prepare")).isEmpty());
    try {
        runTask(proxy->currentConfigs());
        FAIL() << "no failure";
    } catch (const VoskAPIError& error) {
        EXPECT_EQ(error.kind(), VoskAPIError::Kind::signedOut);
    }

    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    EXPECT_EQ(runTask(proxy->prepare(false)).state, VoskProxy::Readiness::State::ready);
    // One request before the sign-out and one after it: the earlier configuration is not carried
    // into the new session, although no time has passed.
    EXPECT_EQ(configsFetches(), 2);
}

TEST_F(VoskProxyTest, AFailedFetchKeepsAnInstalledFreeEndpointElseIsUnreachable)
{
    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    // Used up by the first prepare. With no endpoint installed yet, the error surfaces as
    // unreachable and travels in the result as an exception pointer, not as a throw.
    backend.enqueue("GET", configsPath, 503, R"({"detail":"down"})");
    const VoskProxy::Readiness unreachable = runTask(proxy->prepare(false));
    EXPECT_EQ(unreachable.state, VoskProxy::Readiness::State::unreachable);
    ASSERT_TRUE(unreachable.error);
    EXPECT_THROW(std::rethrow_exception(unreachable.error), VoskAPIError);

    ASSERT_EQ(runTask(proxy->prepare(false)).state, VoskProxy::Readiness::State::ready);
    backend.enqueue("GET", configsPath, 500, "{}");
    // True is needed to reach the backend at all, since the young configuration would otherwise be
    // reused. The 500 still yields ready because a free endpoint is installed, and that endpoint
    // keeps its old key.
    EXPECT_EQ(runTask(proxy->prepare(true)).state, VoskProxy::Readiness::State::ready);
    EXPECT_EQ(AIProviderSettings::freeModelsEndpoint()->apiKey, QStringLiteral("key-1"));

    const QList<testsupport::CapturedEvent> failures = logger->eventsWithAction(QStringLiteral("vosk_proxy_prepare"));
    // Two events for three prepares, because the successful one logs none. The second failure is
    // logged even though its caller saw ready; kept_endpoint tells the two apart.
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures.at(0).message, QStringLiteral("Free Models endpoint could not be prepared"));
    EXPECT_EQ(failures.at(0).field(QStringLiteral("reason")), QStringLiteral("unreachable"));
    EXPECT_EQ(failures.at(0).fields.value(QStringLiteral("kept_endpoint")), false);
    EXPECT_EQ(failures.at(1).fields.value(QStringLiteral("kept_endpoint")), true);
    EXPECT_EQ(failures.at(1).fields.value(QStringLiteral("new_token")), true);
}

TEST_F(VoskProxyTest, ARefusedRefreshDuringPrepareSignsOutAndRemovesTheEndpoints)
{
    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    ASSERT_EQ(runTask(proxy->prepare(false)).state, VoskProxy::Readiness::State::ready);
    // The backend no longer knows the session's tokens.
    backend.enqueue("GET", configsPath, 401, "{}");
    // The 401 on the configuration leads to a token refresh, and refusing that as well ends the
    // session. With this second answer the prepare reports signedOut instead of keeping the
    // installed endpoint, as it does after a 500.
    backend.enqueue("POST", QStringLiteral("auth/refresh"), 401, "{}");
    EXPECT_EQ(runTask(proxy->prepare(true)).state, VoskProxy::Readiness::State::signedOut);
    EXPECT_FALSE(AIProviderSettings::freeModelsEndpoint());
    const QList<testsupport::CapturedEvent> failures = logger->eventsWithAction(QStringLiteral("vosk_proxy_prepare"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.at(0).field(QStringLiteral("reason")), QStringLiteral("signed_out"));
}

TEST_F(VoskProxyTest, TheModeOfAChatsHostedModel)
{
    const QString chat = QStringLiteral("chat-mode-1");
    ChatModelPicks picks;
    // modeHeaderValue is static and takes only the chat's id, so it finds the pick in storage
    // shared with this object. That is why the pick is removed at the end.
    picks.setPick(chat, duzudevi::ModelChoice(AIProvider::premiumModels, QStringLiteral("pro-c")));
    EXPECT_EQ(VoskProxy::modeHeaderValue(chat), QStringLiteral("wide"));
    // The model must belong to the picked tier: "pro-c" is listed as premium, so picking it under
    // freeModels gives no mode. Below, "free-a" is listed but gives none either, as openAI is not
    // a hosted provider.
    picks.setPick(chat, duzudevi::ModelChoice(AIProvider::freeModels, QStringLiteral("pro-c")));
    EXPECT_EQ(VoskProxy::modeHeaderValue(chat), std::nullopt);
    picks.setPick(chat, duzudevi::ModelChoice(AIProvider::openAI, QStringLiteral("free-a")));
    EXPECT_EQ(VoskProxy::modeHeaderValue(chat), std::nullopt);
    picks.removePick(chat);
}

// A process that returns while the configuration fetch it asked for is still
// queued, as the app does when it quits with a chat preparing its models.
TEST(VoskProxyQuitChild, DISABLED_ReturnsWithAFetchQueued)
{
    // Nothing here runs the event loop, so the task is still unfinished when the test returns. The
    // DISABLED_ prefix keeps this out of ordinary runs; the test below enables it in a child
    // process.
    QCoro::Task<duzudevi::HostedModelEndpoint> refresh = VoskProxy::shared().refreshedEndpoint(false);
    EXPECT_FALSE(refresh.isReady()) << "the fetch waits for the event loop";
}

TEST(VoskProxyQuit, TheProcessEndsWithAFetchStillQueued)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter selects only the child suite, so the child does not run this test and start
    // further processes. It must change together with that suite's name.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=VoskProxyQuitChild.*"});
    // A hang at exit shows up as this wait timing out. The child is then killed and waited for, so
    // that it is no longer running when the QProcess is destroyed.
    const bool ended = child.waitForFinished(testsupport::hangLimitInMilliseconds);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the child hung as its application object went";
    // Checked apart from the exit code: a crash gives CrashExit, while a failed expectation in the
    // child exits normally with a nonzero code and its merged output is printed.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

} // namespace
} // namespace vosk
