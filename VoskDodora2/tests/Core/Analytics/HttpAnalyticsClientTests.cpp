// The analytics service's client against a service on loopback.

#include "Core/Analytics/HttpAnalyticsClient.h"
#include "Core/Analytics/ProductAnalyticsManager.h"

#include "CapturingLogger.h"
#include "LoopbackHttpServer.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace vosk {
namespace {

using testsupport::HttpResponder;
using testsupport::waitUntil;

// A distinctive value, so that the logging test below can search messages and fields for it
// without chance matches.
const QString projectKey = QStringLiteral("phc_loopback_key_0123");

// A service that takes every batch with the status the test sets, and
// keeps the batches' events.
class AnalyticsServiceTest : public ::testing::Test {
protected:
    AnalyticsServiceTest()
    {
        // The handler reads the status when a request arrives, so a test can change the answer
        // between two sends by assigning the member.
        server.route("POST", QStringLiteral("/batch/"), [this](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) {
            responder->respondJson(status, R"({"status":1})");
        });
    }

    AnalyticsConfiguration configuration() const { return {projectKey, server.url(QStringLiteral("/")).toString()}; }

    // Manual sends only, unless a test asks for a count.
    std::shared_ptr<HttpAnalyticsClient> makeClient(int eventsPerSend = 1000)
    {
        // A thousand events and an hour's delay put both automatic triggers out of a short test's
        // reach, which leaves flush() as what sends.
        AnalyticsSendLimits limits;
        limits.eventsPerSend = eventsPerSend;
        limits.sendDelay = std::chrono::hours(1);
        return HttpAnalyticsClient::make(configuration(), limits);
    }

    QList<testsupport::HttpRequest> batches() const { return server.requests(QStringLiteral("/batch/")); }

    static QJsonObject bodyOf(const testsupport::HttpRequest& request) { return QJsonDocument::fromJson(request.body).object(); }

    static QJsonArray eventsOf(const testsupport::HttpRequest& request) { return bodyOf(request).value(QStringLiteral("batch")).toArray(); }

    static QStringList namesOf(const testsupport::HttpRequest& request)
    {
        QStringList names;
        for (const QJsonValue& event : eventsOf(request))
            names.append(event[QStringLiteral("event")].toString());
        return names;
    }

    // The count must match exactly: a further batch arriving early makes the condition false again
    // instead of satisfying it. Requests count from the fixture's start or from the last
    // clearRequests().
    bool waitForBatches(qsizetype count) { return waitUntil([&] { return batches().size() == count; }); }

    // Clients made in the test bodies are locals and end before these members, so the settings,
    // the logger and the server outlive them. The test that starts the static wrapper has to let
    // its client go by itself.
    testsupport::ScopedUserDefaults defaults;
    testsupport::ScopedCapturingLogger logger;
    testsupport::LoopbackHttpServer server;
    int status = 200;
};

TEST_F(AnalyticsServiceTest, ConfigurationIsCompleteOnlyWithAKeyAndAWebHost)
{
    struct Case {
        QString key;
        QString host;
        std::optional<QUrl> batchURL;
    };
    const QList<Case> cases{
        {QStringLiteral("k"), QStringLiteral("https://a.example"), QUrl(QStringLiteral("https://a.example/batch/"))},
        {QStringLiteral(" k "), QStringLiteral(" https://a.example/ingest/ "), QUrl(QStringLiteral("https://a.example/ingest/batch/"))},
        {QString(), QStringLiteral("https://a.example"), std::nullopt},
        {QStringLiteral("  "), QStringLiteral("https://a.example"), std::nullopt},
        {QStringLiteral("k"), QString(), std::nullopt},
        {QStringLiteral("k"), QStringLiteral("a.example"), std::nullopt},
        {QStringLiteral("k"), QStringLiteral("file:///tmp/x"), std::nullopt},
    };
    for (const Case& test : cases) {
        const AnalyticsConfiguration configuration{test.key, test.host};
        EXPECT_EQ(configuration.isComplete(), test.batchURL.has_value()) << test.key.toStdString() << " " << test.host.toStdString();
        EXPECT_EQ(configuration.batchURL(), test.batchURL) << test.host.toStdString();
    }
}

TEST_F(AnalyticsServiceTest, AFlushSendsTheEventsInOrderAsTheAnonymousDeviceThenAsThePerson)
{
    const auto client = makeClient();
    // Read before identify(), which replaces the distinct id with the person's.
    const QString anonymousID = client->distinctID();
    ASSERT_FALSE(anonymousID.isEmpty());
    client->capture(QStringLiteral("onboarding_intro_viewed"), {{QStringLiteral("step"), 1}});
    // identify() and setPersonProperties() queue events of their own, "$identify" and "$set", so
    // the two captures and these two calls make a batch of four.
    client->identify(QStringLiteral("ada@example.com"), {{QStringLiteral("name"), QStringLiteral("Ada")}});
    client->setPersonProperties({{QStringLiteral("ai_training_sharing"), true}});
    client->capture(QStringLiteral("prompt_submitted"), {{QStringLiteral("tags"), QVariantList{QStringLiteral("a"), 2}}});
    EXPECT_TRUE(batches().isEmpty()) << "nothing goes before the send";
    client->flush();
    ASSERT_TRUE(waitForBatches(1));
    // The server records the request before the client has handled the answer, so the queue may
    // still be full when the batch is seen. It needs a wait of its own.
    EXPECT_TRUE(waitUntil([&] { return client->queuedCount() == 0; }));

    const testsupport::HttpRequest batch = batches().front();
    EXPECT_EQ(batch.header("content-type"), QByteArrayLiteral("application/json"));
    EXPECT_EQ(bodyOf(batch).value(QStringLiteral("api_key")).toString(), projectKey);
    EXPECT_EQ(namesOf(batch), (QStringList{"onboarding_intro_viewed", "$identify", "$set", "prompt_submitted"}));
    const QJsonArray events = eventsOf(batch);
    EXPECT_EQ(events[0][QStringLiteral("distinct_id")].toString(), anonymousID);
    // The "$identify" event already goes out under the person's id and carries the former
    // anonymous id as a property, which ties the two together. Events queued before it keep the id
    // they were captured with, even though all are sent later.
    for (const int index : {1, 2, 3})
        EXPECT_EQ(events[index][QStringLiteral("distinct_id")].toString(), QStringLiteral("ada@example.com")) << index;
    const QJsonObject identified = events[1][QStringLiteral("properties")].toObject();
    EXPECT_EQ(identified.value(QStringLiteral("$anon_distinct_id")).toString(), anonymousID);
    EXPECT_EQ(identified.value(QStringLiteral("$set")).toObject(), (QJsonObject{{QStringLiteral("name"), QStringLiteral("Ada")}}));
    EXPECT_EQ(events[2][QStringLiteral("properties")][QStringLiteral("$set")].toObject(),
              (QJsonObject{{QStringLiteral("ai_training_sharing"), true}}));
    const QJsonObject submitted = events[3][QStringLiteral("properties")].toObject();
    // The list keeps its element types on the way to JSON: a string and a number, not two strings.
    EXPECT_EQ(submitted.value(QStringLiteral("tags")).toArray(), (QJsonArray{QStringLiteral("a"), 2}));
    EXPECT_EQ(submitted.value(QStringLiteral("$device_id")).toString(), client->deviceID());
    // A repeated id would collapse in the set and leave it smaller than the list of events.
    QSet<QString> ids;
    for (const QJsonValue& event : events) {
        ids.insert(event[QStringLiteral("uuid")].toString());
        EXPECT_TRUE(QDateTime::fromString(event[QStringLiteral("timestamp")].toString(), Qt::ISODateWithMs).isValid());
    }
    EXPECT_EQ(ids.size(), events.size()) << "every event has an id of its own";
}

TEST_F(AnalyticsServiceTest, TheDeviceKeepsItsIdsAcrossLaunchesAndAResetStartsANewAnonymousOne)
{
    QString deviceID;
    QString anonymousID;
    {
        // The inner scope ends the first client as the end of a launch would. The scoped settings
        // live on, and the next client finds its ids there.
        const auto first = makeClient();
        deviceID = first->deviceID();
        anonymousID = first->distinctID();
        first->identify(QStringLiteral("7"), {});
        EXPECT_EQ(first->distinctID(), QStringLiteral("7"));
    }
    const auto next = makeClient();
    EXPECT_EQ(next->deviceID(), deviceID);
    EXPECT_EQ(next->distinctID(), anonymousID) << "who was identified is told again at each launch";
    next->reset();
    // A reset changes who the events belong to, not which device they come from: the anonymous id
    // is new, the device id stays.
    EXPECT_NE(next->distinctID(), anonymousID);
    EXPECT_EQ(next->deviceID(), deviceID);
    // This client is made while the earlier one still exists, so the new anonymous id has to be
    // stored by the reset itself and not when the client is destroyed.
    EXPECT_EQ(makeClient()->distinctID(), next->distinctID());
}

TEST_F(AnalyticsServiceTest, EnoughWaitingEventsSendThemselvesInBoundedBatches)
{
    AnalyticsSendLimits limits;
    // The third event starts the sending, and batches hold two at most, so three events go as 2
    // and 1. The last one is below the trigger of 3 and must still follow at once, not after the
    // hour's delay.
    limits.eventsPerSend = 3;
    limits.eventsPerBatch = 2;
    limits.sendDelay = std::chrono::hours(1);
    const auto client = HttpAnalyticsClient::make(configuration(), limits);
    client->capture(QStringLiteral("a"), {});
    client->capture(QStringLiteral("b"), {});
    // Gives a send started too early the chance to run; without it the check below could pass just
    // because the event loop had not turned.
    QCoreApplication::processEvents();
    EXPECT_TRUE(batches().isEmpty());
    client->capture(QStringLiteral("c"), {});
    ASSERT_TRUE(waitForBatches(2)) << "the rest follows the first batch";
    EXPECT_EQ(namesOf(batches()[0]), (QStringList{"a", "b"}));
    EXPECT_EQ(namesOf(batches()[1]), (QStringList{"c"}));
}

TEST_F(AnalyticsServiceTest, AFailingServiceGetsTheSameEventsAgainAndARefusedBatchIsDropped)
{
    struct Case {
        int status;
        bool keptForLater;
    };
    // Server errors and 429 may pass, so the events stay queued; 400 and 413 would be answered the
    // same way again, so the batch is given up and cannot block later events.
    for (const Case test : {Case{500, true}, Case{503, true}, Case{429, true}, Case{400, false}, Case{413, false}}) {
        SCOPED_TRACE(test.status);
        // The server is shared by all rounds, so its record is emptied to let each one count its
        // batches from 1.
        server.clearRequests();
        const auto client = makeClient();
        status = test.status;
        client->capture(QStringLiteral("first"), {});
        client->flush();
        ASSERT_TRUE(waitForBatches(1));
        const QString firstID = eventsOf(batches()[0])[0][QStringLiteral("uuid")].toString();
        // After 500 the event is still queued (1), after 400 it is gone (0). The wait comes before
        // "second" is captured, which would change the count.
        ASSERT_TRUE(waitUntil([&] { return client->queuedCount() == (test.keptForLater ? 1 : 0); }));

        status = 200;
        client->capture(QStringLiteral("second"), {});
        client->flush();
        ASSERT_TRUE(waitForBatches(2));
        // A kept event goes ahead of the newer one, in the order of capture.
        const QStringList expected = test.keptForLater ? QStringList{"first", "second"} : QStringList{"second"};
        EXPECT_EQ(namesOf(batches()[1]), expected);
        if (test.keptForLater)
            EXPECT_EQ(eventsOf(batches()[1])[0][QStringLiteral("uuid")].toString(), firstID) << "the same event, not a copy";
        EXPECT_TRUE(waitUntil([&] { return client->queuedCount() == 0; }));
    }
}

TEST_F(AnalyticsServiceTest, NoServiceAtAllKeepsTheEventsAndNoLogLineCarriesTheKey)
{
    AnalyticsConfiguration nowhere = configuration();
    {
        // A port nothing listens on any more.
        testsupport::LoopbackHttpServer gone;
        // The address is taken while the server lives; the end of the scope then closes its port.
        nowhere.host = gone.url(QStringLiteral("/")).toString();
    }
    const auto client = HttpAnalyticsClient::make(nowhere);
    client->capture(QStringLiteral("offline"), {});
    client->flush();
    // No server can record this attempt, so the log entry of the send is the sign that it has
    // failed. The event must then still be queued.
    ASSERT_TRUE(waitUntil([&] { return !logger->eventsWithAction(QStringLiteral("analytics_send")).isEmpty(); }));
    EXPECT_EQ(client->queuedCount(), 1);
    // Runs after the failed send, so the entries searched include the one for the error, where a
    // request's details could easily slip in.
    for (const testsupport::CapturedEvent& event : logger->events()) {
        EXPECT_FALSE(event.message.contains(projectKey));
        for (const QVariant& value : event.fields)
            EXPECT_FALSE(value.toString().contains(projectKey)) << event.message.toStdString();
    }
}

TEST_F(AnalyticsServiceTest, AStartedWrapperSendsWhatTheAppCapturesToTheService)
{
    // The wrapper is static and builds its own client from the configuration, so the test has no
    // client to ask and judges by what the server receives.
    ProductAnalyticsManager::start(configuration());
    ASSERT_TRUE(ProductAnalyticsManager::isStarted());
    EXPECT_TRUE(ProductAnalyticsManager::deviceID());
    ProductAnalyticsManager::identify({QStringLiteral("42"), QStringLiteral("ada@example.com"), QStringLiteral("Ada")},
                                      VoskAuth::Provider::apple);
    ProductAnalyticsManager::capture(AnalyticsEvent::promptSubmitted, {{QStringLiteral("prompt_ordinal"), 1}});
    ProductAnalyticsManager::flush();
    ASSERT_TRUE(waitForBatches(1));
    // A null client switches the wrapper off. Left started, it would keep its client beyond this
    // fixture's server and settings, and tests that expect analytics to be off would fail.
    ProductAnalyticsManager::start(std::shared_ptr<AnalyticsClient>());

    const testsupport::HttpRequest batch = batches().front();
    EXPECT_EQ(namesOf(batch), (QStringList{"$identify", "prompt_submitted"}));
    const QJsonArray events = eventsOf(batch);
    // The wrapper adds tracking_status by itself and writes the provider as text. The account's id
    // "42" is not among the properties, as the e-mail serves as the distinct id.
    EXPECT_EQ(events[0][QStringLiteral("properties")][QStringLiteral("$set")].toObject(),
              (QJsonObject{{QStringLiteral("tracking_status"), QStringLiteral("unknown")},
                           {QStringLiteral("email"), QStringLiteral("ada@example.com")},
                           {QStringLiteral("name"), QStringLiteral("Ada")},
                           {QStringLiteral("auth_provider"), QStringLiteral("apple")}}));
    EXPECT_EQ(events[1][QStringLiteral("distinct_id")].toString(), QStringLiteral("ada@example.com"));
    EXPECT_EQ(events[1][QStringLiteral("properties")][QStringLiteral("prompt_ordinal")].toInt(), 1);
}

} // namespace
} // namespace vosk
