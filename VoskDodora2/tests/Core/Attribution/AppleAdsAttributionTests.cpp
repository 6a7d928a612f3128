/*
 * Drives AppleAdsAttribution from start to end against a fake backend on loopback, with scripted
 * tokens and no real waiting. A run asks the token source, posts the token, then either stores a
 * sent flag in the defaults or sleeps and tries again. The tests read the outcome from four
 * places: the requests the backend received, the recorded analytics events, the log and the stored
 * flag. Sleeps end only when a test runs them out, so a test can stop between two attempts and
 * change the conditions.
 */
#include "Core/Attribution/AppleAdsAttribution.h"

#include "Support/ManualBootClock.h"
#include "Support/ManualSleeps.h"
#include "Support/VoskBackendFixture.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;
using testsupport::FakeVoskBackend;
using testsupport::waitUntil;

// A token source the test scripts: a token, or a failure, per request.
class ScriptedTokenSource : public AttributionTokenSource {
public:
    bool isAvailable() const override { return available; }
    // The co_return makes this a coroutine, so the throw is kept in the task and reaches the
    // caller when it awaits, as a real service failure would. The count goes up first, so failed
    // requests are counted too.
    QCoro::Task<QString> token() override
    {
        ++requests;
        if (fails)
            throw std::runtime_error("The attribution service is busy");
        co_return QStringLiteral("token-1");
    }

    bool available = true;
    bool fails = false;
    int requests = 0;
};

// The attribution over the backend on loopback, with waits the test runs
// out and a boot clock that moves 250 ms with each attempt's request.
class AppleAdsAttributionTest : public VoskBackendFixture {
protected:
    QList<RecordingAnalyticsClient::Event> events()
    {
        QList<RecordingAnalyticsClient::Event> attribution;
        // The client records other events as well. Filtering by the name prefix keeps the sizes
        // and indexes below about attribution alone.
        for (const auto& event : analytics.client().events())
            if (event.name.startsWith(QStringLiteral("apple_ads_attribution_")))
                attribution.append(event);
        return attribution;
    }

    int posts() const { return backend.count("POST", AppleAdsAttribution::path); }

    // Lets each wait run out as soon as it starts, until the run ends.
    bool runToTheEnd()
    {
        // The index lives outside the polled lambda, so each sleep is run out once however often
        // the condition is polled. The size is read again on each turn because ending one wait can
        // lead to the next attempt and another sleep.
        std::size_t ranOut = 0;
        return waitUntil([&] {
            while (ranOut < sleeps.sleeps().size())
                sleeps.runOut(ranOut++);
            return !attribution.isRunning();
        });
    }

    // A flag that was never written reads as false, so unsent and absent look the same here.
    bool sentFlag() const { return defaults->boolean(AppleAdsAttribution::sentKey).value_or(false); }

    // The attribution is built from the three members above it, so they must stay declared before
    // it. Members are destroyed in reverse order, which also ends the attribution before the clock
    // its lambda reads.
    std::shared_ptr<ScriptedTokenSource> tokens = std::make_shared<ScriptedTokenSource>();
    ManualSleeps sleeps;
    ManualBootClock clock;
    // Each read moves the clock before returning it. An attempt that reads once before the request
    // and once after it, say 250 and then 500, measures a latency of 250 ms.
    AppleAdsAttribution attribution{{tokens, sleeps.function(), [this] {
                                         clock.advance(250ms);
                                         return *clock.now;
                                     }}};
};

} // namespace

TEST_F(AppleAdsAttributionTest, AnAcceptedTokenIsSentOnceAndLaterLaunchesOnlySkip)
{
    analytics.client().setDeviceID(QStringLiteral("device-9"));
    // The answer carries false and an extra field on purpose: the value of attributed does not
    // decide success, and unknown fields must not spoil the answer.
    backend.setStandingAnswer("POST", AppleAdsAttribution::path, FakeVoskBackend::Answer(200, R"({"attributed":false,"x":1})"));
    attribution.start();
    ASSERT_TRUE(runToTheEnd());

    const auto requests = backend.requests("POST", AppleAdsAttribution::path);
    ASSERT_EQ(requests.size(), 1);
    // The body is compared as exact text, so both the field names and their order are fixed. The
    // token comes from ScriptedTokenSource.
    EXPECT_EQ(requests[0].body, R"({"distinct_id":"anonymous-recorded","token":"token-1"})");
    EXPECT_EQ(requests[0].header("x-client-type"), "quiver_box");
    EXPECT_EQ(requests[0].header("x-device-id"), "device-9");
    EXPECT_EQ(requests[0].header("accept"), "application/json");
    EXPECT_EQ(requests[0].header("content-type"), "application/json");
    // Nobody signs in here. The token goes out without a bearer header, and without the app
    // version header that account requests carry.
    EXPECT_TRUE(requests[0].header("authorization").isEmpty());
    EXPECT_TRUE(requests[0].header("x-app-version").isEmpty());
    EXPECT_TRUE(sentFlag()) << "an answer of false is still an answer";
    ASSERT_EQ(events().size(), 1);
    EXPECT_EQ(events()[0].name, QStringLiteral("apple_ads_attribution_sent"));
    // The whole map is compared, so an added property fails the test as surely as a missing one.
    EXPECT_EQ(events()[0].properties, (QVariantMap{{QStringLiteral("attributed"), false},
                                                   {QStringLiteral("attempt"), 1},
                                                   {QStringLiteral("latency_ms"), qint64(250)}}));
    const auto logged = logger->eventsWithAction(QStringLiteral("appleAdsAttribution"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].message, QStringLiteral("Apple Ads attribution sent"));
    EXPECT_EQ(logged[0].fields.value(QStringLiteral("event")), QStringLiteral("apple_ads_attribution_sent"));

    // A second object over the same defaults plays the next launch. It shares no run state with
    // the first, so only the stored flag can make it skip.
    AppleAdsAttribution nextLaunch({tokens, sleeps.function(), clock.source()});
    nextLaunch.start();
    // No event loop turn lies between start and this check: a skipped run is over by the time
    // start returns.
    EXPECT_FALSE(nextLaunch.isRunning());
    EXPECT_EQ(posts(), 1);
    ASSERT_EQ(events().size(), 2);
    EXPECT_EQ(events()[1].properties, (QVariantMap{{QStringLiteral("reason"), QStringLiteral("already_sent")}}));
}

TEST_F(AppleAdsAttributionTest, FourFailuresWaitTenTwoHundredTwentyAndSixHundredSecondsAndLeaveItUnsent)
{
    backend.setStandingAnswer("POST", AppleAdsAttribution::path, FakeVoskBackend::Answer(500, R"({"error":"down"})"));
    attribution.start();
    // The second start comes while the first run is in progress. It must record a skip and leave
    // that run alone, not begin a second series of posts.
    attribution.start();
    ASSERT_TRUE(runToTheEnd());

    EXPECT_EQ(posts(), 4);
    QList<std::chrono::milliseconds> waits;
    for (const auto& sleep : sleeps.sleeps())
        waits.append(sleep.duration);
    // Three waits separate four attempts. No wait follows the fourth, because nothing is left to
    // try.
    EXPECT_EQ(waits, (QList<std::chrono::milliseconds>{10s, 120s, 600s}));
    const auto recorded = events();
    // One skip from the second start plus four failures make five. The skip comes first, so the
    // event of attempt n sits at index n.
    ASSERT_EQ(recorded.size(), 5);
    EXPECT_EQ(recorded[0].properties.value(QStringLiteral("reason")), QStringLiteral("in_progress"));
    for (int attempt = 1; attempt <= 4; ++attempt) {
        const QVariantMap& failed = recorded[attempt].properties;
        EXPECT_EQ(recorded[attempt].name, QStringLiteral("apple_ads_attribution_failed"));
        EXPECT_EQ(failed.value(QStringLiteral("stage")), QStringLiteral("server"));
        EXPECT_EQ(failed.value(QStringLiteral("attempt")), attempt);
        // True for attempts 1 to 3 and false for attempt 4.
        EXPECT_EQ(failed.value(QStringLiteral("will_retry")), attempt < 4);
        EXPECT_TRUE(failed.value(QStringLiteral("error")).toString().contains(QStringLiteral("500")))
            << failed.value(QStringLiteral("error")).toString().toStdString();
    }
    EXPECT_FALSE(sentFlag());
}

TEST_F(AppleAdsAttributionTest, TokenFailuresAndAnswersWithoutAttributedAreRetriedUntilOneIsAccepted)
{
    // The first attempt fails before it posts, so the two queued answers are left for attempts 2
    // and 3. The first of them has status 200 but text instead of a Boolean, which counts as a
    // server failure.
    tokens->fails = true;
    backend.enqueue("POST", AppleAdsAttribution::path, 200, R"({"attributed":"yes"})");
    backend.enqueue("POST", AppleAdsAttribution::path, 200, R"({"attributed":true})");
    attribution.start();
    // The first sleep shows that attempt 1 has failed. It is not run out yet, so the token source
    // can be mended before attempt 2 asks it.
    ASSERT_TRUE(waitUntil([this] { return sleeps.sleeps().size() == 1; }));
    tokens->fails = false;
    ASSERT_TRUE(runToTheEnd());

    const auto recorded = events();
    ASSERT_EQ(recorded.size(), 3);
    EXPECT_EQ(recorded[0].properties.value(QStringLiteral("stage")), QStringLiteral("token"));
    EXPECT_TRUE(recorded[0].properties.value(QStringLiteral("error")).toString().contains(QStringLiteral("The attribution service is busy")));
    EXPECT_EQ(recorded[1].properties.value(QStringLiteral("stage")), QStringLiteral("server")) << "no Boolean attributed";
    EXPECT_EQ(recorded[2].name, QStringLiteral("apple_ads_attribution_sent"));
    EXPECT_EQ(recorded[2].properties.value(QStringLiteral("attempt")), 3);
    EXPECT_EQ(recorded[2].properties.value(QStringLiteral("attributed")), true);
    EXPECT_TRUE(sentFlag());
}

TEST_F(AppleAdsAttributionTest, WithoutAnalyticsOrAnAttributionServiceARunSkipsOnceAndAsksNothing)
{
    struct Case {
        const char* what;
        bool analyticsRunning;
        bool serviceAvailable;
        QString reason;
    };
    for (const Case& test : {Case{"analytics off", false, true, QStringLiteral("analytics_not_running")},
                             Case{"this computer", true, false, QStringLiteral("token_unavailable")}}) {
        // An empty anonymous ID is how the test makes analytics count as not running. Both
        // settings are written in each round, so the second case does not inherit the first one's.
        analytics.client().setAnonymousID(test.analyticsRunning ? QStringLiteral("anonymous-recorded") : QString());
        tokens->available = test.serviceAvailable;
        const qsizetype before = events().size();
        // The same object is started in both rounds, so a skip must leave it able to start again.
        attribution.start();
        ASSERT_TRUE(runToTheEnd()) << test.what;
        ASSERT_EQ(events().size(), before + 1) << test.what;
        EXPECT_EQ(events().last().properties, (QVariantMap{{QStringLiteral("reason"), test.reason}})) << test.what;
        // A skip is not a failure: no retry is scheduled for it.
        EXPECT_TRUE(sleeps.sleeps().empty()) << test.what;
    }
    EXPECT_EQ(tokens->requests, 0);
    EXPECT_EQ(posts(), 0);
    EXPECT_FALSE(sentFlag()) << "the next launch tries again";
}

TEST_F(AppleAdsAttributionTest, ACancelledRunStopsInsteadOfSendingItsRemainingAttempts)
{
    backend.setStandingAnswer("POST", AppleAdsAttribution::path, FakeVoskBackend::Answer(500, "{}"));
    attribution.start();
    ASSERT_TRUE(waitUntil([this] { return sleeps.sleeps().size() == 1; }));
    attribution.cancel();
    // The test never runs the sleep out, so the run can only end because cancel breaks the wait
    // itself.
    ASSERT_TRUE(waitUntil([this] { return !attribution.isRunning(); }));
    EXPECT_EQ(posts(), 1);
    // The one event is the first attempt's failure. Cancelling adds none.
    EXPECT_EQ(events().size(), 1);
}

} // namespace vosk::testing
