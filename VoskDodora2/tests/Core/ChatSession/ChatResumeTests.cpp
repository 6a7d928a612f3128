/*
 * Takes a chat through pausing, resuming and discarding a request and checks that each step leaves
 * the stored request, the pause mark, the turn error and the analytics in agreement. Most of the
 * action is asynchronous: a resume first waits for the hosted endpoints and only then runs the
 * turn, and the request's file is written and removed later than the state in memory changes. The
 * tests therefore wait for a visible effect before they go on, and they use the gap itself to tap
 * a second time.
 */
#include "Core/ChatSession/ChatTurnFixture.h"
#include "Core/ChatSession/SignedInHostedModels.h"

namespace vosk::testing {
namespace {

using duzudevi::ConversationEntry;

// Paused requests resumed or discarded from the paused-request bar, through
// the shared runner and the fake model server.
class ChatResumeTests : public ChatTurnFixture {
protected:
    // The store of pause marks is shared by the whole process, so a mark left here would reach the
    // tests that follow.
    ~ChatResumeTests() override { UnreadChatsStore::shared().clearPause(chat->id()); }

    // A prompt sent from the composer whose turn pauses once its first tool
    // call ran, its checkpoint reached "resumable.json" and the model stalls.
    void pauseMidTurn()
    {
        scriptToolCallThenStall();
        model->draft().setText(QStringLiteral("Plant tulips"));
        model->sendPrompt();
        // Pausing before the checkpoint is stored would leave a request with nothing to continue
        // from.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            const auto stored = storedRequest();
            return stored && stored->checkpoint && model->isProcessing();
        }));
        // The first request brought the tool call and the second carries its result. Waiting for
        // both means the pause hits the stalled second one.
        ASSERT_TRUE(testsupport::waitUntil([&] { return server.requests().size() == 2; }))
            << "the model was asked again after the tool call and stalls";
        model->pause(Reason::networkRetriesExceeded, QStringLiteral("Paused."));
        // Looks at the stored file and not just at the chat, since the file is what these tests
        // later expect to see go.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            const auto stored = storedRequest();
            return stored && stored->isPaused();
        }));
    }
    qsizetype userPromptCount() const
    {
        const auto& history = chat->conversationHistory();
        return std::count_if(history.begin(), history.end(),
                             [](const ConversationEntry& entry) { return entry.as<ConversationEntry::UserPrompt>(); });
    }
    qsizetype count(const char* event) { return analytics.client().events(QString::fromUtf8(event)).size(); }
};

TEST_F(ChatResumeTests, AResumeContinuesTheSameRequestFromItsCheckpointWithoutANewPrompt)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    pauseMidTurn();
    // A copy, because the chat drops its request once the resumed turn completes.
    const auto paused = *chat->resumableChatRequest();
    ASSERT_TRUE(paused.checkpoint);
    const qsizetype requestsBefore = server.requests().size();
    // Scripted only after the pause, so that the text answers the resumed request and not the
    // stalled one.
    scriptText(QStringLiteral("The tulips are planted."));

    std::vector<duzudevi::ResumableChatRequest> running;
    QObject::connect(chat.get(), &duzudevi::ChatModel::resumableRequestStateChanged, chat.get(), [&] {
        // Leaves out paused states, so the first entry is the request as it looked when it ran
        // again.
        if (const auto& request = chat->resumableChatRequest(); request && !request->isPaused())
            running.push_back(*request);
    });
    model->resumePausedRequest();
    EXPECT_FALSE(model->isProcessing()) << "waiting for the hosted endpoints";
    // Falls into the wait for the endpoints, when isProcessing is still false. That flag alone
    // could not stop a second turn, so the model has to remember the resume that is under way.
    model->resumePausedRequest();
    EXPECT_TRUE(environment.logger->eventsWithAction(QStringLiteral("resumePausedRequest")).isEmpty())
        << "the second tap is ignored without a word";
    ASSERT_TRUE(testsupport::waitUntil([&] { return !running.empty(); }));
    // The same id, creation date and checkpoint show that the old request goes on and no new one
    // was made from its prompt.
    EXPECT_EQ(running.front().id, paused.id);
    EXPECT_EQ(running.front().createdAt, paused.createdAt);
    EXPECT_EQ(running.front().checkpoint, paused.checkpoint);
    EXPECT_FALSE(UnreadChatsStore::shared().pausedChats().contains(chat->id()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));

    EXPECT_FALSE(model->turnError());
    // The two requests from before the pause and one more; a second turn would have made it four.
    EXPECT_EQ(server.requests().size(), requestsBefore + 1) << "one turn for two taps";
    EXPECT_TRUE(server.requests().back().body.contains("call_1")) << "the loop went on from the tool call it had made";
    EXPECT_EQ(userPromptCount(), 1);
    EXPECT_EQ(chat->conversationHistory().back().displayText(), QStringLiteral("The tulips are planted."));
    EXPECT_FALSE(chat->resumableChatRequest());
    // The one submission is the prompt sent before the pause. Resuming is reported under its own
    // event.
    EXPECT_EQ(count("chat_submitted"), 1);
    const auto resumedEvents = analytics.client().events(QStringLiteral("chat_resumed"));
    ASSERT_EQ(resumedEvents.size(), 1);
    EXPECT_EQ(resumedEvents[0].properties.value(QStringLiteral("pause_reason")), QStringLiteral("networkRetriesExceeded"));
    EXPECT_EQ(resumedEvents[0].properties.value(QStringLiteral("provider")), QStringLiteral("premiumModels"));
    // Whole seconds are counted, and the test resumes less than a second after the pause.
    EXPECT_EQ(resumedEvents[0].properties.value(QStringLiteral("paused_seconds")), 0);
    const auto completed = analytics.client().events(QStringLiteral("chat_completed"));
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(completed[0].properties.value(QStringLiteral("resume_count")), 1);
}

TEST_F(ChatResumeTests, ANotReadyEndpointKeepsTheRequestPausedAndTheBarTappable)
{
    // Stores a paused request directly, without running a turn. No account is signed in, so each
    // resume ends at the endpoint wait.
    chat->setResumableChatRequest(newRequest(QStringLiteral("Plant tulips"))
                                      .paused(Reason::backgroundTaskExpired, QStringLiteral("Paused."),
                                              duzudevi::Date::now()));
    model->resumePausedRequest();
    model->resumePausedRequest();
    ASSERT_TRUE(testsupport::waitUntil([&] { return count("chat_failed") == 1; }));
    // The resume is reported when the bar is tapped, before the endpoint is known to be ready, so
    // a failed attempt counts as well. The second tap adds nothing because it came during the
    // wait.
    EXPECT_EQ(count("chat_resumed"), 1);
    model->resumePausedRequest();
    ASSERT_TRUE(testsupport::waitUntil([&] { return count("chat_failed") == 2; }));

    EXPECT_EQ(count("chat_resumed"), 2) << "the first resume ended, so a later tap counts";
    ASSERT_TRUE(model->turnError());
    EXPECT_FALSE(model->isProcessing());
    ASSERT_TRUE(chat->resumableChatRequest());
    // Still paused, so the failed attempts cost the person neither the request nor a later try.
    EXPECT_TRUE(chat->resumableChatRequest()->isPaused());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ChatResumeTests, NothingToResumeOrATurnRunningIsRefusedWithAWarning)
{
    // Nothing is stored yet, so the tap is refused with a log entry; a tap during a pending resume
    // leaves none.
    model->resumePausedRequest();
    const auto refusals = environment.logger->eventsWithAction(QStringLiteral("resumePausedRequest"));
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals[0].message, QStringLiteral("resumePausedRequest rejected"));
    // The field tells the two refusals apart: false when there is nothing to resume, true when a
    // turn is running.
    EXPECT_EQ(refusals[0].fields.value(QStringLiteral("isProcessing")), false);
    EXPECT_EQ(count("chat_resumed"), 0);

    scriptToolCallThenStall();
    startTurn(QStringLiteral("Plant tulips"));
    model->resumePausedRequest();
    const auto whileRunning = environment.logger->eventsWithAction(QStringLiteral("resumePausedRequest"));
    // The logger keeps the first refusal, so the new one is at index 1.
    ASSERT_EQ(whileRunning.size(), 2);
    EXPECT_EQ(whileRunning[1].fields.value(QStringLiteral("isProcessing")), true);
    EXPECT_EQ(count("chat_resumed"), 0);
}

TEST_F(ChatResumeTests, DiscardDropsTheRequestItsFileAndTheTurnsLeftovers)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    pauseMidTurn();
    ASSERT_TRUE(UnreadChatsStore::shared().pausedChats().contains(chat->id()));
    ASSERT_FALSE(model->activity().progressLog().empty());
    // The ticket and the error are set by hand, since the pause does not supply them and the
    // checks below need something to be cleared.
    model->setWorkingRoadmapItemID(QStringLiteral("item-1"));
    model->setTurnError(duzudevi::VidivError::invalidResponse());

    model->discardPausedRequest();

    EXPECT_FALSE(chat->resumableChatRequest());
    // The chat forgets the request at once, but the file goes later, so only this check waits.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !QFile::exists(resumableFile()); }));
    EXPECT_FALSE(UnreadChatsStore::shared().pausedChats().contains(chat->id()));
    EXPECT_TRUE(model->activity().progressLog().empty());
    EXPECT_FALSE(model->workingRoadmapItemID());
    EXPECT_FALSE(model->turnError());
    const auto discarded = analytics.client().events(QStringLiteral("chat_pause_discarded"));
    ASSERT_EQ(discarded.size(), 1);
    // The event still names the reason of the request that was just dropped.
    EXPECT_EQ(discarded[0].properties.value(QStringLiteral("pause_reason")), QStringLiteral("networkRetriesExceeded"));
    model->draft().setText(QStringLiteral("Plant roses instead"));
    EXPECT_TRUE(model->canSend()) << "the chat takes prompts again";

    model->setTurnError(duzudevi::VidivError::invalidResponse());
    model->discardPausedRequest();
    EXPECT_FALSE(model->turnError()) << "with nothing stored the error still goes";
    EXPECT_EQ(analytics.client().events(QStringLiteral("chat_pause_discarded")).size(), 1) << "but nothing is reported";
}

TEST_F(ChatResumeTests, DiscardWhileATurnRunsChangesNothing)
{
    scriptToolCallThenStall();
    startTurn(QStringLiteral("Plant tulips"));
    // Waits until there is a request that a discard could drop; otherwise the checks below would
    // prove nothing.
    ASSERT_TRUE(testsupport::waitUntil([&] { return chat->resumableChatRequest().has_value(); }));
    model->setTurnError(duzudevi::VidivError::invalidResponse());

    model->discardPausedRequest();

    EXPECT_TRUE(chat->resumableChatRequest());
    EXPECT_TRUE(model->turnError());
    EXPECT_EQ(count("chat_pause_discarded"), 0);
}

TEST_F(ChatResumeTests, PausedRequestPropertiesCountWholeSecondsAndNameAnUnknownReason)
{
    const auto now = duzudevi::Date::fromSecondsSinceReference(800'000'000.0);
    // A second model of the same chat with a fixed clock, so that the paused seconds come out
    // exact.
    ChatViewModel clocked(chat, [now] { return now; });
    struct Case {
        const char* name;
        std::optional<Reason> reason;
        std::optional<duzudevi::Date> pausedAt;
        QVariantMap expected;
    };
    const QString provider = QStringLiteral("premiumModels");
    // 90.7 seconds become 90, cut and not rounded to 91. A missing pause time leaves the key out,
    // which keeps it apart from the 0 of a request paused just now, while a missing reason is sent
    // as "unknown".
    for (const Case& paused :
         {Case{"paused 90.7 seconds ago", Reason::requestCancelled, now.addingSeconds(-90.7),
               {{"pause_reason", "requestCancelled"}, {"provider", provider}, {"paused_seconds", qint64(90)}}},
          Case{"no reason, no pause time", std::nullopt, std::nullopt, {{"pause_reason", "unknown"}, {"provider", provider}}},
          Case{"just paused", Reason::failed, now, {{"pause_reason", "failed"}, {"provider", provider}, {"paused_seconds", qint64(0)}}}}) {
        SCOPED_TRACE(paused.name);
        auto request = newRequest(QStringLiteral("Plant tulips"));
        request.pauseReason = paused.reason;
        request.pausedAt = paused.pausedAt;
        // Compares the whole map, so an extra key fails the test just as a wrong value does.
        EXPECT_EQ(clocked.pausedRequestProperties(request), paused.expected);
    }
}

} // namespace
} // namespace vosk::testing
