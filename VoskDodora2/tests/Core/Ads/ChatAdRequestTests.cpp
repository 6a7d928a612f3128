/*
 * Runs ad requests for chat replies against a scripted ad network and checks what is sent, what is
 * recorded and what is kept. A request first notes the reply as the chat's latest, then is either
 * skipped with a reason or starts a run of up to three attempts. The run ends by placing an ad
 * under the chat and reply time, or with a failure or an empty result. Tests follow a run through
 * the order of its analytics events, and hold an answer back when they need the chat to change
 * while a request is under way.
 */
#include "Core/Ads/ChatAds.h"

#include "Support/RecordingAnalyticsClient.h"

#include "CapturingLogger.h"
#include "RunTask.h"

#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

namespace vosk {
namespace {

using duzudevi::ConversationEntry;
using duzudevi::Date;
using testing::ScopedRecordingAnalytics;
using testsupport::waitUntil;

const QString gardenChat = QStringLiteral("garden-chat");
// The history and the requests share this time, since a reply is found by its exact time. Being a
// whole second, it ends in ".0" in the slot identifiers.
const Date replyTime = Date::fromUnixSeconds(1700000000.0);

ChatAdResponse seedAd()
{
    ChatAdResponse ad;
    ad.identifier = QStringLiteral("ad-1");
    ad.brandName = QStringLiteral("Seeds & Co");
    ad.title = QStringLiteral("Heirloom seeds");
    ad.callToAction = QStringLiteral("Shop");
    return ad;
}

ChatAdAnswer failure(int status)
{
    // The list of ads is empty and the error text repeats the status, so a recorded event can be
    // matched to its attempt. Status 0 stands for no answer at all.
    return {{}, status, 12, QStringLiteral("status %1").arg(status)};
}

// An ad network the test answers: each request takes the next scripted
// answer, or waits for the test while none is scripted.
class ScriptedAdClient : public ChatAdClient {
public:
    QCoro::Task<ChatAdAnswer> request(ChatAdRequest request) override
    {
        // Recorded before an answer is chosen, so a request that is still waiting counts as well.
        requests.push_back(request);
        if (!answers.empty()) {
            ChatAdAnswer answer = answers.front();
            answers.pop_front();
            co_return answer;
        }
        // Each unscripted request gets a fresh outcome. The coroutine waits on its own copy of the
        // future, so it need not read the member again after the test has reset or replaced it.
        held = std::make_shared<duzudevi::FirstOutcome<ChatAdAnswer>>();
        const QFuture<ChatAdAnswer> answered = held->future();
        co_return co_await answered;
    }

    std::deque<ChatAdAnswer> answers;
    std::vector<ChatAdRequest> requests;
    // Null until a request finds no scripted answer; tests wait for it to be set before they
    // settle it, as settling earlier would go through a null pointer.
    std::shared_ptr<duzudevi::FirstOutcome<ChatAdAnswer>> held;
};

class ChatAdRequestTest : public ::testing::Test {
protected:
    ChatAdRequestTest()
    {
        // Both steps are needed for a request to start: without a client it is skipped as not
        // configured, and with the flag off as switched off. Applying the flag records an event of
        // its own, which the list of ad events leaves out.
        ads.setAdClient(client);
        ads.applyRemoteFlag(true);
    }

    // The names of the ad events after the switch's, in order.
    QStringList adEvents()
    {
        QStringList names;
        for (const auto& event : analytics.client().events())
            if (event.name.startsWith(QStringLiteral("ad_")) && event.name != QStringLiteral("ad_feature_flag_applied"))
                names.append(event.name);
        return names;
    }

    QVariantMap lastProperties(const QString& name)
    {
        const auto named = analytics.client().events(name);
        // An event that was never recorded gives an empty map, so a comparison fails instead of
        // reading past the end.
        return named.isEmpty() ? QVariantMap() : named.last().properties;
    }

    bool finishes(const std::optional<QFuture<void>>& request)
    {
        // A skipped request has no future and counts as not finished.
        return request && waitUntil([&] { return request->isFinished(); });
    }

    std::vector<ConversationEntry> history{ConversationEntry::userPrompt(QStringLiteral("Plan a garden 🌱"), replyTime.addingSeconds(-30)),
                                           ConversationEntry::agentResponse(QStringLiteral("Use raised beds."), replyTime)};
    testsupport::ScopedCapturingLogger logger;
    ScopedRecordingAnalytics analytics;
    QTemporaryDir chats;
    std::shared_ptr<ScriptedAdClient> client = std::make_shared<ScriptedAdClient>();
    // Declared last so that it is built after, and destroyed before, the logger, the analytics,
    // the folder and the client it works with.
    ChatAds ads{[this] { return chats.path(); }};
};

} // namespace

TEST_F(ChatAdRequestTest, ARequestIsSkippedWithItsReasonAndStillNotesTheReply)
{
    struct Case {
        const char* what;
        bool hasClient;
        bool enabled;
        Date reply;
        QVariantMap skipped;
    };
    // The second case has both the flag off and a time that matches no reply, and reports the
    // flag, so the flag is checked first. Half a millisecond is enough for a time not to match, as
    // replies are compared exactly. The response index is 1 because the prompt comes before the
    // reply in the history.
    const QList<Case> cases{
        {"no ad network", false, true, replyTime,
         {{QStringLiteral("reason"), QStringLiteral("sdk_not_configured")}, {QStringLiteral("response_index"), qsizetype(1)}}},
        {"ads off, even for no reply", true, false, replyTime.addingSeconds(5),
         {{QStringLiteral("reason"), QStringLiteral("feature_flag_off")}}},
        {"a reply within a millisecond is no reply", true, true, replyTime.addingSeconds(0.0005),
         {{QStringLiteral("reason"), QStringLiteral("entry_not_response")}}},
    };
    for (const Case& test : cases) {
        ads.setAdClient(test.hasClient ? client : nullptr);
        ads.applyRemoteFlag(test.enabled);
        EXPECT_FALSE(ads.requestAd(gardenChat, test.reply, history)) << test.what;
        // Each case expects a different reason, so the event of an earlier case could not pass for
        // this one.
        EXPECT_EQ(lastProperties(QStringLiteral("ad_skipped")), test.skipped) << test.what;
        EXPECT_EQ(ads.latestReplies().value(gardenChat), test.reply) << test.what;
    }
    EXPECT_TRUE(client->requests.empty());
}

TEST_F(ChatAdRequestTest, TheRequestCarriesTheReplyAndItsPromptButNothingThatIdentifiesThePerson)
{
    ads.setClientIP(QStringLiteral("203.0.113.7"));
    analytics.client().setDeviceID(QStringLiteral("device-9"));
    // Scripted before the request starts; otherwise the client would hold the request and the wait
    // below would not end.
    client->answers.push_back({{seedAd()}, 200, 40, std::nullopt});
    ASSERT_TRUE(finishes(ads.requestAd(gardenChat, replyTime, history)));

    ASSERT_EQ(client->requests.size(), 1u);
    const ChatAdRequest& sent = client->requests.front();
    EXPECT_EQ(sent.messages, (QList<ChatAdRequest::Message>{{QStringLiteral("user"), QStringLiteral("Plan a garden 🌱")},
                                                            {QStringLiteral("assistant"), QStringLiteral("Use raised beds.")}}));
    EXPECT_EQ(sent.sessionID, gardenChat);
    EXPECT_EQ(sent.userID, QStringLiteral("anonymous"));
    EXPECT_EQ(sent.placement, QStringLiteral("below_response"));
    EXPECT_EQ(sent.placementID, QStringLiteral("chat"));
    // The address was set above, so its absence here shows that it is withheld and not merely
    // unknown.
    EXPECT_FALSE(sent.userIP) << "no leave to track the person on this desktop";
    EXPECT_FALSE(sent.email);
    EXPECT_EQ(sent.deviceFields.value(QStringLiteral("id")), QStringLiteral("device-9"));
    EXPECT_TRUE(sent.deviceFields.value(QStringLiteral("ua")).toString().contains(QStringLiteral("; Linux ")));
    EXPECT_FALSE(sent.deviceFields.contains(QStringLiteral("ifa")));

    const QVariantMap requested = lastProperties(QStringLiteral("ad_requested"));
    EXPECT_EQ(requested.value(QStringLiteral("slot_id")), QStringLiteral("chat-ad-1-1700000000.0"));
    EXPECT_EQ(requested.value(QStringLiteral("context_message_count")), qsizetype(2));
    // The prompt has 15 characters and the reply 16, which makes 31. A QString stores the seedling
    // as two UTF-16 units, so adding up the string sizes would give 32.
    EXPECT_EQ(requested.value(QStringLiteral("context_character_count")), qsizetype(31)) << "the seedling is one character";
    EXPECT_EQ(requested.value(QStringLiteral("context_object_count")), 0);
    EXPECT_EQ(requested.value(QStringLiteral("has_user_ip")), false);
    EXPECT_EQ(requested.value(QStringLiteral("has_email_hash")), false);
    EXPECT_EQ(requested.value(QStringLiteral("tracking_authorized")), false);

    // Without a prompt before it, the reply goes alone.
    EXPECT_EQ(ChatAds::contextMessages({history[1]}, 0),
              (QList<ChatAdRequest::Message>{{QStringLiteral("assistant"), QStringLiteral("Use raised beds.")}}));
    // The number is the reply's place in the history, and the time keeps its fraction.
    EXPECT_EQ(ChatAds::slotID(3, Date::fromUnixSeconds(1700000000.25)), QStringLiteral("chat-ad-3-1700000000.25"));
}

TEST_F(ChatAdRequestTest, FailedAndEmptyAnswersAreRetriedUpToThreeTimesButNotAfterARefusal)
{
    struct Case {
        const char* what;
        std::vector<ChatAdAnswer> answers;
        int attempts;
        QStringList events;
    };
    const ChatAdAnswer empty{{}, 200, 9, std::nullopt};
    // A failed attempt records its own event, while an empty one records nothing until the run
    // closes with no fill. The case that loads an ad has to stay last, because the checks after
    // the loop read the latest events.
    const QList<Case> cases{
        {"a refusal ends at once", {failure(404)}, 1,
         {"ad_requested", "ad_failed", "ad_request_completed", "ad_request_error"}},
        {"a server failure", {failure(500), failure(500), failure(500)}, 3,
         {"ad_requested", "ad_failed", "ad_failed", "ad_failed", "ad_request_completed", "ad_request_error"}},
        {"no answer at all", {failure(0), failure(0), failure(0)}, 3,
         {"ad_requested", "ad_failed", "ad_failed", "ad_failed", "ad_request_completed", "ad_request_error"}},
        {"nothing to show", {empty, empty, empty}, 3, {"ad_requested", "ad_request_completed", "ad_no_fill"}},
        {"an ad at the second try", {failure(503), {{seedAd()}, 200, 30, std::nullopt}}, 2,
         {"ad_requested", "ad_failed", "ad_loaded", "ad_request_completed"}},
    };
    for (const Case& test : cases) {
        client->requests.clear();
        // Exactly as many answers are scripted as attempts are expected. One request too many
        // would find none, wait, and leave the run unfinished.
        client->answers = {test.answers.cbegin(), test.answers.cend()};
        // Events pile up over the cases, so the count taken here marks where this run's own begin.
        const qsizetype before = adEvents().size();
        ASSERT_TRUE(finishes(ads.requestAd(gardenChat, replyTime, history))) << test.what;
        EXPECT_EQ(client->requests.size(), size_t(test.attempts)) << test.what;
        EXPECT_EQ(adEvents().mid(before), test.events) << test.what;
        EXPECT_EQ(lastProperties(QStringLiteral("ad_request_completed")).value(QStringLiteral("attempts")), test.attempts)
            << test.what;
    }
    // This comes from the last case, whose first attempt failed with 503 before the second brought
    // an ad.
    const QVariantMap failed = lastProperties(QStringLiteral("ad_failed"));
    EXPECT_EQ(failed, (QVariantMap{{QStringLiteral("error_code"), 503},
                                   {QStringLiteral("error"), QStringLiteral("status 503")},
                                   {QStringLiteral("error_category"), QStringLiteral("serverError")},
                                   {QStringLiteral("attempt"), 1}}));
    const QVariantMap loaded = lastProperties(QStringLiteral("ad_request_completed"));
    EXPECT_EQ(loaded.value(QStringLiteral("outcome")), QStringLiteral("loaded"));
    EXPECT_EQ(loaded.value(QStringLiteral("network_id")), QStringLiteral("orvane"));
    EXPECT_EQ(loaded.value(QStringLiteral("brand_name")), QStringLiteral("Seeds & Co"));
    EXPECT_EQ(loaded.value(QStringLiteral("has_cta")), true);
    EXPECT_EQ(loaded.value(QStringLiteral("has_image")), false);
    EXPECT_EQ(loaded.value(QStringLiteral("response_payload")), QStringLiteral("<not captured>"));
    const std::optional<ChatAd> placed = ads.ad(gardenChat, replyTime);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->response.title, QStringLiteral("Heirloom seeds"));
    EXPECT_EQ(placed->slot.id, QStringLiteral("chat-ad-1-1700000000.0"));
    // Logging is per run and not per attempt: the three tries of a failing run add one entry, and
    // the 503 that a retry made good adds none.
    EXPECT_EQ(logger->eventsWithAction(QStringLiteral("chatAds")).size(), 4) << "three failures and one empty run logged";
}

TEST_F(ChatAdRequestTest, AnAnswerForAReplyTheChatHasMovedOnFromIsDroppedAndStopsTheRetries)
{
    const std::optional<QFuture<void>> request = ads.requestAd(gardenChat, replyTime, history);
    // The request has to be waiting at the client before the chat moves on, so that the change
    // falls between the question and its answer.
    ASSERT_TRUE(waitUntil([this] { return client->held != nullptr; }));
    ads.forgetLatestReply(gardenChat);
    client->held->settle(ChatAdAnswer{{seedAd()}, 200, 30, std::nullopt});
    ASSERT_TRUE(finishes(request));
    EXPECT_FALSE(ads.ad(gardenChat, replyTime)) << "a new turn started meanwhile";
    // The answer still counts as loaded in the events; what the forgotten reply prevents is
    // placing the ad.
    EXPECT_EQ(adEvents(), (QStringList{"ad_requested", "ad_loaded", "ad_request_completed"}))
        << "nothing is sent after the outcome";

    // A failure for a reply the chat moved on from is not tried again.
    client->held.reset();
    // The reset above makes the next wait see this request's outcome. With the old one left in
    // place, the test would settle a future that is already done. Asking again also notes the
    // reply as the latest once more.
    const std::optional<QFuture<void>> failing = ads.requestAd(gardenChat, replyTime, history);
    ASSERT_TRUE(waitUntil([this] { return client->held != nullptr; }));
    ads.forgetLatestReply(gardenChat);
    client->held->settle(failure(500));
    ASSERT_TRUE(finishes(failing));
    // A 500 is otherwise tried three times, so a single attempt shows that the forgotten reply
    // ended the run.
    EXPECT_EQ(lastProperties(QStringLiteral("ad_request_completed")).value(QStringLiteral("attempts")), 1);

    // Switching ads off stops the retries too.
    client->held.reset();
    const std::optional<QFuture<void>> switchedOff = ads.requestAd(gardenChat, replyTime, history);
    ASSERT_TRUE(waitUntil([this] { return client->held != nullptr; }));
    // The reply is still the chat's latest here, so the switch alone must stop the retries.
    ads.applyRemoteFlag(false);
    client->held->settle(failure(500));
    ASSERT_TRUE(finishes(switchedOff));
    EXPECT_EQ(lastProperties(QStringLiteral("ad_request_completed")).value(QStringLiteral("attempts")), 1);
}

} // namespace vosk
