/*
 * Drives context compaction from start to end: requested by the user, cut off by an expired
 * background run, failing on the server, and triggered inside a turn. A compaction sends one
 * request to the fake server and, on success, adds its summary to the history as a last entry,
 * keeping the earlier ones. Meanwhile it holds a background run, which has to end on every path.
 * The tests script the server's answers first, start the work, wait for the state to change, and
 * then compare history, run log, background runs and analytics events.
 */
#include "Core/ChatSession/ChatTurnFixture.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

const QString compacting = QStringLiteral("Compacting context...");

// Compactions of the Garden chat, on request and in the middle of a turn,
// through the shared runner and the fake model server.
class ChatCompactionTests : public ChatTurnFixture {
protected:
    // One prompt and one answer, which is enough for a compaction to be offered. The entry counts
    // of 2 expected in the events come from here.
    void giveHistory()
    {
        chat->append(duzudevi::ConversationEntry::userPrompt(QStringLiteral("Plant roses"), duzudevi::Date::now()));
        chat->append(duzudevi::ConversationEntry::agentResponse(QStringLiteral("The roses are planted."),
                                                                duzudevi::Date::now()));
    }
    QStringList logTexts() const
    {
        QStringList texts;
        for (const auto& line : model->activity().progressLog())
            texts.append(line.text);
        return texts;
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. With no run at
    // all, value(0) gives a null ID instead of reading past the end.
    QUuid onlyBackgroundRun() const
    {
        const auto runs = AgentBackgroundTasks::shared().runIDs();
        EXPECT_EQ(runs.size(), 1);
        return runs.value(0);
    }
    QString historyFile() const { return chatsFolder() + "/" + chat->id() + "/history.json"; }
    // A file that cannot be opened reads as empty, so a test can poll this until the history has
    // been written.
    QByteArray storedHistory() const
    {
        QFile file(historyFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(ChatCompactionTests, ACompactionOnRequestAddsOneSummaryEntryClearsTheRunLogAndIsNotOfferedTwice)
{
    giveHistory();
    const QString summary = QStringLiteral("Roses planted; tulips come next.");
    // The answer is queued before the compaction starts, so it is ready when the request arrives.
    scriptText(summary);
    ASSERT_TRUE(model->canCompact());

    model->compactContext();
    // These checks run before the test waits for anything, so the compacting state, the progress
    // line and the background run must all be set up by the time compactContext() returns.
    EXPECT_TRUE(model->isCompacting());
    EXPECT_EQ(logTexts(), QStringList{compacting});
    const auto run = AgentBackgroundTasks::shared().run(onlyBackgroundRun());
    ASSERT_TRUE(run);
    EXPECT_EQ(run->subtitle, compacting);
    EXPECT_EQ(run->title, QStringLiteral("Garden"));
    EXPECT_EQ(run->expiredSubtitle, QStringLiteral("Paused. Open Tarnwick to resume"));
    // The draft gets some text so that an empty draft cannot be the reason why steering is
    // refused.
    model->draft().setText(QStringLiteral("Mind the roses"));
    EXPECT_FALSE(model->canSteer()) << "no steering while compacting";
    EXPECT_FALSE(model->sendSteer());
    EXPECT_FALSE(model->canCompact());

    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isCompacting(); }));
    const auto& history = chat->conversationHistory();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_TRUE(history.back().isCompaction());
    EXPECT_EQ(history.back().displayText(), summary);
    EXPECT_TRUE(model->activity().progressLog().empty()) << "no note outside a turn";
    EXPECT_FALSE(model->turnError());
    EXPECT_TRUE(AgentBackgroundTasks::shared().isEmpty());
    // The history reaches the disk separately from the change in memory, so the file is polled
    // instead of read once.
    EXPECT_TRUE(testsupport::waitUntil([&] { return storedHistory().contains(summary.toUtf8()); }));

    EXPECT_FALSE(model->canCompact()) << "the history already ends in a compaction";
    // Calling it although canCompact() is false must do nothing: the server still counts one
    // request and the history three entries.
    model->compactContext();
    EXPECT_FALSE(model->isCompacting());
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(chat->conversationHistory().size(), 3u);

    const auto requested = events("chat_compaction_requested");
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested[0].properties.value(QStringLiteral("entry_count")), 2);
    EXPECT_EQ(requested[0].properties.value(QStringLiteral("provider")), QStringLiteral("premiumModels"));
    const auto compacted = events("chat_compacted");
    ASSERT_EQ(compacted.size(), 1);
    EXPECT_EQ(compacted[0].properties.value(QStringLiteral("reason")), QStringLiteral("requested"));
    // Counts the entries that went into the compaction, so it stays at 2 although the history now
    // holds 3 with the summary.
    EXPECT_EQ(compacted[0].properties.value(QStringLiteral("entry_count")), 2);
    EXPECT_EQ(compacted[0].properties.value(QStringLiteral("summary_length")), summary.size());
}

TEST_F(ChatCompactionTests, NothingIsCompactedWithoutHistoryDuringATurnOrWithAStoredRequest)
{
    EXPECT_FALSE(model->canCompact()) << "empty history";
    model->compactContext();
    EXPECT_FALSE(model->isCompacting());

    giveHistory();
    chat->setResumableChatRequest(newRequest(QStringLiteral("Plant tulips")));
    EXPECT_FALSE(model->canCompact()) << "a stored request";
    chat->clearResumableChatRequest();
    // With the request cleared compaction is offered again, so the stored request alone was in the
    // way.
    EXPECT_TRUE(model->canCompact());

    startStalledTurn();
    EXPECT_FALSE(model->canCompact()) << "a turn runs";
    model->compactContext();
    EXPECT_FALSE(model->isCompacting());
    // Neither refused call leaves an event: the request is reported only once a compaction really
    // starts.
    EXPECT_TRUE(events("chat_compaction_requested").isEmpty());
}

TEST_F(ChatCompactionTests, AnExpiredBackgroundRunCancelsTheCompactionAndLeavesTheHistory)
{
    giveHistory();
    // The stalled answer keeps the compaction open, so it can end only through the expiry below.
    server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
    model->compactContext();
    // Waits until the request has reached the server, so the expiry cancels work under way and not
    // a compaction that has yet to send anything.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !server.requests().isEmpty(); }));

    AgentBackgroundTasks::shared().expire(onlyBackgroundRun());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isCompacting(); }));

    EXPECT_EQ(chat->conversationHistory().size(), 2u);
    EXPECT_TRUE(model->turnError());
    EXPECT_TRUE(model->activity().progressLog().empty());
    EXPECT_TRUE(AgentBackgroundTasks::shared().isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("Compaction on request failed")));
    const auto failed = events("chat_compaction_failed");
    ASSERT_EQ(failed.size(), 1);
    // An expiry is reported as cancelled, while a server failure is reported as error. Both leave
    // the history at its two entries.
    EXPECT_EQ(failed[0].properties.value(QStringLiteral("reason")), QStringLiteral("cancelled"));
    EXPECT_EQ(failed[0].properties.value(QStringLiteral("provider")), QStringLiteral("premiumModels"));
    EXPECT_TRUE(events("chat_compacted").isEmpty());
}

TEST_F(ChatCompactionTests, ACompactionWhoseViewModelWasReleasedChangesNothingButStillEndsItsBackgroundRun)
{
    giveHistory();
    server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
    model->compactContext();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !server.requests().isEmpty(); }));
    // The run is looked up while the view model still exists, and its ID is kept to expire it
    // afterwards.
    const QUuid runID = onlyBackgroundRun();
    // Both steps come before the expiry, so the compaction ends when its view model is already
    // released.
    ChatSessionStore::shared().forgetViewModel(chat->id());
    model.reset();

    AgentBackgroundTasks::shared().expire(runID);
    EXPECT_TRUE(testsupport::waitUntil([] { return AgentBackgroundTasks::shared().isEmpty(); }))
        << "a run left behind would keep the system awake for good";
    EXPECT_EQ(chat->conversationHistory().size(), 2u);
    // Unlike an expiry with a living view model, this one reports no failure.
    EXPECT_TRUE(events("chat_compaction_failed").isEmpty());
    // Puts a view model back, so the fixture ends the test with one, as it began.
    model = ChatSessionStore::shared().makeViewModel(chat);
}

TEST_F(ChatCompactionTests, AFailedCompactionShowsAKnownSentenceAndARefusedBackgroundStartOnlyLogs)
{
    giveHistory();
    // Makes the start of a background run fail, which must be logged but must not stop the
    // compaction.
    AgentBackgroundTasks::shared().setRefusesRunsForTesting(true);
    server.script(FakeModelServer::route(messagesFormat),
                  ScriptedAnswer::json(400, R"({"type":"error","error":{"type":"invalid_request_error","message":"raw gateway text"}})"));
    model->compactContext();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isCompacting(); }));

    EXPECT_TRUE(logged(QStringLiteral("Compaction runs without a background task")));
    // The count of one also shows that the 400 answer is not tried again.
    EXPECT_EQ(server.requests().size(), 1) << "the compaction went on without background time";
    ASSERT_TRUE(model->turnError());
    // The server's own words must not reach the user, so the shown error may not contain them.
    EXPECT_FALSE(model->turnError()->message().contains(QStringLiteral("raw gateway text")));
    EXPECT_EQ(chat->conversationHistory().size(), 2u);
    const auto failed = events("chat_compaction_failed");
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0].properties.value(QStringLiteral("reason")), QStringLiteral("error"));
    EXPECT_TRUE(model->canCompact()) << "the chat is idle again";
}

TEST_F(ChatCompactionTests, AMidTurnCompactionReplacesItsProgressLineInPlaceOrAppendsItsNote)
{
    // 170,000 of 200,000 tokens is 85 percent of the window.
    chat->updateContextTokens(170000); // beyond the share of the 200,000-token window that triggers it
    const QString summary = QStringLiteral("Tulips half planted.");
    scriptText(summary);
    // Answers are used in order: the first request, the compaction, gets the summary, and the
    // turn's own request then stalls. The turn is thus still running, with its request stored,
    // while the checks below are made.
    server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
    auto request = newRequest(QStringLiteral("Plant tulips"));
    // A line from before the compaction shows that only the progress line is replaced and that
    // earlier ones survive.
    request.progressLog = std::vector<duzudevi::ResumableChatProgressLine>{
        {QStringLiteral("Read README.md"), duzudevi::ResumableChatProgressLineKind::toolCompleted}};
    model->processTurn(QStringLiteral("Plant tulips"), {}, {}, request, true);

    const QString note = QStringLiteral("Compacted the context to fit the window");
    ASSERT_TRUE(testsupport::waitUntil([&] { return logTexts().contains(note); }))
        << logTexts().join(" | ").toStdString();
    // Two lines, not three: the note took the place of the progress line instead of following it.
    EXPECT_EQ(logTexts(), (QStringList{QStringLiteral("Read README.md"), note}));
    EXPECT_EQ(model->activity().progressLog().back().kind, ToolActionLine::Kind::toolCompleted);
    ASSERT_TRUE(chat->conversationHistory().back().isCompaction());
    EXPECT_EQ(chat->conversationHistory().back().displayText(), summary);
    const auto stored = chat->resumableChatRequest();
    ASSERT_TRUE(stored && stored->progressLog);
    EXPECT_EQ(stored->progressLog->back().text, note) << "the note is saved with the turn";
    const auto compacted = events("chat_compacted");
    ASSERT_EQ(compacted.size(), 1);
    // A compaction started by the token count reports threshold, where one asked for by the user
    // reports requested.
    EXPECT_EQ(compacted[0].properties.value(QStringLiteral("reason")), QStringLiteral("threshold"));
    EXPECT_EQ(compacted[0].properties.value(QStringLiteral("summary_length")), summary.size());

    // Called directly, without a compaction having put up a progress line, so there is nothing to
    // replace. The agent reason also selects another wording for the note.
    model->recordCompaction({QStringLiteral("Later notes."), std::nullopt, std::nullopt}, duzudevi::CompactionReason::agent);
    EXPECT_EQ(logTexts(), (QStringList{QStringLiteral("Read README.md"), note, QStringLiteral("Compacted the context as asked")}))
        << "with no progress line left, the note is appended";
    // The appended note is saved with the stored request too, as the third line.
    EXPECT_EQ(chat->resumableChatRequest()->progressLog->size(), 3u);
}

} // namespace
} // namespace vosk::testing
