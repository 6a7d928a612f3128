/*
 * Drives whole chat turns against a scripted model server and checks what is left behind when they
 * finish, pause, expire, fail or are refused. A turn is started through the fixture, runs
 * asynchronously and is waited for by polling the view model. Its outcome is then read from the
 * chat in memory, the resumable request on disk, the posted notifications, the analytics and the
 * shared stores. Those stores are keyed by chat or run, so several tests clear their chat's mark
 * at the end. A turn meant to be interrupted is scripted to stall after a tool call, which leaves
 * it open while the test acts.
 */
#include "Core/ChatSession/ChatTurnFixture.h"
#include "Core/RunningChats/RunningChats.h"

namespace vosk::testing {
namespace {

class ChatTurnTests : public ChatTurnFixture {};

TEST_F(ChatTurnTests, AFinishedTurnEndsOnDiskAndTellsOnlyAPersonNotLookingAtTheChat)
{
    // Both passes use the same chat, one after the other, so whatever piles up must be cleared or
    // measured anew: the posted notifications are emptied and the entry count is read again before
    // the turn.
    for (const bool onScreen : {false, true}) {
        SCOPED_TRACE(onScreen ? "chat on screen" : "chat not on screen");
        desktop->posted.clear();
        showChat(onScreen);
        const qsizetype entriesBefore = chat->entryCount();
        scriptText(QStringLiteral("The **roses** are planted."));
        int starts = 0;
        // Registers a call for this chat that the scripted answer never makes, so its absence
        // afterwards shows that the end of the turn drops the chat's calls as a whole and not just
        // those it saw finish.
        ToolCallThreads::registerCalls({QStringLiteral("stray_call")}, {chat->projectID(), chat->id(), chat->id()});
        startTurn(QStringLiteral("Plant roses"), [&] { ++starts; });
        ASSERT_TRUE(model->isProcessing());
        ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));

        EXPECT_EQ(starts, 1);
        EXPECT_FALSE(model->turnError());
        EXPECT_FALSE(ToolCallThreads::context(QStringLiteral("stray_call"))) << "the chat's calls are forgotten";
        ASSERT_EQ(chat->entryCount(), entriesBefore + 1);
        EXPECT_EQ(chat->conversationHistory().back().type(), duzudevi::ConversationEntry::EntryType::agentResponse);
        EXPECT_EQ(chat->conversationHistory().back().displayText(), QStringLiteral("The **roses** are planted."));
        EXPECT_FALSE(chat->resumableChatRequest());
        // The request is already gone from memory at this point, but the file is polled for, since
        // its removal may land later than the end of the turn.
        EXPECT_TRUE(testsupport::waitUntil([&] { return !QFile::exists(resumableFile()); }));
        EXPECT_FALSE(RunningChats::shared().isRunning(chat->id()));
        EXPECT_TRUE(AgentBackgroundTasks::shared().isEmpty());

        const auto finished = postedFor(QStringLiteral("tarnwick.completion."));
        if (onScreen) {
            EXPECT_TRUE(finished.isEmpty());
            EXPECT_FALSE(UnreadChatsStore::shared().state(chat->id()));
        } else {
            ASSERT_EQ(finished.size(), 1);
            EXPECT_EQ(finished[0].title, QStringLiteral("Finished \u2014 Garden"));
            // The notification carries plain text: the stored answer above keeps its two pairs of
            // asterisks, while the body here has lost them.
            EXPECT_EQ(finished[0].body, QStringLiteral("The roses are planted."));
            EXPECT_EQ(finished[0].userInfo.value(QStringLiteral("chatID")), chat->id());
            EXPECT_EQ(UnreadChatsStore::shared().state(chat->id()), TurnOutcome::finished);
            UnreadChatsStore::shared().markRead(chat->id());
        }
    }
    // Analytics are not cleared between the passes, so one event from each of the two gives 2. The
    // completion is counted whether or not the chat was on screen.
    const auto completed = analytics.client().events(QStringLiteral("chat_completed"));
    ASSERT_EQ(completed.size(), 2);
    EXPECT_EQ(completed[0].properties.value(QStringLiteral("provider")), QStringLiteral("premiumModels"));
    EXPECT_EQ(completed[0].properties.value(QStringLiteral("resume_count")), 0);
    EXPECT_EQ(completed[0].properties.value(QStringLiteral("prompt_source")), QStringLiteral("built_in"));
}

TEST_F(ChatTurnTests, APauseMidTurnIsStoredWithItsReasonRunLogAndCheckpoint)
{
    // The script stalls after the tool call, so the turn cannot end by itself before the pause
    // below.
    scriptToolCallThenStall();
    startTurn(QStringLiteral("Plant tulips"));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const auto stored = storedRequest();
        return stored && stored->checkpoint;
    })) << "the loop's checkpoint reaches resumable.json while the turn runs";
    // The checkpoint alone is not enough to go on: the pause must come after the tool's line is in
    // the log, because the stored log is later expected to hold that line just before the pause
    // line.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const auto& log = model->activity().progressLog();
        return !log.empty() && log.back().kind == ToolActionLine::Kind::toolCompleted;
    })) << "the read_file call ran";
    // Copied now because the pause clears the model's run ID, and the registry is asked about this
    // run afterwards.
    const auto runID = *model->activeRunID();

    model->pause(Reason::manuallyPaused, QStringLiteral("Paused by you."));

    // These four are checked without waiting: the pause has to release the run before it returns.
    // Only the write to disk is given time, below.
    EXPECT_FALSE(model->isProcessing());
    EXPECT_FALSE(model->activeRunID());
    EXPECT_FALSE(BackgroundContinuationRequestRegistry::shared().contains(runID));
    EXPECT_TRUE(AgentBackgroundTasks::shared().isEmpty());
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const auto stored = storedRequest();
        return stored && stored->isPaused();
    }));
    const auto stored = *storedRequest();
    EXPECT_EQ(stored.pauseReason, Reason::manuallyPaused);
    EXPECT_EQ(stored.pauseMessage, QStringLiteral("Paused."));
    EXPECT_TRUE(stored.checkpoint);
    ASSERT_TRUE(stored.progressLog && !stored.progressLog->empty());
    EXPECT_EQ(stored.progressLog->back().text, QStringLiteral("Paused."));
    // Guards the index on the next check, since size minus 2 would wrap around for a shorter log.
    // With exactly 2 lines, index 0 is the tool's line and index 1 the pause line.
    ASSERT_GE(stored.progressLog->size(), 2u) << "the read_file call's line is in the run log";
    EXPECT_EQ((*stored.progressLog)[stored.progressLog->size() - 2].kind,
              duzudevi::ResumableChatProgressLineKind::toolCompleted);
    // The turn ran in a single stretch, and the pause must close it: a segment without an end
    // would still count as open.
    ASSERT_TRUE(stored.loopSegments && stored.loopSegments->size() == 1);
    EXPECT_TRUE(stored.loopSegments->front().end);
    EXPECT_EQ(UnreadChatsStore::shared().pausedChats().contains(chat->id()), true);

    // Waits for the cancelled request to report back, so that the checks below run after the late
    // result had its chance to overwrite the pause.
    ASSERT_TRUE(testsupport::waitUntil([&] { return logged(QStringLiteral("Stale run result dropped")); }))
        << "the stopped request's own end comes late and changes nothing";
    EXPECT_TRUE(chat->resumableChatRequest() && chat->resumableChatRequest()->isPaused());
    EXPECT_TRUE(postedFor(QStringLiteral("tarnwick.paused.")).isEmpty()) << "the person paused it";
    const auto paused = analytics.client().events(QStringLiteral("chat_paused"));
    ASSERT_EQ(paused.size(), 1);
    EXPECT_EQ(paused[0].properties.value(QStringLiteral("reason")), QStringLiteral("manuallyPaused"));
    EXPECT_EQ(paused[0].properties.value(QStringLiteral("had_active_request")), true);
    UnreadChatsStore::shared().clearPause(chat->id());
}

TEST_F(ChatTurnTests, ASecondTurnIsRefusedAndStaleCheckpointsAreDropped)
{
    scriptToolCallThenStall();
    startTurn(QStringLiteral("Plant tulips"));
    const auto firstRun = model->activeRunID();
    int refusals = 0;
    // The third argument is the callback for a turn that could not start. It is counted right
    // after the call, and the run ID check shows that the refusal left the first run in place.
    startTurn(QStringLiteral("Plant lilies"), {}, [&] { ++refusals; });
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(model->activeRunID(), firstRun);
    EXPECT_TRUE(logged(QStringLiteral("processTurn rejected: a turn is already processing")));

    ASSERT_TRUE(testsupport::waitUntil([&] { return chat->resumableChatRequest() && chat->resumableChatRequest()->checkpoint; }));
    const auto kept = chat->resumableChatRequest()->checkpoint;
    duzudevi::AgentLoopCheckpoint stale = *kept;
    // Makes the copy differ from the stored checkpoint, or the comparisons below could not tell
    // which one was kept. A stored round of 1 would become 8 here.
    stale.round = kept->round + 7;
    // A fresh UUID can't match the active run, so the save must be ignored while that run is going
    // on.
    model->saveCheckpoint(stale, QUuid::createUuid());
    EXPECT_EQ(chat->resumableChatRequest()->checkpoint, kept) << "another run's checkpoint";

    model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
    // The same checkpoint now comes under the first run's own ID after the pause has cleared the
    // active run. It is accepted, so progress that arrives just after a pause is not lost for the
    // resume.
    model->saveCheckpoint(stale, *firstRun);
    EXPECT_EQ(chat->resumableChatRequest()->checkpoint, stale) << "a late checkpoint with no run active is kept";
}

TEST_F(ChatTurnTests, AnExpiredBackgroundRunPausesTheTurnAndTellsThePerson)
{
    scriptToolCallThenStall();
    startTurn(QStringLiteral("Plant tulips"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return chat->resumableChatRequest() && chat->resumableChatRequest()->checkpoint; }));
    const auto runID = *model->activeRunID();
    // The background run is registered under the model's own run ID, which is how an expiry finds
    // its way back to this turn.
    const auto run = AgentBackgroundTasks::shared().run(runID);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->title, QStringLiteral("Garden"));
    EXPECT_EQ(run->projectID, *chat->projectID());
    EXPECT_EQ(run->expiredSubtitle, QStringLiteral("Paused. Open Tarnwick to resume"));

    // Expiry is started from the background tasks and not from the model, so the turn's end is
    // waited for, unlike after a direct pause.
    AgentBackgroundTasks::shared().expire(runID);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));

    ASSERT_TRUE(chat->resumableChatRequest());
    EXPECT_EQ(chat->resumableChatRequest()->pauseReason, Reason::backgroundTaskExpired);
    const auto notices = postedFor(QStringLiteral("tarnwick.paused."));
    // A pause the person didn't ask for is announced, in contrast to the manual pause, which posts
    // nothing.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].title, QStringLiteral("Tarnwick paused \u2014 Garden"));
    EXPECT_EQ(notices[0].body, QStringLiteral("Paused."));
    EXPECT_EQ(notices[0].userInfo.value(QStringLiteral("kind")), QStringLiteral("paused"));
    EXPECT_EQ(analytics.client().events(QStringLiteral("pause_notification_delivered")).size(), 1);
    UnreadChatsStore::shared().clearPause(chat->id());
}

TEST_F(ChatTurnTests, AStartTheBackgroundHolderRefusesEndsTheTurnAndItsBackgroundRun)
{
    AgentBackgroundTasks::shared().setRefusesRunsForTesting(true);
    int starts = 0;
    int failures = 0;
    startTurn(QStringLiteral("Plant roses"), [&] { ++starts; }, [&] { ++failures; });
    // The run is already registered when the start returns, and the refusal arrives later. That is
    // why the turn's failure must also remove the run, which is checked after the wait.
    EXPECT_FALSE(AgentBackgroundTasks::shared().isEmpty());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));

    EXPECT_EQ(starts, 0);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(model->activeRunID());
    ASSERT_TRUE(model->turnError());
    EXPECT_EQ(model->turnError()->message(),
              QStringLiteral("Could not start this task. Device may be overloaded, please try again in a moment"));
    EXPECT_TRUE(AgentBackgroundTasks::shared().isEmpty());
    // The refusal comes before any work is done: no request has reached the model server, and the
    // start callback has not run.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ChatTurnTests, AFailedTurnShowsAKnownSentenceDropsTheRequestAndTellsThePerson)
{
    // The error text is a marker that can be searched for later: it must be missing from what the
    // person sees and present in the analytics event.
    server.script(FakeModelServer::route(messagesFormat),
                  ScriptedAnswer::json(400, R"({"type":"error","error":{"type":"invalid_request_error","message":"raw gateway text"}})"));
    startTurn(QStringLiteral("Plant roses"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));

    ASSERT_TRUE(model->turnError());
    EXPECT_FALSE(model->turnError()->message().contains(QStringLiteral("raw gateway text")));
    // Unlike a pause, a failure leaves nothing to resume, so the request goes from memory and then
    // from disk.
    EXPECT_FALSE(chat->resumableChatRequest());
    EXPECT_TRUE(testsupport::waitUntil([&] { return !QFile::exists(resumableFile()); }));
    EXPECT_EQ(UnreadChatsStore::shared().state(chat->id()), TurnOutcome::failed);
    // Failures share the identifier prefix of pauses, so the kind in the user info is what tells
    // the two apart.
    const auto notices = postedFor(QStringLiteral("tarnwick.paused."));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].userInfo.value(QStringLiteral("kind")), QStringLiteral("failed"));
    EXPECT_EQ(notices[0].body, model->turnError()->message());
    const auto failed = analytics.client().events(QStringLiteral("chat_failed"));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0].properties.value(QStringLiteral("error_message")).toString().contains(QStringLiteral("raw gateway text")))
        << "analytics keep the received text, the person sees the known sentence";
    UnreadChatsStore::shared().markRead(chat->id());
}

} // namespace
} // namespace vosk::testing
