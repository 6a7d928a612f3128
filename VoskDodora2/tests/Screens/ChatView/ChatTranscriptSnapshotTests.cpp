/*
 * Checks how a chat's state turns into transcript rows, flags, timers and heights, using plain
 * values and no widgets. ChatState points a snapshot at a history and fixes the clock; a case then
 * sets a few fields and compares what the snapshot derives from them. The index just past the last
 * entry matters throughout: a flying prompt or a streaming answer stands there before the history
 * holds it. The paging tests come first, because the window they check decides which entries
 * become rows later on.
 */
#include "Screens/ChatView/ChatTranscriptSnapshot.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::ConversationEntry;
using duzudevi::Date;
using TranscriptRowKind = TranscriptRow::Kind;

// Entries made by the helpers below share this time, so only their index tells them apart in
// order. The snapshot's clock stands 1000 seconds later.
const Date start = Date::fromSecondsSinceReference(1000);

ConversationEntry prompt(const QString& text = QStringLiteral("Hi"))
{
    return ConversationEntry::userPrompt(text, start);
}
// Without segments the answer carries no worked time. The timer tests pass segments, whose lengths
// become the worked duration.
ConversationEntry answer(std::optional<std::vector<duzudevi::AgentLoopSegment>> segments = std::nullopt)
{
    return ConversationEntry::agentResponse(QStringLiteral("Done"), start, std::nullopt, std::move(segments));
}
// Only the completed flag decides whether the card still counts as open; the title is derived from
// the id so that cards differ.
ConversationEntry card(const QString& id, bool completed)
{
    duzudevi::Card value;
    value.id = id;
    value.title = QStringLiteral("Question ") + id;
    return ConversationEntry::formCard(value, start, completed);
}
// Prompts land on even indexes and answers on odd ones. An odd count therefore ends with an
// unanswered prompt (3 ends with the prompt at 2) and an even count with an answer (4 ends with
// the answer at 3).
std::vector<ConversationEntry> conversation(int count)
{
    std::vector<ConversationEntry> history;
    for (int index = 0; index < count; ++index)
        history.push_back(index % 2 == 0 ? prompt() : answer());
    return history;
}

// Keeps the address of the entries, not a copy, so the vector given to the constructor must
// outlive the state.
struct ChatState : ChatTranscriptSnapshot {
    explicit ChatState(const std::vector<ConversationEntry>& entries)
    {
        history = &entries;
        // A fixed time makes running durations exact: a segment begun at now minus 5 has run for 5
        // seconds.
        now = Date::fromSecondsSinceReference(2000);
    }
    // An index equal to the history's size puts the prompt just past the last entry. Any smaller
    // index names an entry that already exists, and the flag tests below expect such a prompt not
    // to count as the newest.
    void pendingAt(qsizetype index)
    {
        flight.pendingPrompt = TranscriptPendingPrompt{index, QStringLiteral("Fly"), {}};
    }
};

// The end is exclusive: 2 to 12 gives the ten rows 2 to 11. Asking for 13 with twelve entries adds
// the provisional row 12.
std::vector<TranscriptRow> entryRows(qsizetype from, qsizetype to)
{
    std::vector<TranscriptRow> rows;
    for (qsizetype index = from; index < to; ++index)
        rows.push_back({TranscriptRowKind::entry, index});
    return rows;
}

// The window starts with ten entries, so 25 of them begin at 25 - 10 = 15. Each press returns the
// index that was first before it, which is the row a view has to hold in place: 15, then 5. The
// third window would start below zero and is clamped to 0.
TEST(TranscriptPagingTests, TwentyFiveEntriesPageBackTenAtATimeKeepingTheEarliestShownEntry)
{
    TranscriptPaging paging;
    paging.appeared(25);
    EXPECT_EQ(paging.firstDisplayedIndex(25), 15);
    EXPECT_EQ(paging.loadOlder(25), 15);
    EXPECT_EQ(paging.firstDisplayedIndex(25), 5);
    EXPECT_EQ(paging.loadOlder(25), 5);
    EXPECT_EQ(paging.firstDisplayedIndex(25), 0);
}

TEST(TranscriptPagingTests, ArrivingEntriesAreShownInAdditionAndAnotherChatStartsOver)
{
    TranscriptPaging paging;
    paging.appeared(12);
    EXPECT_EQ(paging.firstDisplayedIndex(12), 2);
    // Three arrivals raise the limit from 10 to 13, so 15 - 13 keeps entry 2 first. Without the
    // wider limit the oldest shown entries would drop out as new ones come.
    paging.countChanged(12, 15);
    EXPECT_EQ(paging.displayedMessageLimit, 13);
    EXPECT_EQ(paging.firstDisplayedIndex(15), 2);
    // A count that shrinks below the limit must not give a negative index, so all four entries
    // show.
    paging.countChanged(15, 4);
    EXPECT_EQ(paging.firstDisplayedIndex(4), 0);
    // Pages back first, so that the change of chat has a widened window to undo. Afterwards the
    // limit is ten again and 30 - 10 = 20 is the first entry.
    paging.loadOlder(30);
    paging.chatChanged(30);
    EXPECT_EQ(paging, (TranscriptPaging{10, 30}));
    EXPECT_EQ(paging.firstDisplayedIndex(30), 20);
}

// An entry's marker carries its index, since many such rows exist at once. The named rows of the
// other kinds have one fixed marker each.
TEST(TranscriptPagingTests, MarkersNameTheRowsAsTheScrollRulesKnowThem)
{
    const struct {
        TranscriptRow row;
        const char* marker;
    } cases[] = {
        {{TranscriptRowKind::loadOlder}, "load-older-messages"},
        {{TranscriptRowKind::entry, 17}, "conversation-entry-17"},
        {{TranscriptRowKind::agentActivity}, "agent-activity"},
        {{TranscriptRowKind::pendingResponseStage}, "pending-response-stage"},
        {{TranscriptRowKind::endedTurnNote}, "ended-turn-note"},
        {{TranscriptRowKind::waitingSteers}, "waiting-steers"},
        {{TranscriptRowKind::error}, "error"},
        {{TranscriptRowKind::bottom}, "bottom"},
        {{TranscriptRowKind::closingLoading}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.row.marker(), QString::fromLatin1(c.marker));
}

TEST(ChatTranscriptSnapshotTests, RowsFollowTheStateInTheirOrder)
{
    // Twelve entries exceed the window of ten by two, so entries 0 and 1 stay hidden and the row
    // for loading older ones appears in every expectation.
    const auto history = conversation(12);
    // Builds a new snapshot for each state, so that no flag set for one expectation reaches the
    // next.
    const auto rowsOf = [&](const std::function<void(ChatState&)>& set) {
        ChatState snapshot(history);
        snapshot.paging.appeared(12);
        set(snapshot);
        return snapshot.rows();
    };
    // Puts the row for older messages in front and the given rows behind the entries, so each
    // expectation spells out only the tail that its state changes.
    const auto with = [](std::vector<TranscriptRow> rows, std::initializer_list<TranscriptRow> more) {
        rows.insert(rows.begin(), TranscriptRow{TranscriptRowKind::loadOlder});
        rows.insert(rows.end(), more);
        return rows;
    };

    EXPECT_EQ(rowsOf([](ChatState&) {}), with(entryRows(2, 12), {{TranscriptRowKind::bottom}}));
    // A flying prompt gets its row and an empty stage below it.
    EXPECT_EQ(rowsOf([](ChatState& s) { s.pendingAt(12); }),
              with(entryRows(2, 13), {{TranscriptRowKind::pendingResponseStage}, {TranscriptRowKind::bottom}}));
    // A reply awaited without a slot: the live activity follows the last row.
    EXPECT_EQ(rowsOf([](ChatState& s) { s.isProcessing = true; }),
              with(entryRows(2, 12), {{TranscriptRowKind::agentActivity}, {TranscriptRowKind::bottom}}));
    // The answer streams past the history: one row more, no activity.
    EXPECT_EQ(rowsOf([](ChatState& s) {
                  s.isProcessing = true;
                  // Index 12 is one past the last entry, 11, and false says that the answer is not
                  // complete. The slot supplies the extra row and ends the waiting that would show
                  // the activity.
                  s.responseSlot = ChatResponseStream::Slot{12, false};
              }),
              with(entryRows(2, 13), {{TranscriptRowKind::bottom}}));
    // Steers wait below the activity; an error closes the rows after the loading
    // animation.
    EXPECT_EQ(rowsOf([](ChatState& s) {
                  s.isProcessing = true;
                  // The steer gets a row only because the turn runs; with isProcessing unset,
                  // waitingSteerItems() is empty.
                  s.pendingSteers = {ChatSteer{QUuid::createUuid(), QStringLiteral("faster"), start}};
                  s.hasTurnError = true;
              }),
              with(entryRows(2, 12), {{TranscriptRowKind::agentActivity}, {TranscriptRowKind::waitingSteers}, {TranscriptRowKind::error}, {TranscriptRowKind::bottom}}));
    EXPECT_EQ(rowsOf([](ChatState& s) {
                  s.isLoadingPlaybackRunning = true;
                  // The turn begins at 12, after the last answer at 11, so it has no answer and
                  // the closing animation stays. The history ends with an answer, which keeps the
                  // ended note away.
                  s.loadingTurnStartIndex = 12;
                  s.hasTurnError = true;
              }),
              with(entryRows(2, 12), {{TranscriptRowKind::closingLoading}, {TranscriptRowKind::error}, {TranscriptRowKind::bottom}}));
}

TEST(ChatTranscriptSnapshotTests, APromptWhoseTurnEndedWithoutAnAnswerGetsTheEndedNoteUnderIt)
{
    const auto unanswered = conversation(3); // the prompt at 2 has no answer
    // Declared outside the cases because the snapshot takes its address; it must live until the
    // loop has run.
    const duzudevi::ResumableChatRequest paused = duzudevi::ResumableChatRequest::beginning(unanswered);
    // The first case is the only one that shows the note. Each other case adds a single state that
    // already explains the missing answer or is about to supply what follows, and that alone must
    // suppress it.
    const struct {
        const char* state;
        std::function<void(ChatState&)> set;
        bool endsWithoutAnswer;
    } cases[] = {
        {"idle, nothing else shown", [](ChatState&) {}, true},
        {"the turn runs", [](ChatState& s) { s.isProcessing = true; }, false},
        {"the chat compacts", [](ChatState& s) { s.isCompacting = true; }, false},
        {"the request waits paused", [&](ChatState& s) { s.resumableRequest = &paused; }, false},
        {"the error banner tells", [](ChatState& s) { s.hasTurnError = true; }, false},
        {"a prompt flies to the end", [](ChatState& s) { s.pendingAt(3); }, false},
        {"the answer just streamed in", [](ChatState& s) { s.responseSlot = ChatResponseStream::Slot{3, true}; }, false},
    };
    // The prompt sits at 2, so index 3 in the last two cases is the place of an entry the history
    // does not hold yet.
    for (const auto& c : cases) {
        ChatState snapshot(unanswered);
        c.set(snapshot);
        EXPECT_EQ(snapshot.endsWithoutAnswer(), c.endsWithoutAnswer) << c.state;
        const std::vector<TranscriptRow> rows = snapshot.rows();
        // Looks for the row as well as the flag, so that rows() cannot come to disagree with
        // endsWithoutAnswer().
        const bool noted = std::any_of(rows.begin(), rows.end(), [](const TranscriptRow& row) { return row.kind == TranscriptRowKind::endedTurnNote; });
        EXPECT_EQ(noted, c.endsWithoutAnswer) << c.state;
    }

    // Right under the prompt, before the closing loading animation.
    ChatState idle(unanswered);
    idle.isLoadingPlaybackRunning = true;
    // From index 2 on there is only the prompt, so the turn has no answer and its closing
    // animation shows too. Three entries fit the default window, hence no row for older ones.
    idle.loadingTurnStartIndex = 2;
    EXPECT_EQ(idle.rows(), (std::vector<TranscriptRow>{{TranscriptRowKind::entry, 0}, {TranscriptRowKind::entry, 1}, {TranscriptRowKind::entry, 2},
                                                       {TranscriptRowKind::endedTurnNote}, {TranscriptRowKind::closingLoading}, {TranscriptRowKind::bottom}}));
    // An answered prompt, an empty chat: nothing to say.
    const auto answered = conversation(4);
    EXPECT_FALSE(ChatState(answered).endsWithoutAnswer());
    const std::vector<ConversationEntry> empty;
    EXPECT_FALSE(ChatState(empty).endsWithoutAnswer());
}

TEST(ChatTranscriptSnapshotTests, TheClosingLoadingAnimationWaitsForNoAnswerOfTheTurn)
{
    const auto history = conversation(4); // the last answer sits at 3
    ChatState snapshot(history);
    snapshot.isLoadingPlaybackRunning = true;
    // An answer at or after the turn's start belongs to that turn. With the start at 3 the answer
    // at 3 ends the animation; with the start at 4 the same answer is from an earlier turn and the
    // animation stays.
    snapshot.loadingTurnStartIndex = 3;
    EXPECT_FALSE(snapshot.showsClosingLoading()); // the turn's answer arrived
    snapshot.loadingTurnStartIndex = 4;
    EXPECT_TRUE(snapshot.showsClosingLoading());
    snapshot.isLoadingPlaybackRunning = false;
    EXPECT_FALSE(snapshot.showsClosingLoading());
}

// Covers how the four flags depend on each other. A current slot ends the waiting but not the live
// work, a paused request waits without live work, and a prompt flying to the end turns the other
// three off.
TEST(ChatTranscriptSnapshotTests, DerivedFlagsOfTheSlotThePendingPromptAndTheWork)
{
    auto history = conversation(4);
    struct Case {
        const char* name;
        std::function<void(ChatState&)> set;
        bool slotCurrent, awaiting, liveWork, promptNewest;
    };
    // The paused case only needs a request to point at; its contents play no part in these flags.
    const duzudevi::ResumableChatRequest paused;
    const Case cases[] = {
        {"idle", [](ChatState&) {}, false, false, false, false},
        {"processing", [](ChatState& s) { s.isProcessing = true; }, false, true, true, false},
        {"compacting", [](ChatState& s) { s.isCompacting = true; }, false, true, true, false},
        {"paused", [&](ChatState& s) { s.resumableRequest = &paused; }, false, true, false, false},
        {"slot past the end",
         [](ChatState& s) {
             s.isProcessing = true;
             // Index 4 equals the history's size, so the slot is current although its answer is
             // incomplete.
             s.responseSlot = ChatResponseStream::Slot{4, false};
         },
         true, false, true, false},
        {"complete slot on the last answer",
         [](ChatState& s) {
             // On an entry that the history already holds, here the last at 3, the slot counts as
             // current only once it is complete. The next case differs in that flag alone and gets
             // false.
             s.responseSlot = ChatResponseStream::Slot{3, true};
         },
         true, false, false, false},
        {"incomplete slot on the last answer",
         [](ChatState& s) {
             s.responseSlot = ChatResponseStream::Slot{3, false};
         },
         false, false, false, false},
        {"pending prompt at the end",
         [](ChatState& s) {
             // The prompt takes index 4 itself, so the slot with the same index is not current,
             // and neither waiting nor live work is reported even though the turn runs.
             s.pendingAt(4);
             s.isProcessing = true;
             s.responseSlot = ChatResponseStream::Slot{4, false};
         },
         false, false, false, true},
        {"pending prompt elsewhere", [](ChatState& s) { s.pendingAt(3); }, false, false, false, false},
    };
    for (const Case& c : cases) {
        ChatState snapshot(history);
        c.set(snapshot);
        EXPECT_EQ(snapshot.isResponseSlotCurrent(), c.slotCurrent) << c.name;
        EXPECT_EQ(snapshot.isAwaitingResponse(), c.awaiting) << c.name;
        EXPECT_EQ(snapshot.hasLiveWork(), c.liveWork) << c.name;
        EXPECT_EQ(snapshot.isPromptNewest(), c.promptNewest) << c.name;
    }
    // With a fifth entry the newest prompt is a real one at 4. The last answer is still at 3, but
    // it precedes that prompt, so the current turn has no answer index.
    history.push_back(prompt());
    ChatState snapshot(history);
    EXPECT_TRUE(snapshot.isPromptNewest());
    EXPECT_EQ(snapshot.lastAgentResponseIndex(), 3);
    EXPECT_EQ(snapshot.currentTurnResponseIndex(), std::nullopt);
}

TEST(ChatTranscriptSnapshotTests, TheProvisionalRowsAreThePendingPromptOrAnEmptyAnswer)
{
    const auto history = conversation(2);
    // The history ends at 1, so index 2 has no entry and entryAt() must make one up from the
    // state.
    ChatState snapshot(history);
    snapshot.pendingAt(2);
    const ConversationEntry pending = snapshot.entryAt(2);
    ASSERT_TRUE(pending.as<ConversationEntry::UserPrompt>());
    EXPECT_EQ(pending.displayText(), QStringLiteral("Fly"));
    // The pending prompt has no time of its own yet and carries the fixed distant past, which
    // keeps the made-up entry independent of the clock.
    EXPECT_EQ(pending.timestamp(), ChatTranscriptSnapshot::distantPast);
    EXPECT_TRUE(snapshot.measuresPromptHeight(2));
    EXPECT_FALSE(snapshot.measuresPromptHeight(1));

    // Without a flying prompt the same index stands for the answer to come, an agent response with
    // no text. Indexes inside the history still give the stored entries.
    snapshot.flight = {};
    const ConversationEntry placeholder = snapshot.entryAt(2);
    ASSERT_TRUE(placeholder.as<ConversationEntry::AgentResponse>());
    EXPECT_TRUE(placeholder.displayText().isEmpty());
    EXPECT_EQ(snapshot.entryAt(1), history[1]);
}

TEST(ChatTranscriptSnapshotTests, TimersAndWorkedDurations)
{
    const auto history
        = std::vector{prompt(), answer(std::vector{duzudevi::AgentLoopSegment{start, start.addingSeconds(25)}})};
    ChatState snapshot(history);
    EXPECT_EQ(snapshot.timerState(), std::nullopt);
    EXPECT_EQ(snapshot.settledWorkedDuration(history[1], 1), 25.0);
    // The same answer gives a duration at index 1 and none at index 0: the index passed in decides
    // whether it is the current turn's answer.
    EXPECT_EQ(snapshot.settledWorkedDuration(history[1], 0), std::nullopt);

    duzudevi::ResumableChatRequest request;
    // The snapshot holds the request's address, so the segments added below take effect without
    // setting it again.
    snapshot.resumableRequest = &request;
    EXPECT_EQ(snapshot.timerState(), std::nullopt); // no worked time, no timer
    request.loopSegments = std::vector{duzudevi::AgentLoopSegment{start, start.addingSeconds(40)}};
    EXPECT_EQ(snapshot.timerState(), AgentLoopTimerState::paused(40));
    // The request saved no progress lines, so the closing "Paused." is the only line.
    const auto still = snapshot.stillLog();
    ASSERT_EQ(still.size(), 1u);
    EXPECT_EQ(still.back().text, QStringLiteral("Paused."));

    // A running turn takes precedence over the paused request that is still set: the timer runs
    // and the still log is empty.
    snapshot.isProcessing = true;
    snapshot.currentLoopSegmentStart = snapshot.now.addingSeconds(-5);
    snapshot.completedLoopDuration = 12;
    EXPECT_EQ(snapshot.timerState(), AgentLoopTimerState::running(snapshot.currentLoopSegmentStart, 12));
    EXPECT_TRUE(snapshot.stillLog().empty());
    // The bubble's loading time adds the finished 12 seconds to the 5 since the segment began,
    // which makes 17.
    snapshot.responseSlot = ChatResponseStream::Slot{2, false};
    EXPECT_EQ(snapshot.bubbleLoading(snapshot.entryAt(2), 2), (TranscriptBubbleLoading{17.0, true}));
}

// The worked time stays under the answer of the turn in progress only:
// an earlier turn's answer drops its timer row once a newer one answers,
// and every answer drops it while a new prompt waits after it.
TEST(ChatTranscriptSnapshotTests, OnlyTheLatestTurnsAnswerKeepsItsWorkedTime)
{
    const auto worked = [](double seconds) {
        return answer(std::vector{duzudevi::AgentLoopSegment{start, start.addingSeconds(seconds)}});
    };
    const auto history = std::vector{prompt(), worked(25), prompt(), worked(30)};
    struct Case {
        qsizetype index;
        bool promptWaits;
        std::optional<double> shown;
    };
    // The answers sit at 1 and 3. Only 3 with no prompt waiting keeps its 30 seconds; a prompt at
    // 4 clears both.
    const Case cases[] = {
        {1, false, std::nullopt},
        {3, false, 30.0},
        {1, true, std::nullopt},
        {3, true, std::nullopt},
    };
    for (const Case& entry : cases) {
        ChatState snapshot(history);
        if (entry.promptWaits)
            snapshot.pendingAt(4);
        EXPECT_EQ(snapshot.settledWorkedDuration(history[std::size_t(entry.index)], entry.index), entry.shown)
            << "answer " << entry.index << (entry.promptWaits ? " with a prompt waiting" : "");
    }
}

TEST(ChatTranscriptSnapshotTests, TheScreenPlaybackGoesToTheCurrentTurnsAnswerOnlyOnceItStartedThere)
{
    const auto history = conversation(4);
    ChatState snapshot(history);
    // The turn begins with the prompt at 2, so the answer at 3 is its own and the one at 1 is
    // older. Moving the start to 4 leaves the answer at 3 behind it, and it loses the playback as
    // well.
    snapshot.loadingTurnStartIndex = 2;
    EXPECT_TRUE(snapshot.bubbleLoading(history[3], 3).usesScreenPlayback);
    EXPECT_FALSE(snapshot.bubbleLoading(history[1], 1).usesScreenPlayback);
    snapshot.loadingTurnStartIndex = 4;
    EXPECT_FALSE(snapshot.bubbleLoading(history[3], 3).usesScreenPlayback);
}

TEST(ChatTranscriptSnapshotTests, SteersIdeasAndFormCards)
{
    const std::vector<ConversationEntry> empty;
    ChatState idle(empty);
    EXPECT_FALSE(idle.showsIdeas());
    // The ideas need three things together: an empty history, this option and no prompt in flight.
    idle.showsIdeasWhenEmpty = true;
    EXPECT_TRUE(idle.showsIdeas());
    idle.pendingAt(0);
    EXPECT_FALSE(idle.showsIdeas());

    // Cards a and b are open at 1 and 2, and c is completed at 3. The latest open card is
    // therefore b, although c comes after it.
    const auto history = std::vector{prompt(), card(QStringLiteral("a"), false), card(QStringLiteral("b"), false),
                                     card(QStringLiteral("c"), true)};
    ChatState snapshot(history);
    EXPECT_FALSE(snapshot.isLatestOpenFormCard(1));
    EXPECT_TRUE(snapshot.isLatestOpenFormCard(2));
    EXPECT_FALSE(snapshot.isLatestOpenFormCard(3));
    // The blank text for a is kept as typed but does not count as a response. The text for c is
    // dropped because its card is completed.
    const QHash<QString, QString> typed{{QStringLiteral("a"), QStringLiteral(" \n")},
                                        {QStringLiteral("c"), QStringLiteral("old")}};
    EXPECT_EQ(snapshot.openFormAnswers(typed), (QHash<QString, QString>{{QStringLiteral("a"), QStringLiteral(" \n")}}));
    EXPECT_FALSE(snapshot.hasOpenFormResponses(typed));
    EXPECT_TRUE(snapshot.hasOpenFormResponses({{QStringLiteral("b"), QStringLiteral("yes")}}));

    snapshot.pendingSteers = {ChatSteer{QUuid::createUuid(), QStringLiteral("left"), start}};
    // Steers are held but not listed until the turn runs; the same list yields one undelivered
    // item below.
    EXPECT_TRUE(snapshot.waitingSteerItems().empty());
    snapshot.isProcessing = true;
    ASSERT_EQ(snapshot.waitingSteerItems().size(), 1u);
    EXPECT_FALSE(snapshot.waitingSteerItems().front().isDelivered);
}

TEST(ChatTranscriptSnapshotTests, StageHeightsLeaveRoomForThePromptTheSteersAndTheHeadlines)
{
    const std::vector<ConversationEntry> history;
    ChatState snapshot(history);
    // The first height wins when it is above zero, then the second. With neither, the result for a
    // third argument of 20 is 40.
    EXPECT_EQ(ChatTranscriptSnapshot::userTurnHeight(60, 40, 20), 60);
    EXPECT_EQ(ChatTranscriptSnapshot::userTurnHeight(0, 40, 20), 40);
    EXPECT_EQ(ChatTranscriptSnapshot::userTurnHeight(0, std::nullopt, 20), 40);
    // What is left of the viewport after the rows that share it: 600 - 152 = 448.
    EXPECT_EQ(snapshot.pendingStageHeight(600, 60, 50, 22), 600 - (44 + 60 + 48));
    snapshot.isProcessing = true;
    snapshot.pendingSteers = {ChatSteer{QUuid::createUuid(), QStringLiteral("left"), start}};
    // The waiting steer takes 66 more, leaving 382. In a viewport of 100 the difference would be
    // negative, so it is clamped to 0.
    EXPECT_EQ(snapshot.pendingStageHeight(600, 60, 50, 22), 600 - (66 + 44 + 60 + 48));
    EXPECT_EQ(snapshot.pendingStageHeight(100, 60, 50, 22), 0);
}

TEST(ChatTranscriptSnapshotTests, SizeChangesAnchorAtTheBottomOnlyWithNothingOnStage)
{
    const auto history = conversation(4);
    struct Case {
        const char* name;
        std::function<void(ChatState&)> set;
        bool settling, anchors;
    };
    // At rest, size changes anchor at the bottom. Settling lifts the hold that an awaited reply
    // puts on this, but not the hold of a hidden bubble or a streaming answer.
    const Case cases[] = {
        {"idle", [](ChatState&) {}, false, true},
        {"settling", [](ChatState&) {}, true, true},
        {"hidden bubble", [](ChatState& s) { s.flight.hiddenEntryIndex = 4; }, true, false},
        {"pending prompt", [](ChatState& s) { s.pendingAt(4); }, false, false},
        {"awaiting", [](ChatState& s) { s.isProcessing = true; }, false, false},
        {"settling while awaiting", [](ChatState& s) { s.isProcessing = true; }, true, true},
        {"streaming",
         [](ChatState& s) {
             s.isProcessing = true;
             s.responseSlot = ChatResponseStream::Slot{4, false};
         },
         true, false},
        {"finished slot",
         [](ChatState& s) {
             // A complete slot on the last entry is still current, so the finished answer keeps
             // its place instead of being pulled to the bottom.
             s.responseSlot = ChatResponseStream::Slot{3, true};
         },
         false, false},
    };
    for (const Case& c : cases) {
        ChatState snapshot(history);
        c.set(snapshot);
        EXPECT_EQ(snapshot.anchorsSizeChangesAtBottom(c.settling), c.anchors) << c.name;
    }
}

} // namespace
} // namespace vosk::testing
