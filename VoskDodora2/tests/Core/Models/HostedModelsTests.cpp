/*
 * Runs HostedModels against a fake backend and checks every place where an answer from auth/models
 * ends up: the object's own listings, the free and premium catalogues in the provider settings,
 * the process-wide snapshot behind the static lookups, and the copy in the user's settings. The
 * tests that fetch sign in, set the backend's answer, start or refresh the object, and wait until
 * the fetch is over before they compare. Preparing the endpoints is a callback handed in at
 * construction, so its runs can be counted. Settings and snapshot outlive a single object, so the
 * fixture handles both around each test.
 */
#include "Core/Models/VoskProxy.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Core/Models/HostedModels.h"
#include "Support/HostedModelsTesting.h"
#include "Support/VoskBackendFixture.h"

#include "ScopedEnvironmentVariable.h"
#include "SelfSignedCertificate.h"
#include "TemporaryFolder.h"

#include <QSslServer>
#include <gtest/gtest.h>

namespace vosk {
namespace {

using namespace std::chrono_literals;
using testsupport::FakeVoskBackend;
using testsupport::waitUntil;
using Tier = HostedModelListing::Tier;
namespace AIProviderSettings = duzudevi::AIProviderSettings;

const QString modelsPath = QStringLiteral("auth/models");

// Free, premium and test models in the backend's snake case, spaced oddly:
// the stored copy must keep this text exactly.
const QByteArray mixedAnswer = R"({ "models": [
  {"id":"free-a","tier":"free","name":"Free A","mode":"fa","api_format":"chat_completions","is_default":false},
  {"id":"free-b","tier":"free","name":"Free B","mode":"fb","api_format":"responses","is_default":true,"limit":"pro"},
  {"id":"lab-x","tier":"test","name":"Lab X","mode":"lx","api_format":"anthropic_messages","is_default":true},
  {"id":"pro-c","tier":"premium","name":"Pro C","mode":"pc","api_format":"responses","context_window":1000},
  {"id":"pro-d","tier":"premium","name":"Pro D","mode":"pd","api_format":"responses","is_default":true}
 ], "limits": [{"key":"pro","name":"Pro"}], "agents": {"web_inspector":"free-a"} }
)";

// Counts how often HostedModels asks for a preparation and ends without suspending. The co_return
// makes this a coroutine, which it must be to yield a task that can be awaited.
QCoro::Task<> countPreparation(int* count)
{
    ++*count;
    co_return;
}

// Takes the proxy by value: the coroutine's frame then owns a share of it while prepare() is
// suspended, even if the lambda that made the call is gone. The count rises before the await, so
// it marks a preparation that has begun, not one that has ended.
QCoro::Task<> prepareThrough(std::shared_ptr<VoskProxy> proxy, int* count)
{
    ++*count;
    co_await proxy->prepare(false);
}

// Keeps the catalogue's order, so a comparison with a list of ids checks the order too.
QStringList idsOf(const duzudevi::HostedModelCatalog& catalog)
{
    QStringList ids;
    for (const duzudevi::HostedModel& model : catalog.models())
        ids << model.id;
    return ids;
}

QStringList idsOf(const std::vector<HostedModelListing>& listings)
{
    QStringList ids;
    for (const HostedModelListing& listing : listings)
        ids << listing.id;
    return ids;
}

class HostedModelsTest : public testing::VoskBackendFixture {
protected:
    // The provider settings are process-wide. Resetting them here drops what an earlier test left,
    // and the destructor does the same for the tests that follow.
    HostedModelsTest() { AIProviderSettings::resetForTesting(); }
    ~HostedModelsTest() override { AIProviderSettings::resetForTesting(); }

    // The callback holds the address of the fixture's counter, so the object must not outlive the
    // fixture. The tests keep it in a local variable, which is gone before the fixture is.
    std::unique_ptr<HostedModels> makeModels()
    {
        return std::make_unique<HostedModels>([count = &preparations] { return countPreparation(count); });
    }

    // The answer stands until it is replaced: one call can serve several fetches, as in the test
    // that fetches the same answer twice.
    void answerModels(const QByteArray& body, int status = 200)
    {
        backend.setStandingAnswer("GET", modelsPath, FakeVoskBackend::Answer(status, body));
    }

    // False means that the wait ran out, so callers assert on it. refresh() has set isFetching by
    // the time it returns, as the test with the delayed answer checks, so this cannot end before a
    // refresh has begun.
    bool fetchEnds(const HostedModels& models)
    {
        return waitUntil([&] { return !models.isFetching(); });
    }

    // The raw stored text, not parsed, or nullopt when the key is absent.
    std::optional<QString> storedCopy() const { return defaults->string(HostedModels::storedCopyKey); }

    // Successful fetches write no such event, so an empty list also says that nothing went wrong.
    QList<testsupport::CapturedEvent> refreshLog() const { return logger->eventsWithAction("hosted_models_refresh"); }

    // modeHeaders, limit and agentModel are static and read process-wide data that the tests
    // replace, so this member lives as long as the test does.
    testing::ScopedHostedModelsSnapshot snapshot;
    int preparations = 0;
};

TEST_F(HostedModelsTest, AnAnswerIsStoredAsSentPublishedToTheProvidersAndPreparesTheEndpointsOnce)
{
    signIn();
    answerModels(mixedAnswer);
    const std::unique_ptr<HostedModels> models = makeModels();
    // Attached before start(), because the first of the two signals comes from start() itself.
    QSignalSpy published(models.get(), &HostedModels::listingsChanged);
    models->start();
    ASSERT_TRUE(fetchEnds(*models));

    const QList<testsupport::HttpRequest> requests = backend.requests("GET", modelsPath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests.front().header("authorization").startsWith("Bearer "));
    EXPECT_TRUE(requests.front().query.isEmpty());
    EXPECT_EQ(storedCopy(), QString::fromUtf8(mixedAnswer));

    // The listings hold all three tiers in the order of the answer, lab-x included, although this
    // user gets no test models in the free catalogue below.
    EXPECT_EQ(idsOf(models->listings()), (QStringList{"free-a", "free-b", "lab-x", "pro-c", "pro-d"}));
    EXPECT_EQ(models->limits(), (std::vector<ModelLimit>{{"pro", "Pro"}}));
    EXPECT_EQ(idsOf(AIProviderSettings::freeModelCatalog()), (QStringList{"free-a", "free-b"}));
    // The default follows the is_default flag and not the position: free-b comes second. The same
    // flag on lab-x has no effect, since that model is left out.
    EXPECT_EQ(AIProviderSettings::freeModelCatalog().defaultModel()->id, "free-b");
    EXPECT_EQ(idsOf(AIProviderSettings::premiumModelCatalog()), (QStringList{"pro-c", "pro-d"}));
    EXPECT_EQ(AIProviderSettings::premiumModelCatalog().defaultModel()->id, "pro-d");
    EXPECT_EQ(AIProviderSettings::premiumModelCatalog().model("pro-c")->contextWindow, 1000);
    EXPECT_EQ(HostedModels::modeHeaders(Tier::free), (HostedModels::ModeMap{{"free-a", "fa"}, {"free-b", "fb"}}));
    EXPECT_EQ(HostedModels::modeHeaders(Tier::premium), (HostedModels::ModeMap{{"pro-c", "pc"}, {"pro-d", "pd"}}));
    // The model carries only the key "pro"; the name "Pro" comes from the answer's "limits" list.
    EXPECT_EQ(HostedModels::limit("free-b"), (ModelLimit{"pro", "Pro"}));
    EXPECT_EQ(HostedModels::agentModel("web_inspector"), QStringLiteral("free-a"));
    EXPECT_EQ(published.count(), 2) << "the start's publication of what was loaded, then the answer's";

    // As after a restart: the settings read from their file anew.
    duzudevi::UserDefaults::setSharedForTesting(std::make_shared<duzudevi::UserDefaults>(defaults->filePath()));
    // This second object is never started, so its listings can only come from the stored copy,
    // read back from the settings file.
    EXPECT_EQ(makeModels()->listings(), models->listings());
    EXPECT_EQ(preparations, 1) << "the start's publication announces nothing";
    EXPECT_TRUE(refreshLog().isEmpty());
}

TEST_F(HostedModelsTest, AnAnswerWithoutFreeModelsLeavesCatalogueProvidersAndStoredCopyAlone)
{
    signIn();
    const QByteArray premiumOnly =
        R"({"models":[{"id":"pro-c","tier":"premium","name":"Pro C","mode":"pc","api_format":"responses"},)"
        R"({"id":"lab-x","tier":"test","name":"Lab X","mode":"lx","api_format":"responses"}]})";
    // The number is the count expected in the log: all models received, not the free ones. The
    // first body has one premium and one test model, which gives 2; the second is empty and gives
    // 0.
    const std::pair<QByteArray, qint64> answers[] = {{premiumOnly, 2}, {R"({"models":[]})", 0}};
    for (const auto& [body, count] : answers) {
        answerModels(mixedAnswer);
        // Set anew in each round, so both bodies meet the same starting state.
        defaults->setValue(HostedModels::storedCopyKey, QString::fromUtf8(mixedAnswer));
        const std::unique_ptr<HostedModels> models = makeModels();
        models->start();
        ASSERT_TRUE(fetchEnds(*models));
        // These are copies, taken before the refresh, so a change made in place would show in the
        // comparisons below.
        const duzudevi::HostedModelCatalog freeBefore = AIProviderSettings::freeModelCatalog();
        const duzudevi::HostedModelCatalog premiumBefore = AIProviderSettings::premiumModelCatalog();
        const std::vector<HostedModelListing> listingsBefore = models->listings();

        answerModels(body);
        // Cleared so that the log holds the second fetch alone.
        logger->clear();
        models->refresh();
        ASSERT_TRUE(fetchEnds(*models));

        EXPECT_EQ(models->listings(), listingsBefore);
        EXPECT_EQ(AIProviderSettings::freeModelCatalog(), freeBefore);
        EXPECT_EQ(AIProviderSettings::premiumModelCatalog(), premiumBefore);
        EXPECT_EQ(storedCopy(), QString::fromUtf8(mixedAnswer));
        // The refused answer lists pro-c but not pro-d. That pro-d keeps its mode shows that the
        // answer is dropped as a whole and its premium part is not taken over.
        EXPECT_EQ(HostedModels::modeHeaders(Tier::premium), (HostedModels::ModeMap{{"pro-c", "pc"}, {"pro-d", "pd"}}));
        const QList<testsupport::CapturedEvent> logged = refreshLog();
        ASSERT_EQ(logged.size(), 1);
        EXPECT_EQ(logged.front().level, duzudevi::VidivLogLevel::warning);
        EXPECT_EQ(logged.front().message, "The backend lists no free models; keeping the list there is");
        EXPECT_EQ(logged.front().fields.value("count").toLongLong(), count);
    }
}

TEST_F(HostedModelsTest, AnEqualAnswerIsStoredAgainButPublishesNothingAndPreparesNoEndpoint)
{
    signIn();
    answerModels(mixedAnswer);
    const std::unique_ptr<HostedModels> models = makeModels();
    models->start();
    ASSERT_TRUE(fetchEnds(*models));
    ASSERT_EQ(preparations, 1);

    // With the stored copy gone, finding it again after the refresh proves that it was written a
    // second time.
    defaults->remove(HostedModels::storedCopyKey);
    // Created only now, so the publications of the start are not counted.
    QSignalSpy published(models.get(), &HostedModels::listingsChanged);
    models->refresh();
    ASSERT_TRUE(fetchEnds(*models));

    EXPECT_EQ(backend.count("GET", modelsPath), 2);
    EXPECT_EQ(storedCopy(), QString::fromUtf8(mixedAnswer));
    EXPECT_EQ(published.count(), 0);
    waitUntil([] { return false; }, 30ms); // a preparation would have started by now
    EXPECT_EQ(preparations, 1);
}

TEST_F(HostedModelsTest, FailuresAreLoggedAndChangeNothing)
{
    signIn();
    const std::unique_ptr<HostedModels> models = makeModels();
    models->start();
    ASSERT_TRUE(fetchEnds(*models));
    // The baseline is whatever the first fetch left; the loop compares with it and clears that
    // fetch's log.
    const std::vector<HostedModelListing> listingsBefore = models->listings();
    const std::optional<QString> storedBefore = storedCopy();

    // A failed status, a root that is not an object, "models" that is not a list, and text that is
    // not JSON. All four end in the same warning.
    const std::pair<int, QByteArray> answers[] = {
        {500, R"({"detail":"down"})"}, {200, "[]"}, {200, R"({"models":"none"})"}, {200, "not json"}};
    for (const auto& [status, body] : answers) {
        answerModels(body, status);
        logger->clear();
        models->refresh();
        ASSERT_TRUE(fetchEnds(*models));
        const QList<testsupport::CapturedEvent> logged = refreshLog();
        ASSERT_EQ(logged.size(), 1) << body.constData();
        EXPECT_EQ(logged.front().message, "Model list could not be read");
        EXPECT_EQ(logged.front().level, duzudevi::VidivLogLevel::warning);
        EXPECT_FALSE(logged.front().fields.value("error").toString().isEmpty());
        EXPECT_EQ(models->listings(), listingsBefore);
        EXPECT_EQ(storedCopy(), storedBefore);
        // The request itself judges only the status: 500 gives one "vosk_api" event, while the
        // three bodies sent with 200 give none.
        EXPECT_EQ(logger->eventsWithAction("vosk_api").size(), status == 200 ? 0 : 1)
            << "a bad status is logged by the request too";
    }
}

TEST_F(HostedModelsTest, ARefreshSignedOutOrDuringAFetchDoesNothing)
{
    const std::unique_ptr<HostedModels> models = makeModels();
    // Nobody is signed in yet, so no fetch starts and lastAsked() stays empty.
    models->refresh();
    EXPECT_FALSE(models->isFetching());
    EXPECT_FALSE(models->lastAsked());

    signIn();
    // The 150 ms keep the first fetch open during the 20 ms pause and the second refresh.
    backend.setStandingAnswer("GET", modelsPath, FakeVoskBackend::Answer::delayed(200, mixedAnswer, 150ms));
    models->refresh();
    EXPECT_TRUE(models->isFetching());
    const std::optional<duzudevi::Date> asked = models->lastAsked();
    ASSERT_TRUE(asked);
    // The condition is never true, so this waits the full 20 ms. A second refresh that set the
    // date again would then give a different one.
    waitUntil([] { return false; }, 20ms);
    models->refresh();
    EXPECT_EQ(models->lastAsked(), asked);
    ASSERT_TRUE(fetchEnds(*models));
    EXPECT_EQ(backend.count("GET", modelsPath), 1);
    EXPECT_EQ(models->lastAsked(), asked) << "set when a fetch starts, not when it ends";
    EXPECT_TRUE(refreshLog().isEmpty());
}

TEST_F(HostedModelsTest, TheStoredCopyIsLoadedAtCreationAndReachesTheSnapshotOnlyAtStart)
{
    // Must be stored before the object is made, since the constructor is what reads it.
    defaults->setValue(HostedModels::storedCopyKey, QString::fromUtf8(mixedAnswer));
    const std::unique_ptr<HostedModels> models = makeModels();
    EXPECT_EQ(idsOf(models->listings()), (QStringList{"free-a", "free-b", "lab-x", "pro-c", "pro-d"}));
    EXPECT_EQ(HostedModelsSnapshot::current(), HostedModelsCatalogue::builtIn());
    models->start();
    EXPECT_EQ(HostedModelsSnapshot::current().listings, models->listings());
    EXPECT_EQ(idsOf(AIProviderSettings::freeModelCatalog()), (QStringList{"free-a", "free-b"}));
    EXPECT_EQ(backend.count("GET", modelsPath), 0) << "nobody is signed in";

    // One text is not JSON; the other is readable but has a premium model only. Stored text needs
    // a free model just as an answer does, and without one the built-in list is used, with nothing
    // logged.
    const QString unusable[] = {QStringLiteral("{not json"),
                                QStringLiteral(R"({"models":[{"id":"p","tier":"premium","name":"P","mode":"m",)"
                                               R"("api_format":"responses"}]})")};
    for (const QString& stored : unusable) {
        defaults->setValue(HostedModels::storedCopyKey, stored);
        EXPECT_EQ(makeModels()->listings(), HostedModelsCatalogue::builtIn().listings);
        EXPECT_EQ(storedCopy(), stored) << "left as it is";
    }
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST_F(HostedModelsTest, StaffTestModelsJoinAndLeaveTheFreeCatalogueAndTheEndpointModesAtOnce)
{
    BackendConfiguration staffConfiguration = backendConfiguration();
    staffConfiguration.staffEmailDomain = QStringLiteral("staff.test");
    testing::ScopedBackendConfiguration staffDomain(staffConfiguration);
    backend.setStandingAnswer("GET", QStringLiteral("auth/configs"),
                              FakeVoskBackend::Answer(200, R"({"apiKey":"gw-key","baseUrl":"https://gw.test/v1"})"));
    signIn(1800, QStringLiteral(R"({"id":"7","email":"Ada@Staff.Test"})"));
    answerModels(mixedAnswer);
    // Preparations go through a real proxy here, so the endpoint's headers can be checked along
    // with the catalogue.
    const std::shared_ptr<VoskProxy> proxy = VoskProxy::make();
    HostedModels models([proxy, count = &preparations] { return prepareThrough(proxy, count); });
    models.start();
    ASSERT_TRUE(fetchEnds(models));
    // The endpoint is published by the preparation, which can still be running when the fetch has
    // ended, so it needs its own wait.
    ASSERT_TRUE(waitUntil([] { return AIProviderSettings::freeModelsEndpoint().has_value(); }));

    EXPECT_EQ(idsOf(AIProviderSettings::freeModelCatalog()), (QStringList{"free-a", "free-b", "lab-x"}));
    EXPECT_EQ(AIProviderSettings::freeModelCatalog().defaultModel()->id, "free-b") << "a test model is never default";
    EXPECT_EQ(HostedModels::modeHeaders(Tier::free).value("lab-x"), "lx");
    EXPECT_EQ(AIProviderSettings::freeModelsEndpoint()->headers("lab-x").value("x-vosk-mode"), "lx");
    EXPECT_EQ(idsOf(models.testModels()), (QStringList{"lab-x"}));
    ASSERT_EQ(models.groups().size(), 2u);
    EXPECT_EQ(idsOf(models.groups().front().testModels), (QStringList{"lab-x"}));
    EXPECT_EQ(models.groupLimit("free-b"), (ModelLimit{"pro", "Pro"}));
    EXPECT_EQ(models.groupLimit("free-a"), std::nullopt);
    EXPECT_EQ(idsOf(models.premiumModels()), (QStringList{"pro-c", "pro-d"}));
    // The number so far is not fixed by this test; only the one further preparation counts.
    const int preparedBefore = preparations;

    // The tokens stay the same and only the user changes, from id 7 to id 8 at another domain. The
    // notification comes after the write, so that whoever reacts to it reads the new user.
    writeSession(*storedAccessToken(), *storedRefreshToken(), 1800, QStringLiteral(R"({"id":"8","email":"bo@else.test"})"));
    AppNotifications::shared().postVoskAuthDidChange();
    ASSERT_TRUE(waitUntil([] { return !HostedModels::modeHeaders(Tier::free).contains("lab-x"); }));
    EXPECT_EQ(idsOf(AIProviderSettings::freeModelCatalog()), (QStringList{"free-a", "free-b"}));
    EXPECT_TRUE(models.testModels().empty());
    EXPECT_TRUE(models.groups().front().testModels.empty());
    ASSERT_TRUE(waitUntil([&] { return preparations == preparedBefore + 1; }));
    // Waiting for the count is not enough: it rises when a preparation begins, and the endpoint
    // loses the lab-x headers only when that preparation is done.
    ASSERT_TRUE(waitUntil([] { return AIProviderSettings::freeModelsEndpoint()->headers("lab-x").isEmpty(); }));
    EXPECT_EQ(AIProviderSettings::freeModelsEndpoint()->headers("free-a").value("x-vosk-mode"), "fa");
    ASSERT_TRUE(fetchEnds(models));
    EXPECT_EQ(backend.count("GET", modelsPath), 2) << "an account change asks again";
}

TEST_F(HostedModelsTest, APublicationDownloadsTheMarksOfListingsWithoutAnAsset)
{
    const testsupport::SelfSignedCertificate certificate =
        testsupport::SelfSignedCertificate::make(QStringLiteral("127.0.0.1"), {}, {QStringLiteral("127.0.0.1")});
    if (!certificate.unavailableReason.isEmpty())
        GTEST_SKIP() << certificate.unavailableReason.toStdString();
    // Must exist before the download starts and stay until it ends, or the self-signed certificate
    // would not be accepted.
    const testsupport::ScopedCertificateTrust trust(certificate.certificate);
    auto listener = std::make_unique<QSslServer>();
    listener->setSslConfiguration(certificate.serverConfiguration());
    testsupport::LoopbackHttpServer markServer(std::move(listener));
    const QByteArray png = testing::pngOf(8, 8);
    markServer.route("GET", "/mark.png", [png](const testsupport::HttpRequest&, auto responder) {
        responder->respond(200, png, {{"content-type", "image/png"}});
    });
    testsupport::TemporaryFolder caches;
    // Points the cache at an empty folder, so that no mark from an earlier run can take the place
    // of the download. Declared after the folder, it is destroyed first, and the variable never
    // names a deleted folder.
    testsupport::ScopedEnvironmentVariable cacheHome("XDG_CACHE_HOME", caches.path().toUtf8());

    const QString markURL = QStringLiteral("https://127.0.0.1:%1/mark.png").arg(markServer.port());
    // Listing "a" names an asset that does not exist and "b" names none, so both fall back to
    // icon_url. A single arg() call fills both %1 places with the same address, which is why one
    // request is expected below.
    const QByteArray answer = QStringLiteral(R"({"models":[
        {"id":"a","tier":"free","name":"A","mode":"a","api_format":"responses","icon":"no-such-mark","icon_url":"%1"},
        {"id":"b","tier":"premium","name":"B","mode":"b","api_format":"responses","icon_url":"%1"}]})")
                                  .arg(markURL)
                                  .toUtf8();
    signIn();
    answerModels(answer);
    const std::unique_ptr<HostedModels> models = makeModels();
    models->start();
    ASSERT_TRUE(fetchEnds(*models));
    // The marks are fetched after the list, so the end of the list's fetch does not mean that they
    // are there.
    ASSERT_TRUE(waitUntil([&] { return models->fetchedIcons().contains(QUrl(markURL)); }));
    EXPECT_EQ(markServer.requests(QStringLiteral("/mark.png")).size(), 1);
    ASSERT_TRUE(models->icon(models->listings().front()));
    EXPECT_EQ(models->icon(models->listings().front())->kind, ModelIcon::Kind::image);
    EXPECT_TRUE(models->marks().iconsFetching().isEmpty());
}

TEST_F(HostedModelsTest, TheSnapshotAnswersOtherThreads)
{
    // The snapshot is filled directly, with no HostedModels object and no backend. The id "a"
    // appears twice, with modes m1 and m3, and the map keeps m3.
    HostedModelsSnapshot::replace(testing::catalogueOf({testing::listing("a", "m1", Tier::free),
                                                         testing::listing("gpt-6-luna", "m2", Tier::premium),
                                                         testing::listing("a", "m3", Tier::free),
                                                         testing::listing("t", "m4", Tier::test)}));
    EXPECT_EQ(HostedModels::modeHeaders(Tier::free), (HostedModels::ModeMap{{"a", "m3"}})) << "a later listing wins";
    EXPECT_EQ(HostedModels::agentModel("web_inspector"), std::nullopt) << "the role's model is premium here";
    EXPECT_EQ(HostedModels::agentModel("unknown"), std::nullopt);
    // Setting the staff flag is enough to add "t" with m4; the listings are not replaced.
    HostedModelsSnapshot::exchangeStaff(true);
    EXPECT_EQ(HostedModels::modeHeaders(Tier::free), (HostedModels::ModeMap{{"a", "m3"}, {"t", "m4"}}));
    HostedModelsSnapshot::replace(HostedModelsCatalogue::builtIn());
    // The same model that was withheld while listed as premium is answered again once the built-in
    // catalogue is back.
    EXPECT_EQ(HostedModels::agentModel("web_inspector"), QStringLiteral("gpt-6-luna"));
    EXPECT_EQ(HostedModels::limit("gpt-6-luna"), std::nullopt);
}

} // namespace
} // namespace vosk
