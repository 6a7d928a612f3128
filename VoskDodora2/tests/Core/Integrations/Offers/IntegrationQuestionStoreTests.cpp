/*
 * Drives an IntegrationQuestionStore from the moment an integration asks a question until its
 * caller gets a response. ask() starts the store's coroutine, settles the event loop and returns
 * an Asking that stays empty while the question waits. Questions queue by chat and only the front
 * one is shown, notified and reported; ending it brings up the next. The tests end questions by an
 * answer, a stopped chat, an expired sleep or a cancelled token, then compare the responses with
 * what the fake notification server and the recording analytics client saw.
 */
#include "Core/Integrations/Offers/IntegrationQuestionStore.h"

#include "Core/Application/AppState.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Core/Notifications/DesktopNotificationCenter.h"

#include "Core/RunningChats/RunningChats.h"
#include "Support/FakeNotificationService.h"
#include "Support/ManualBootClock.h"
#include "Support/ManualSleeps.h"
#include "Support/PrivateSessionBus.h"
#include "Support/RecordingAnalyticsClient.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::integration_question_store_tests {
namespace {

using duzudevi::JSONValue;
using duzudevi::MCPElicitation;
using Response = duzudevi::MCPElicitationResponse;
using QuestionResponseAction = Response::Action;
using EndReason = IntegrationQuestionStore::EndReason;

const QString chat = QStringLiteral("chat-1");
const QString otherChat = QStringLiteral("chat-2");

// The schema has two properties, name and age, which is where the expected field_count of 2 comes
// from.
MCPElicitation form(const QString& message)
{
    const JSONValue schema = JSONValue::object(
        {{"type", "object"},
         {"properties", JSONValue::object({{"name", JSONValue::object({{"type", "string"}})},
                                           {"age", JSONValue::object({{"type", "integer"}})}})}});
    return {MCPElicitation::Form{message, schema}};
}

// The message is fixed because the tests vary only the address, whose scheme decides whether the
// question is shown at all.
MCPElicitation page(const QString& url)
{
    return {MCPElicitation::Url{QStringLiteral("Sign in to continue."), QUrl(url)}};
}

// The store over a real desktop notification center that talks to a fake
// notification server on a private session bus, with manual ten-minute
// sleeps and a boot clock moved by hand.
class QuestionStoreTest : public ::testing::Test {
protected:
    // Written by keep() and read by the test. A response that is still empty means the store has
    // not answered yet, whether the question is on screen or further back in the queue.
    struct Asking {
        std::optional<Response> response;
        int resumptions = 0;
    };

    // Builds from the bus upwards: the fake server is registered before the center connects as its
    // client, and the notification controller needs the center.
    void SetUp() override
    {
        // Skipping returns from SetUp and leaves the test body out, so a machine without a session
        // bus reports a skip and not a failure.
        if (!bus.unavailableReason().isEmpty())
            GTEST_SKIP() << bus.unavailableReason().toStdString();
        service = std::make_unique<FakeNotificationServiceOnItsThread>(bus.connect(QStringLiteral("service")));
        center = std::make_shared<DesktopNotificationCenter>(bus.connect(QStringLiteral("app")));
        notifications = std::make_unique<CompletionNotificationController>(appState, center);
        // Both chats count as running from the start, since a chat that stops has its questions
        // withdrawn.
        sessions.setRunning(chat, true);
        sessions.setRunning(otherChat, true);
        store = std::make_unique<IntegrationQuestionStore>(IntegrationQuestionStore::Services{
            &sessions, &appState, notifications.get(), sleeps.function(), clock.source(),
            [](const QString& integrationID) -> std::optional<QVariantMap> {
                // Only the id that ask() passes is known here. The map it returns ends up in the
                // shown event, where the first test finds kind "mcp_server".
                if (integrationID != QStringLiteral("id-tracker"))
                    return std::nullopt;
                return QVariantMap{{QStringLiteral("kind"), QStringLiteral("mcp_server")}};
            }});
        store->setPresenter(&presenter);
    }

    // The store goes first, while the sessions, app state and notifications it points to still
    // exist. After a skipped SetUp it is null and reset() does nothing.
    void TearDown() override { store.reset(); }

    // Questions come from the integration "Tracker" whatever the test, so they differ only in
    // chat, content and token. The coroutine runs on after its task is dropped, as QCoro starts it
    // eagerly.
    std::shared_ptr<Asking> ask(const QString& chatID, MCPElicitation elicitation,
                                duzudevi::CancellationToken cancellation = {})
    {
        auto asking = std::make_shared<Asking>();
        keep(store->ask(chatID, QStringLiteral("id-tracker"), QStringLiteral("Tracker"), std::move(elicitation),
                        cancellation),
             asking);
        settle();
        return asking;
    }

    // Takes the task and the Asking by value so that both live in the coroutine frame until the
    // store answers.
    static QCoro::Task<> keep(QCoro::Task<Response> task, std::shared_ptr<Asking> asking)
    {
        asking->response = co_await std::move(task);
        ++asking->resumptions;
    }

    // One pass may queue work for the next, such as a resumed coroutine that posts another event,
    // hence several rounds. processEvents does not wait for new events, so a pending question
    // cannot block the test.
    static void settle()
    {
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    // Names only, in recorded order, so a test can compare the whole sequence of question events
    // in one go.
    QStringList questionEvents()
    {
        QStringList names;
        for (const auto& event : analytics.client().events())
            if (event.name.startsWith(QStringLiteral("integration_question_")))
                names.append(event.name);
        return names;
    }

    // The fake server answers from a thread of its own: the center waits for its answers.
    struct FakeNotificationServiceOnItsThread {
        // Registers the object while it still belongs to the calling thread and moves it before
        // the thread starts. If it stayed on the test's thread, a center waiting there for a reply
        // would keep the fake from ever sending it.
        explicit FakeNotificationServiceOnItsThread(QDBusConnection connection)
            : fake(std::move(connection))
        {
            registered = fake.registerOnBus();
            fake.moveToThread(&thread);
            thread.start();
        }
        // The thread has to be finished before the members go: destroying a running QThread aborts
        // the process, and the fake must not be handling a call while it is destroyed.
        ~FakeNotificationServiceOnItsThread()
        {
            thread.quit();
            thread.wait();
        }
        testing::FakeNotificationService fake;
        QThread thread;
        bool registered = false;
    };

    // Declared first so that it is destroyed last, after everything that holds a connection to it.
    testing::PrivateSessionBus bus;
    std::unique_ptr<FakeNotificationServiceOnItsThread> service;
    std::shared_ptr<DesktopNotificationCenter> center;
    testing::ScopedRecordingAnalytics analytics;
    AppState appState{true};
    std::unique_ptr<CompletionNotificationController> notifications;
    RunningChats sessions;
    testing::ManualSleeps sleeps;
    testing::ManualBootClock clock;
    QObject presenter;
    std::unique_ptr<IntegrationQuestionStore> store;
};

TEST_F(QuestionStoreTest, AQuestionWaitsInItsChatWithItsNotificationUntilThePersonAnswers)
{
    // Checked first, because a failed registration would otherwise show up only as missing
    // notifications further down.
    ASSERT_TRUE(service->registered);
    const auto asking = ask(chat, form(QStringLiteral("Which project?")));
    ASSERT_TRUE(store->question(chat).has_value());
    EXPECT_EQ(store->question(chat)->integrationName, QStringLiteral("Tracker"));
    EXPECT_FALSE(asking->response.has_value());
    ASSERT_EQ(service->fake.notified.size(), 1);
    EXPECT_EQ(service->fake.notified[0].summary, QStringLiteral("Tracker needs your answer"));
    EXPECT_EQ(service->fake.notified[0].body, QStringLiteral("Which project?"));
    const auto shown = analytics.client().events(QStringLiteral("integration_question_shown"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].properties.value(QStringLiteral("mode")), QStringLiteral("form"));
    EXPECT_EQ(shown[0].properties.value(QStringLiteral("field_count")), qint64(2));
    EXPECT_EQ(shown[0].properties.value(QStringLiteral("kind")), QStringLiteral("mcp_server"));

    // The clock stands still apart from this, so the answered event must report a latency_ms of
    // 3000.
    clock.advance(std::chrono::seconds(3));
    const Response answer{QuestionResponseAction::accept, JSONValue::object({{"name", "Garden"}, {"age", 3}})};
    // An answer names the question by id as well as by chat, so it cannot hit another question
    // that has moved to the front meanwhile.
    store->finish(store->question(chat)->id, chat, answer, EndReason::answered);
    settle();
    ASSERT_EQ(asking->resumptions, 1);
    EXPECT_EQ(asking->response, answer);
    // The chat's whole entry goes with its last question; no empty queue is left behind.
    EXPECT_TRUE(store->queues().empty());
    EXPECT_EQ(store->question(chat), std::nullopt);
    EXPECT_EQ(service->fake.closed, QList<uint>{41}) << "the answered question's notification is closed";
    const auto answered = analytics.client().events(QStringLiteral("integration_question_answered"));
    ASSERT_EQ(answered.size(), 1);
    EXPECT_EQ(answered[0].properties.value(QStringLiteral("action")), QStringLiteral("accept"));
    EXPECT_EQ(answered[0].properties.value(QStringLiteral("latency_ms")), qint64(3000));
}

TEST_F(QuestionStoreTest, ASecondQuestionWaitsUnseenUntilTheFirstEnds)
{
    const auto first = ask(chat, form(QStringLiteral("First?")));
    // An empty message, so that the notification has to fall back to "Open the chat to answer."
    // once this question comes up.
    const auto second = ask(chat, form(QString()));
    EXPECT_EQ(store->queues().at(chat).size(), 2u);
    // The second question is in the queue but has neither a notification nor a shown event yet.
    EXPECT_EQ(service->fake.notified.size(), 1);
    EXPECT_EQ(questionEvents(), QStringList{QStringLiteral("integration_question_shown")});

    // Declining is also an answer by the person: the event is "answered", and the caller gets
    // decline and not cancel.
    store->finish(store->question(chat)->id, chat, Response{QuestionResponseAction::decline, std::nullopt}, EndReason::answered);
    settle();
    EXPECT_EQ(first->response, (Response{QuestionResponseAction::decline, std::nullopt}));
    ASSERT_EQ(service->fake.notified.size(), 2);
    EXPECT_EQ(service->fake.notified[1].body, QStringLiteral("Open the chat to answer."));
    // The order matters: the first question is reported as answered before the second is reported
    // as shown.
    EXPECT_EQ(questionEvents(), (QStringList{QStringLiteral("integration_question_shown"),
                                             QStringLiteral("integration_question_answered"),
                                             QStringLiteral("integration_question_shown")}));
    EXPECT_FALSE(second->response.has_value());
}

TEST_F(QuestionStoreTest, TheChatStoppingWithdrawsAllItsQuestions)
{
    const auto first = ask(chat, form(QStringLiteral("First?")));
    const auto second = ask(chat, form(QStringLiteral("Second?")));
    const auto elsewhere = ask(otherChat, form(QStringLiteral("Elsewhere?")));
    // Withdraws the chat's queue as a whole. Ending the questions one by one would bring the
    // second up for a moment, with a notification and an event of its own.
    sessions.setRunning(chat, false);
    settle();
    EXPECT_EQ(first->response, (Response{QuestionResponseAction::cancel, std::nullopt}));
    EXPECT_EQ(second->response, (Response{QuestionResponseAction::cancel, std::nullopt}));
    EXPECT_FALSE(elsewhere->response.has_value());
    EXPECT_FALSE(store->queues().contains(chat));
    // One notification for "First?" and one for "Elsewhere?" make two. Of these only the first is
    // closed.
    EXPECT_EQ(service->fake.notified.size(), 2) << "the second question never came up";
    EXPECT_EQ(service->fake.closed.size(), 1);
    const auto cancelled = analytics.client().events(QStringLiteral("integration_question_cancelled"));
    // Two questions were cancelled but only one is reported, because the second had never been
    // shown.
    ASSERT_EQ(cancelled.size(), 1);
    EXPECT_EQ(cancelled[0].properties.value(QStringLiteral("reason")), QStringLiteral("withdrawn"));
}

TEST_F(QuestionStoreTest, AQuestionEndsTenMinutesAfterItWasAskedAndTheServerGetsCancel)
{
    const auto first = ask(chat, form(QStringLiteral("First?")));
    const auto second = ask(chat, form(QStringLiteral("Second?")));
    // Two sleeps for two questions: the hidden one has its own timer from the moment it was asked,
    // so waiting behind another question does not buy it time.
    ASSERT_EQ(sleeps.sleeps().size(), 2u);
    EXPECT_EQ(sleeps.sleeps()[1].duration, std::chrono::minutes(10));

    // Ends the question at the back of the queue. The one in front keeps its notification, and no
    // event is recorded for a question nobody saw.
    sleeps.runOut(1);
    settle();
    EXPECT_EQ(second->response, (Response{QuestionResponseAction::cancel, std::nullopt})) << "counted from the asking";
    EXPECT_FALSE(first->response.has_value());
    EXPECT_EQ(service->fake.closed.size(), 0) << "the first question's notification stays";
    EXPECT_EQ(questionEvents(), QStringList{QStringLiteral("integration_question_shown")});

    sleeps.runOut(0);
    settle();
    EXPECT_EQ(first->response, (Response{QuestionResponseAction::cancel, std::nullopt}));
    const auto cancelled = analytics.client().events(QStringLiteral("integration_question_cancelled"));
    ASSERT_EQ(cancelled.size(), 1);
    EXPECT_EQ(cancelled[0].properties.value(QStringLiteral("reason")), QStringLiteral("unanswered"));
    // A null id matches no question, and the chat has none left. The caller must not be resumed a
    // second time.
    store->finish(QUuid(), chat, Response{QuestionResponseAction::accept, std::nullopt}, EndReason::answered);
    EXPECT_EQ(first->resumptions, 1);
}

TEST_F(QuestionStoreTest, ACancelledCallerWithdrawsItsQuestionEvenBeforeItCameUp)
{
    duzudevi::CancellationToken stop;
    const auto asking = ask(chat, page(QStringLiteral("https://auth.example.com/start")), stop);
    ASSERT_TRUE(store->question(chat).has_value());
    // Recorded on the question itself; opening the page is not an answer, so the question goes on
    // waiting.
    store->markPageOpened(chat);
    EXPECT_TRUE(store->question(chat)->isPageOpened);
    // The other chat has no question at this point, so the call has nothing to mark and must
    // simply return.
    store->markPageOpened(otherChat);
    stop.cancel();
    settle();
    EXPECT_EQ(asking->response, (Response{QuestionResponseAction::cancel, std::nullopt}));

    // This token is cancelled before the ask, so the response is already there when ask() returns
    // and the queue stays empty.
    duzudevi::CancellationToken alreadyStopped;
    alreadyStopped.cancel();
    const auto late = ask(otherChat, form(QStringLiteral("Late?")), alreadyStopped);
    EXPECT_EQ(late->response, (Response{QuestionResponseAction::cancel, std::nullopt}));
    EXPECT_TRUE(store->queues().empty());
}

TEST_F(QuestionStoreTest, AQuestionNobodyCouldSafelyAnswerIsDeclinedUnseen)
{
    // The https page in the test before this one was shown; http and file addresses are declined
    // without reaching the screen.
    const auto plainPage = ask(chat, page(QStringLiteral("http://auth.example.com/start")));
    EXPECT_EQ(plainPage->response, (Response{QuestionResponseAction::decline, std::nullopt}));
    const auto fileLink = ask(chat, page(QStringLiteral("file:///etc/passwd")));
    EXPECT_EQ(fileLink->response, (Response{QuestionResponseAction::decline, std::nullopt}));

    // Without a presenter even a plain form is declined. The caller gets decline at once and does
    // not wait ten minutes for a cancel.
    store->setPresenter(nullptr);
    const auto unseen = ask(chat, form(QStringLiteral("Anyone?")));
    EXPECT_EQ(unseen->response, (Response{QuestionResponseAction::decline, std::nullopt}));
    // None of the three left a trace: no queue entry, no notification and no event.
    EXPECT_TRUE(store->queues().empty());
    EXPECT_TRUE(service->fake.notified.isEmpty());
    EXPECT_TRUE(questionEvents().isEmpty());
}

} // namespace
} // namespace vosk::integration_question_store_tests
