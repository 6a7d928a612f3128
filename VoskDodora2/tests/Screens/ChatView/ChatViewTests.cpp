/*
 * Runs a real chat screen from the stored chat through its view model to the rows, widgets and
 * scroll offsets that result. The fixture makes the chat and the model; a test fills the chat,
 * calls open() to build the view and let it settle, and then changes the chat, the model or the
 * flight state. Timers and frames of the screen run on virtual time and move only with
 * time.advance(). Painting by the window follows the real event loop, so the tests about drawing
 * wait for it separately. The long-chat tests rely on rows far from the viewport being blanks.
 */
#include "Screens/ChatView/ChatView.h"

#include "Views/Animation/FrameTicker.h"
#include "Core/Application/AppState.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Screens/ChatView/TranscriptErrorBanner.h"
#include "Screens/ChatView/TranscriptLiveBand.h"
#include "Screens/ChatView/TranscriptScrollController.h"
#include "Storage/ChatModel.h"
#include "Views/Decorations/MorphingIdeas.h"
#include "Storage/ChatStore.h"
#include "Screens/Transcript/AgentActivityView.h"
#include "Screens/Transcript/AssistantResponseView.h"
#include "Screens/Transcript/ChatBubbleView.h"
#include "Screens/Transcript/ColumnWidth.h"
#include "Screens/Transcript/FormCardView.h"
#include "Screens/Transcript/FormContinueButton.h"
#include "Screens/Transcript/SelectableMarkdownText.h"
#include "Screens/Transcript/SteerBubble.h"
#include "Screens/Transcript/UserPromptBubble.h"

#include "Support/PaintedAreas.h"
#include "Support/PinnedFont.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedChatSessions.h"
#include "Support/VirtualTime.h"
#include "Screens/Transcript/EntryViewsTesting.h"
#include "ScopedHangGuard.h"

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;
using duzudevi::ConversationEntry;
using duzudevi::Date;
using TranscriptRowKind = TranscriptRow::Kind;

const Date chatStart = Date::fromSecondsSinceReference(800'000'000);

// A real chat on disk with its view model, shown in a chat screen of 600 by
// 500 on virtual time, with entry views that draw plain labels.
class ChatViewTests : public ::testing::Test {
protected:
    ChatViewTests()
    {
        chat = duzudevi::ChatStore::shared().createThread(std::nullopt, QStringLiteral("Chat"));
        model = std::make_unique<ChatViewModel>(chat);
        // The ticker reads the same virtual clock as the view, so frame times and scheduled work
        // cannot drift apart.
        ticker.setClock([this] { return now(); });
    }

    // Virtual time counts milliseconds from zero, so after an advance of 2s this is chatStart plus
    // 2 seconds.
    Date now() const { return chatStart.addingSeconds(double(time.now().count()) / 1000.0); }

    // Even indexes are prompts and odd ones answers, a second apart. An odd count leaves the last
    // prompt unanswered, which adds the ended note to the rows; an even count does not.
    void fill(int count)
    {
        for (int index = 0; index < count; ++index) {
            const Date at = chatStart.addingSeconds(index);
            chat->append(index % 2 == 0 ? ConversationEntry::userPrompt(QStringLiteral("Prompt %1").arg(index), at)
                                        : ConversationEntry::agentResponse(QStringLiteral("Answer %1").arg(index), at));
        }
    }

    // Shown, and left until the chat has settled at its end unless told.
    ChatView& open(ChatView::Options options = {}, std::chrono::milliseconds settling = 2s)
    {
        // The clock, the scheduler and the uptime all come from one virtual time, so each wait in
        // a test is an exact step.
        ChatView::Environment environment;
        environment.entryViews = &entryViews;
        environment.ticker = &ticker;
        environment.clock = [this] { return now(); };
        environment.schedule = time.schedule();
        environment.uptime = [this] { return double(time.now().count()) / 1000.0; };
        environment.appState = &appState;
        view = std::make_unique<ChatView>(model.get(), std::move(options), environment);
        view->resize(600, 500);
        view->show();
        // Two seconds are enough for the opened chat to finish settling at its end. A test that
        // wants to act during the settling passes a shorter time.
        time.advance(settling);
        return *view;
    }

    // Gives the entry rows in screen order, while kinds() gives the others. Together they cover
    // the list, so a test can check the two sides separately.
    std::vector<qsizetype> entryIndexes() const
    {
        std::vector<qsizetype> indexes;
        for (const TranscriptRow& row : view->rows()) {
            if (row.kind == TranscriptRowKind::entry)
                indexes.push_back(row.entryIndex);
        }
        return indexes;
    }
    std::vector<TranscriptRowKind> kinds() const
    {
        std::vector<TranscriptRowKind> result;
        for (const TranscriptRow& row : view->rows()) {
            if (row.kind != TranscriptRowKind::entry)
                result.push_back(row.kind);
        }
        return result;
    }
    // The end is exclusive: 15 to 25 are the ten indexes 15 to 24.
    static std::vector<qsizetype> range(qsizetype from, qsizetype to)
    {
        std::vector<qsizetype> indexes;
        for (qsizetype index = from; index < to; ++index)
            indexes.push_back(index);
        return indexes;
    }

    // Members are destroyed from the last to the first: the view goes before the model, the chat
    // and the ticker, entry views and state that it was given pointers to. Keep the view last.
    PinnedFont font;
    VirtualTime time;
    tests::ScopedChatSessions sessions;
    ScopedRecordingAnalytics analytics;
    AppState appState{true};
    FrameTicker ticker;
    RecordingEntryViews entryViews;
    std::shared_ptr<duzudevi::ChatModel> chat;
    std::unique_ptr<ChatViewModel> model;
    std::unique_ptr<ChatView> view;
};

TEST_F(ChatViewTests, ALongChatOpensAtItsEndWithTheLastTenEntriesAndPagesBackKeepingTheEarliestShownEntryInView)
{
    fill(25);
    open();
    EXPECT_EQ(entryIndexes(), range(15, 25));
    // The last prompt has no answer: the note under it says so.
    EXPECT_EQ(kinds(), (std::vector{TranscriptRowKind::loadOlder, TranscriptRowKind::endedTurnNote, TranscriptRowKind::bottom}));
    // The bar must have a range at all; at a maximum of 0, being at the end would prove nothing.
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_GT(bar->maximum(), 0);

    auto* button = view->rowWidget(TranscriptMarkers::loadOlder)->findChild<QPushButton*>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("Load older messages"));
    button->click();
    // The new offset is in place after the next step of virtual time, once the added rows have
    // their positions.
    time.advance(1ms);
    EXPECT_EQ(entryIndexes(), range(5, 25));
    // Entry 15 was the first one shown, so its row must now start exactly at the top of the
    // viewport with the ten older rows above it.
    EXPECT_EQ(bar->value(), view->rowWidget(TranscriptMarkers::entry(15))->y());

    view->loadOlderMessages();
    time.advance(1ms);
    // The window would reach past the start, 5 - 10, and stops at 0. With nothing older left, the
    // button's row is gone.
    EXPECT_EQ(entryIndexes(), range(0, 25));
    EXPECT_EQ(kinds(), (std::vector{TranscriptRowKind::endedTurnNote, TranscriptRowKind::bottom}));
}

TEST_F(ChatViewTests, APressWhileTheOpenedChatSettlesAtItsEndKeepsTheEarliestShownEntryAtTheTop)
{
    fill(25);
    // One millisecond leaves the chat still settling, which the next line makes sure of.
    open({}, 1ms);
    ASSERT_TRUE(view->scrollController()->isSettlingAtEnd());
    view->loadOlderMessages();
    time.advance(1ms);
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    ASSERT_LT(bar->value(), bar->maximum());

    // Lets the settling run out. It must not pull the transcript back to the end after the press
    // has placed entry 15 at the top.
    time.advance(2s);
    EXPECT_FALSE(view->scrollController()->isSettlingAtEnd());
    EXPECT_EQ(bar->value(), view->rowWidget(TranscriptMarkers::entry(15))->y());
}

TEST_F(ChatViewTests, AnAppendedEntryAddsOneRowAndAChangedEntryRebuildsOnlyItsRow)
{
    // The card appended below becomes entry 12, so thirteen entries open with a window of 3 to 12.
    fill(12);
    duzudevi::Card card;
    card.id = QStringLiteral("colour");
    card.title = QStringLiteral("Which colour?");
    chat->append(ConversationEntry::formCard(card, chatStart.addingSeconds(20), false));
    open();
    EXPECT_EQ(entryIndexes(), range(3, 13));
    // Remembers the widget of each row; an unchanged pointer later shows that the row was kept and
    // not rebuilt.
    std::map<qsizetype, QWidget*> before;
    for (qsizetype index = 3; index < 13; ++index)
        before[index] = view->rowWidget(TranscriptMarkers::entry(index));

    // Two arrivals widen the window from ten to twelve: 15 - 12 leaves entry 3 first.
    chat->append(ConversationEntry::agentResponse(QStringLiteral("More"), chatStart.addingSeconds(30)));
    chat->append(ConversationEntry::userPrompt(QStringLiteral("And?"), chatStart.addingSeconds(31)));
    // New entries are shown in addition to the window.
    EXPECT_EQ(entryIndexes(), range(3, 15));
    for (const auto& [index, widget] : before)
        EXPECT_EQ(view->rowWidget(TranscriptMarkers::entry(index)), widget) << index;

    // Changes entry 12 in place without changing the count, so only that row may get a new widget.
    chat->completeFormCard(QStringLiteral("colour"), QStringLiteral("Blue"));
    // A widget added under a parent that is already visible stays hidden until it is shown, so a
    // rebuilt row could be present and still not be seen.
    EXPECT_TRUE(view->rowWidget(TranscriptMarkers::entry(12))->isVisible());
    for (const auto& [index, widget] : before) {
        if (index == 12)
            EXPECT_NE(view->rowWidget(TranscriptMarkers::entry(index)), widget);
        else
            EXPECT_EQ(view->rowWidget(TranscriptMarkers::entry(index)), widget) << index;
    }
}

TEST_F(ChatViewTests, ARowRebuiltWhileItIsBeingBuiltIsShownOnce)
{
    fill(2);
    open();
    model->setIsProcessing(true);
    // Making the streamed row's widgets changes the transcript's height, which
    // builds that row a second time before the first build is done.
    entryViews.whileMakingLoadingView = [this] { view->resize(view->width(), view->height() - 40); };
    ChatResponseStream stream;
    stream.response = ChatResponseStream::Response{2, now(), QStringLiteral("Hel"), false};
    model->setResponseStream(stream);
    // The hook must have been used up, and at least two loading views must have been made.
    // Otherwise the row was never built within its own build and the checks below would prove
    // nothing.
    ASSERT_FALSE(entryViews.whileMakingLoadingView);
    ASSERT_GE(entryViews.loadings.size(), 2u) << "the row's build must have come back to the screen";

    // Searches the widget tree by name instead of asking the view, so a leftover second row would
    // be found as well.
    const QList<QWidget*> rows = view->findChildren<QWidget*>(TranscriptMarkers::entry(2));
    EXPECT_EQ(rows.size(), 1);
    EXPECT_EQ(view->rowWidget(TranscriptMarkers::entry(2)), rows.value(0));
    stream.response->text = QStringLiteral("Hello");
    model->setResponseStream(stream);
    // A grown answer shows on the next frame.
    time.advance(50ms);
    EXPECT_EQ(view->bubbleAt(2)->inputs().entry.displayText(), QStringLiteral("Hello"))
        << "the kept row follows the stream";
}

TEST_F(ChatViewTests, OnlyTheStreamedRowFollowsTheAnswerAsItStreamsPastTheHistory)
{
    fill(2);
    open();
    model->setIsProcessing(true);
    // The reply is awaited and has no row of its own yet, so the activity stands in for it until
    // the stream below begins.
    EXPECT_EQ(kinds(), (std::vector{TranscriptRowKind::agentActivity, TranscriptRowKind::bottom}));
    ChatResponseStream stream;
    // Index 2 is one past the last entry, so the stream adds a row that the chat does not store.
    stream.response = ChatResponseStream::Response{2, now(), QStringLiteral("Hel"), false};
    model->setResponseStream(stream);
    EXPECT_EQ(entryIndexes(), range(0, 3));
    EXPECT_EQ(kinds(), (std::vector{TranscriptRowKind::bottom}));
    // Kept to show below that the growing text goes into the same bubble instead of a new one.
    ChatBubbleView* streamed = view->bubbleAt(2);
    ASSERT_TRUE(streamed && streamed->responseView());
    EXPECT_TRUE(streamed->inputs().isStreamingResponse);
    EXPECT_EQ(streamed->inputs().loadingPlayback, view->loadingPlayback());
    QWidget* first = view->rowWidget(TranscriptMarkers::entry(0));

    stream.response->text = QStringLiteral("Hello there");
    model->setResponseStream(stream);
    // A grown answer is shown on a frame to come.
    time.advance(50ms);
    EXPECT_EQ(view->bubbleAt(2), streamed);
    EXPECT_EQ(streamed->inputs().entry.displayText(), QStringLiteral("Hello there"));
    EXPECT_EQ(view->rowWidget(TranscriptMarkers::entry(0)), first);
    // The other rows watch no activity.
    EXPECT_EQ(view->bubbleAt(1)->inputs().entry.displayText(), QStringLiteral("Answer 1"));
}

TEST_F(ChatViewTests, AGrowingAnswerIsShownOnceAFrameAndASettledOrUnseenOneAtOnce)
{
    fill(2);
    open();
    model->setIsProcessing(true);
    ChatResponseStream stream;
    stream.response = ChatResponseStream::Response{2, now(), QStringLiteral("One"), false};
    model->setResponseStream(stream);
    ASSERT_TRUE(view->bubbleAt(2));
    // Counted after the first text is shown, so that any further subscriber is the wait for a
    // frame.
    const std::size_t subscribers = ticker.subscriberCount();
    // Looks the bubble up on each call, so it also answers when the row is rebuilt or missing.
    const auto shown = [&] {
        ChatBubbleView* streamed = view->bubbleAt(2);
        return streamed ? streamed->inputs().entry.displayText() : QString();
    };
    EXPECT_EQ(shown(), QStringLiteral("One"));

    // Two growths arrive before a frame. They share one subscription, and the frame shows only the
    // latest text.
    for (const QString& text : {QStringLiteral("One two"), QStringLiteral("One two three")}) {
        stream.response->text = text;
        model->setResponseStream(stream);
    }
    EXPECT_EQ(shown(), QStringLiteral("One"));
    EXPECT_EQ(ticker.subscriberCount(), subscribers + 1);
    time.advance(50ms);
    EXPECT_EQ(shown(), QStringLiteral("One two three"));
    // The wait ended with its frame.
    EXPECT_EQ(ticker.subscriberCount(), subscribers);

    // Growth waiting for a frame when the answer settles: the settled text
    // shows at once and no frame is waited for.
    stream.response->text = QStringLiteral("One two three four");
    model->setResponseStream(stream);
    stream.response->text = QStringLiteral("One two three four five");
    stream.response->isComplete = true;
    // Completion overtakes the waiting growth. The subscription must go with it, or a later frame
    // could still act on a text that is out of date.
    model->setResponseStream(stream);
    EXPECT_EQ(shown(), QStringLiteral("One two three four five"));
    EXPECT_EQ(ticker.subscriberCount(), subscribers);
    time.advance(50ms);
    EXPECT_EQ(shown(), QStringLiteral("One two three four five"));

    // A screen not shown draws no frames: it takes the text at once.
    stream.response->text = QStringLiteral("Again");
    stream.response->isComplete = false;
    model->setResponseStream(stream);
    // Lets the new text settle while the view is still visible, so that the next change is the
    // only one made after hiding.
    time.advance(50ms);
    view->hide();
    stream.response->text = QStringLiteral("Again and more");
    model->setResponseStream(stream);
    EXPECT_EQ(shown(), QStringLiteral("Again and more"));
    EXPECT_EQ(ticker.subscriberCount(), subscribers);
}

TEST_F(ChatViewTests, AFlyingPromptGetsItsRowAndAnEmptyStageAndItsRealBubbleStaysLaidOutButHidden)
{
    fill(2);
    open();
    TranscriptFlightState flight;
    // Index 2 equals the number of entries, so the flying prompt gets a provisional row at the
    // end.
    flight.pendingPrompt = TranscriptPendingPrompt{2, QStringLiteral("Build it"), {}};
    flight.sendRevision = 1;
    flight.pendingBubbleHeight = 44;
    int positioned = 0;
    ChatView::Flight actions;
    // Counts the calls, because the flight must be told once, and not again for each layout, that
    // the prompt has its place.
    actions.promptPositioned = [&] { ++positioned; };
    view->setFlight(actions);
    view->setFlightState(flight);
    EXPECT_EQ(entryIndexes(), range(0, 3));
    EXPECT_EQ(kinds(), (std::vector{TranscriptRowKind::pendingResponseStage, TranscriptRowKind::bottom}));
    // The height of the flying bubble counts as the latest prompt's until the row has been
    // measured.
    EXPECT_EQ(view->latestUserTurnHeight(), 44);
    ASSERT_TRUE(view->bubbleAt(2)->promptBubble());
    EXPECT_EQ(view->bubbleAt(2)->inputs().entry.displayText(), QStringLiteral("Build it"));
    EXPECT_GT(view->rowWidget(TranscriptMarkers::pendingResponseStage)->height(), 0);
    // The report comes on a later step, after the row has been laid out.
    time.advance(1ms);
    EXPECT_EQ(positioned, 1);

    // The prompt was taken: the real entry's bubble is hidden while the copy
    // lands.
    chat->append(ConversationEntry::userPrompt(QStringLiteral("Build it"), now()));
    flight.pendingPrompt.reset();
    // The stored entry now has the index of the pending prompt, so the hidden bubble takes over
    // the same place.
    flight.hiddenEntryIndex = 2;
    view->setFlightState(flight);
    EXPECT_TRUE(view->bubbleAt(2)->promptBubble()->isPromptBubbleHidden());
    // While the bubble is hidden the scroll bar is disabled, which keeps the transcript from being
    // dragged away beneath the landing copy.
    EXPECT_FALSE(view->scrollArea()->verticalScrollBar()->isEnabled());
    flight.hiddenEntryIndex.reset();
    view->setFlightState(flight);
    EXPECT_FALSE(view->bubbleAt(2)->promptBubble()->isPromptBubbleHidden());
    EXPECT_TRUE(view->scrollArea()->verticalScrollBar()->isEnabled());
}

TEST_F(ChatViewTests, APausedRequestShowsItsSavedLinesEndingInPausedAndAStandingClock)
{
    // A single unanswered prompt would show the ended note; the paused request takes its place
    // with the activity row.
    fill(1);
    duzudevi::ResumableChatRequest request;
    request.id = QStringLiteral("paused");
    request.prompt = QStringLiteral("Prompt 0");
    request.pausedAt = now();
    request.progressLog = std::vector{duzudevi::ResumableChatProgressLine{QStringLiteral("Read main.cpp"), {}}};
    request.loopSegments = std::vector{duzudevi::AgentLoopSegment{chatStart, chatStart.addingSeconds(40)}};
    // Set before the view opens, so the screen has to find the pause in the stored chat and not
    // through a change.
    chat->setResumableChatRequest(request);
    open();
    EXPECT_EQ(kinds(), (std::vector{TranscriptRowKind::agentActivity, TranscriptRowKind::bottom}));
    AgentActivityView* activity = view->activityView();
    ASSERT_TRUE(activity);
    // One saved line and the added "Paused." make two.
    ASSERT_EQ(activity->progressLog().size(), 2u);
    EXPECT_EQ(activity->progressLog().back().text, QStringLiteral("Paused."));
    EXPECT_EQ(activity->timer(), AgentLoopTimerState::paused(40));
}

TEST_F(ChatViewTests, AFailedTurnShowsItsSentenceAsPlainTextInTheLastRow)
{
    fill(2);
    open();
    // The message carries markup on purpose: the label must show the tags as characters and not
    // interpret them.
    model->setTurnError(duzudevi::VidivError::serviceError(QStringLiteral("<b>Overloaded</b>")));
    EXPECT_EQ(view->rows().back().kind, TranscriptRowKind::bottom);
    // The bottom row always closes the list here, so the error is the row just before it.
    EXPECT_EQ(view->rows()[view->rows().size() - 2].kind, TranscriptRowKind::error);
    ASSERT_TRUE(view->errorBanner());
    EXPECT_EQ(view->errorBanner()->messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(view->errorBanner()->message().contains(QStringLiteral("<b>Overloaded</b>")));
    model->setTurnError(std::nullopt);
    EXPECT_FALSE(view->errorBanner());
}

TEST_F(ChatViewTests, TheContinueButtonSitsUnderTheLaterOpenCardAndWakesWithANonBlankAnswer)
{
    fill(1);
    // The cards become entries 1 and 2, so the button belongs under b, the later open one.
    for (const char* id : {"a", "b"}) {
        duzudevi::Card card;
        card.id = QString::fromLatin1(id);
        card.title = QStringLiteral("Question ") + card.id;
        chat->append(ConversationEntry::formCard(card, chatStart.addingSeconds(5), false));
    }
    open();
    EXPECT_FALSE(view->rowWidget(TranscriptMarkers::entry(1))->findChild<FormContinueButton*>());
    auto* button = view->rowWidget(TranscriptMarkers::entry(2))->findChild<FormContinueButton*>();
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->hasResponses());
    auto* first = view->rowWidget(TranscriptMarkers::entry(1))->findChild<FormCardView*>();
    // Emits the card's own signal in place of typing. Spaces alone must leave the button asleep.
    emit first->pendingResponseChanged(QStringLiteral("  "));
    EXPECT_FALSE(button->hasResponses());
    emit first->pendingResponseChanged(QStringLiteral("Red"));
    // The answer is in card a while the button stands under card b, so the screen has to gather
    // the responses of all open cards.
    EXPECT_TRUE(button->hasResponses());
    EXPECT_EQ(view->formResponses().value(QStringLiteral("a")), QStringLiteral("Red"));
}

TEST_F(ChatViewTests, AnEmptyChatShowsTheIdeasOnceAndTellsAnalyticsAndAPromptHidesThem)
{
    ChatView::Options options;
    options.showsIdeasWhenEmpty = true;
    open(options);
    ASSERT_TRUE(view->ideas());
    EXPECT_TRUE(view->ideas()->isVisible());
    // One view is one event. The count is taken again after the ideas have gone, since hiding them
    // must not report another view.
    EXPECT_EQ(analytics.client().events(QStringLiteral("first_prompt_screen_viewed")).size(), 1);
    chat->append(ConversationEntry::userPrompt(QStringLiteral("Hi"), now()));
    // Gives the ideas time to leave before their visibility is checked.
    time.advance(400ms);
    EXPECT_FALSE(view->ideas()->isVisible());
    EXPECT_EQ(analytics.client().events(QStringLiteral("first_prompt_screen_viewed")).size(), 1);
}

TEST_F(ChatViewTests, WaitingSteersStandBelowTheActivityWhileTheTurnRuns)
{
    fill(2);
    open();
    model->setIsProcessing(true);
    model->setPendingSteers({ChatSteer{QUuid::createUuid(), QStringLiteral("Use blue"), now()}});
    EXPECT_EQ(kinds(), (std::vector{TranscriptRowKind::agentActivity, TranscriptRowKind::waitingSteers, TranscriptRowKind::bottom}));
    auto bubbles = view->rowWidget(TranscriptMarkers::waitingSteers)->findChildren<SteerBubble*>();
    ASSERT_EQ(bubbles.size(), 1);
    EXPECT_FALSE(bubbles.front()->item().isDelivered);
    // The steers are not cleared here. Their row goes because the turn no longer runs.
    model->setIsProcessing(false);
    EXPECT_FALSE(view->rowWidget(TranscriptMarkers::waitingSteers));
}

TEST_F(ChatViewTests, TheComposerBarComesFromItsFactoryBelowTheTranscriptUnlessHidden)
{
    ChatViewModel* madeFor = nullptr;
    ChatView::Options options;
    // Records which model the factory receives, and makes a bar of fixed height so that its place
    // can be checked exactly.
    options.makeComposerBar = [&](ChatViewModel& viewModel, QWidget* parent) {
        madeFor = &viewModel;
        auto* bar = new QLabel(QStringLiteral("composer"), parent);
        bar->setFixedHeight(60);
        return bar;
    };
    open(options);
    ASSERT_TRUE(view->composerBar());
    EXPECT_EQ(madeFor, model.get());
    // QRect's bottom is the last row of pixels inside it, y + height - 1, so a bar that touches
    // the lower edge ends at the view's height minus 1.
    EXPECT_EQ(view->composerBar()->geometry().bottom(), view->height() - 1);
    EXPECT_LE(view->scrollArea()->geometry().bottom(), view->composerBar()->y());

    // The factory is still set for the second view, so the missing bar is due to this option
    // alone.
    options.hideInputBar = true;
    ChatView hidden(model.get(), options);
    EXPECT_FALSE(hidden.composerBar());
}

TEST_F(ChatViewTests, AnotherChatStartsItsPagingOverAndResetsTheFlight)
{
    fill(25);
    open();
    // Widens the window first; without that, the second chat's window of ten would not show a
    // reset.
    view->loadOlderMessages();
    time.advance(1ms);
    int resets = 0;
    ChatView::Flight actions;
    actions.reset = [&] { ++resets; };
    view->setFlight(actions);

    auto other = duzudevi::ChatStore::shared().createThread(std::nullopt, QStringLiteral("Other"));
    for (int index = 0; index < 14; ++index)
        other->append(
            ConversationEntry::userPrompt(QStringLiteral("Other %1").arg(index), chatStart.addingSeconds(index)));
    ChatViewModel otherModel(other);
    view->setViewModel(&otherModel);
    EXPECT_EQ(resets, 1);
    // Fourteen entries start at 14 - 10 = 4. Had the wider window been kept, all of them would
    // show.
    EXPECT_EQ(entryIndexes(), range(4, 14));
    EXPECT_TRUE(view->scrollController()->isSettlingAtEnd());
    // The second model is local to the test while the view belongs to the fixture. The view must
    // go first, or it would be left with a pointer to a destroyed model.
    view.reset();
}

} // namespace
} // namespace vosk::testing

namespace vosk::testing {
namespace {

// Distinct colours in a region of an image.
int coloursIn(const QImage& image, const QRect& region)
{
    // QRect's bottom and right are the last pixels inside, hence the inclusive loops. An empty
    // place has one colour; a bubble with outline and text has more than two.
    QSet<QRgb> colours;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

TEST_F(ChatViewTests, OnScreenTheErrorBannerIsRedAndAHiddenPromptBubbleLeavesItsPlaceEmpty)
{
    fill(2);
    open();
    chat->append(ConversationEntry::userPrompt(QStringLiteral("Paint the fence"), now()));
    model->setTurnError(duzudevi::VidivError::serviceError(QStringLiteral("Overloaded")));
    time.advance(1s);

    QWidget* banner = view->errorBanner();
    ASSERT_TRUE(banner && banner->isVisible());
    QImage screen = view->grab().toImage();
    // Half the padding in from the left and half way down is clear of the text, so the pixel shows
    // the banner's tint and nothing else.
    const QPoint inBanner
        = banner->mapTo(view.get(), QPoint(TranscriptErrorBanner::paddingX / 2, banner->height() / 2));
    const QColor tint = screen.pixelColor(inBanner);
    EXPECT_GT(tint.red(), tint.green() + 10) << "glass tinted red";
    EXPECT_GT(tint.red(), tint.blue() + 10);

    UserPromptBubble* bubble = view->bubbleAt(2)->promptBubble();
    ASSERT_TRUE(bubble);
    // The bubble reports its frame in the window's coordinates. Taking off the view's own offset
    // turns it into coordinates of the grabbed image.
    const QRect frame = bubble->bubbleFrame().toRect().translated(-view->mapTo(view->window(), QPoint()));
    EXPECT_GT(coloursIn(screen, frame), 2) << "outline and text";

    TranscriptFlightState flight;
    flight.hiddenEntryIndex = 2;
    view->setFlightState(flight);
    screen = view->grab().toImage();
    // Two pixels are cut from each side, so pixels at the edge cannot add a colour.
    EXPECT_EQ(coloursIn(screen, frame.adjusted(2, 2, -2, -2)), 1) << "nothing of the bubble is drawn";
    // Hiding must not move or shrink the bubble, because the flying copy lands on this very frame.
    EXPECT_EQ(bubble->bubbleFrame().toRect().translated(-view->mapTo(view->window(), QPoint())), frame);
}

} // namespace
} // namespace vosk::testing

namespace vosk::testing {
namespace {

TEST_F(ChatViewTests, NewEntriesBringTheTranscriptToItsEndUnlessThePersonScrolledAway)
{
    fill(12);
    open();
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    ASSERT_EQ(bar->value(), bar->maximum());
    // The blank lines make the row tall, so a transcript that did not follow would visibly miss
    // its end.
    chat->append(ConversationEntry::userPrompt(QStringLiteral("Long\n\n\n\n\nprompt"), now()));
    time.advance(400ms);
    EXPECT_EQ(bar->value(), bar->maximum());

    // An angle delta of 120 is one notch of a wheel, so this is two notches up. It is sent to the
    // viewport, where a real wheel event would arrive.
    QWheelEvent up(QPointF(50, 50), view->scrollArea()->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                   QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->scrollArea()->viewport(), &up);
    time.advance(200ms);
    // The offset is compared and not merely checked to be off the end: a new answer must not move
    // the transcript at all.
    const int away = bar->value();
    ASSERT_LT(away, bar->maximum());
    chat->append(ConversationEntry::agentResponse(QStringLiteral("An answer\n\nin lines"), now()));
    time.advance(400ms);
    EXPECT_EQ(bar->value(), away);
}

TEST_F(ChatViewTests, ATurnThatEndsWithoutAnAnswerLeavesTheClosingLoadingAnimationAfterTheRows)
{
    fill(2);
    open();
    model->setIsProcessing(true);
    EXPECT_TRUE(view->loadingPlayback()->startedAt());
    // The turn stops without an answer, so its animation closes after the rows. The chat still
    // ends with the older answer at 1, hence no ended note.
    model->setIsProcessing(false);
    EXPECT_EQ(kinds(), (std::vector{TranscriptRowKind::closingLoading, TranscriptRowKind::bottom}));
    model->setTurnError(duzudevi::VidivError::serviceError(QStringLiteral("Stopped")));
    EXPECT_EQ(kinds(), (std::vector{TranscriptRowKind::closingLoading, TranscriptRowKind::error, TranscriptRowKind::bottom}));
}

} // namespace
} // namespace vosk::testing

namespace vosk::testing {
namespace {

TEST_F(ChatViewTests, TheTranscriptIsWrappedForItsChatAndAgainForAnother)
{
    fill(3);
    QStringList wrappedFor;
    ChatView::Options options;
    options.wrapContent = [&](const QString& chatID, QWidget* content, QWidget* parent) {
        wrappedFor.append(chatID);
        auto* wrapper = new QWidget(parent);
        auto* layout = new QVBoxLayout(wrapper);
        // Adding the content to the layout makes the wrapper its parent, so the wrapper holds the
        // transcript from then on.
        layout->addWidget(content);
        return wrapper;
    };
    open(options);
    EXPECT_EQ(wrappedFor, QStringList{chat->id()});
    EXPECT_TRUE(view->scrollArea()->isVisible());

    auto other = duzudevi::ChatStore::shared().createThread(std::nullopt, QStringLiteral("Other"));
    ChatViewModel otherModel(other);
    view->setViewModel(&otherModel);
    // The ids show one call for each chat, in order. The transcript must also be visible again,
    // since its old wrapper belonged to the first chat.
    EXPECT_EQ(wrappedFor, (QStringList{chat->id(), other->id()}));
    EXPECT_TRUE(view->scrollArea()->isVisible());
    // The view goes before the local model it points to.
    view.reset();
}

TEST_F(ChatViewTests, InAWideWindowTheRowsKeepToTheReadableColumnWhileTheScrollBarStaysAtTheEdge)
{
    fill(30);
    open();
    view->resize(1200, 500);
    time.advance(100ms);
    QWidget* row = view->rowWidget(TranscriptMarkers::entry(29));
    ASSERT_TRUE(row);
    EXPECT_LE(row->width(), readableColumnWidth);
    // Maps the row's middle into the view, so the row is compared with the middle of the viewport
    // no matter how it is nested.
    const QPoint centre = row->mapTo(view.get(), row->rect().center());
    EXPECT_NEAR(centre.x(), view->scrollArea()->viewport()->width() / 2, 2);
    // Only the rows are narrowed. The scroll area still ends on the view's last column of pixels,
    // width - 1.
    EXPECT_EQ(view->scrollArea()->geometry().right(), view->width() - 1);
}

// A long chat with every entry shown: answers of ten lines each.
class LongChatViewTests : public ChatViewTests {
protected:
    static constexpr int entries = 100;

    void openAllRows()
    {
        // Starts at the present count, so a test can append entries of its own first and they keep
        // the lowest indexes. Prompts and answers still alternate by index.
        for (qsizetype index = chat->entryCount(); index < entries; ++index) {
            const Date at = chatStart.addingSeconds(double(index));
            chat->append(index % 2 == 0
                             ? ConversationEntry::userPrompt(QStringLiteral("Prompt %1").arg(index), at)
                             : ConversationEntry::agentResponse(QStringLiteral("Answer %1\n\nline\n\nline\n\nline\n\n"
                                                                               "line\n\nline\n\nline\n\nline\n\n"
                                                                               "line\n\nend")
                                                                    .arg(index),
                                                                at));
        }
        open();
        // Each press adds ten, so a hundred entries take nine presses: from 90 first down to 0.
        // The last one leaves entry 10 at the top.
        while (view->paging().firstDisplayedIndex(chat->entryCount()) > 0) {
            view->loadOlderMessages();
            time.advance(1ms);
        }
        // Set only here, so scrollTo() and firstShownRow() need openAllRows() to have run.
        bar = view->scrollArea()->verticalScrollBar();
    }

    void scrollTo(int offset)
    {
        bar->setValue(offset);
        // The step lets the work that the scrolling scheduled run, such as making rows or turning
        // them into blanks.
        time.advance(1ms);
    }

    // Counts bubbles and not rows, because a blank keeps its row but has no bubble in it.
    int rowsWithWidgets() const { return int(view->findChildren<ChatBubbleView*>().size()); }

    // The entry of the first row that starts on screen.
    qsizetype firstShownRow() const
    {
        // A row's y and the bar's value are both measured from the top of the content, so they
        // compare directly. The result is -1 when no row starts at or below the offset.
        for (qsizetype index = 0; index < chat->entryCount(); ++index) {
            if (view->rowWidget(TranscriptMarkers::entry(index))->y() >= bar->value())
                return index;
        }
        return -1;
    }

    QScrollBar* bar = nullptr;
};

TEST_F(LongChatViewTests, RowsFarFromTheViewportGiveUpTheirWidgetsForBlanksOfTheirHeightAndTakeThemBackNearIt)
{
    openAllRows();
    scrollTo(bar->maximum());
    ASSERT_TRUE(view->bubbleAt(entries - 1));
    // Taken while the row has its widgets, to compare with the blank that replaces it and with the
    // row made again later.
    const int lastHeight = view->rowWidget(TranscriptMarkers::entry(entries - 1))->height();

    scrollTo(0);
    EXPECT_EQ(entryIndexes(), range(0, entries)) << "every entry keeps its row";
    EXPECT_TRUE(view->bubbleAt(0));
    EXPECT_FALSE(view->bubbleAt(entries - 1));
    QWidget* blank = view->rowWidget(TranscriptMarkers::entry(entries - 1));
    ASSERT_TRUE(blank);
    // A blank of the same height keeps the length of the transcript, so neither the offset nor the
    // scroll range jumps.
    EXPECT_EQ(blank->height(), lastHeight);
    const int atTop = rowsWithWidgets();
    // An upper bound only: it shows that widgets are given up without fixing how far beyond the
    // viewport they are kept.
    EXPECT_LT(atTop, entries / 2);

    scrollTo(bar->maximum());
    ChatBubbleView* last = view->bubbleAt(entries - 1);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->inputs().entry, chat->conversationHistory().back());
    EXPECT_EQ(view->rowWidget(TranscriptMarkers::entry(entries - 1))->height(), lastHeight);
    // Still at the end after the rows were made again, so the new widgets took up just the height
    // that their blanks had held.
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_FALSE(view->bubbleAt(0));
    EXPECT_LT(rowsWithWidgets(), entries / 2);
}

TEST_F(LongChatViewTests, OlderRowsTakeTheirWidgetsAndHeightsAsTheyComeNearWithoutMovingWhatIsShown)
{
    openAllRows();
    // The last press kept entry 10 at the top; the rows far above it are
    // still blanks of a guessed height.
    QWidget* kept = view->rowWidget(TranscriptMarkers::entry(10));
    ASSERT_TRUE(kept && view->bubbleAt(10));
    EXPECT_EQ(bar->value(), kept->y());
    ASSERT_FALSE(view->bubbleAt(1));

    while (bar->value() > 0) {
        // Chosen anew at each step, since the row followed before has moved down the screen.
        const qsizetype top = firstShownRow();
        // The distance of that row from the top of the viewport, which is what a reader sees.
        const auto shownAt = [&] { return view->rowWidget(TranscriptMarkers::entry(top))->y() - bar->value(); };
        const int before = shownAt();
        scrollTo(std::max(0, bar->value() - 60));
        if (bar->value() > 0) {
            // Scrolling up by 60 must move the row down by exactly 60. When a blank above gets its
            // real height the row's y changes, and the offset has to change by the same amount or
            // the text would jump.
            EXPECT_EQ(shownAt(), before + 60) << "entry " << top;
        }
    }
    EXPECT_TRUE(view->bubbleAt(1));
    EXPECT_EQ(view->bubbleAt(1)->inputs().entry, chat->conversationHistory()[1]);
}

TEST_F(LongChatViewTests, AnEntryThatChangesWhileItsRowIsFarIsShownChangedWhenTheRowComesBack)
{
    duzudevi::Card card;
    card.id = QStringLiteral("colour");
    card.title = QStringLiteral("Which colour?");
    // Appended before the others, so the card is entry 0 and openAllRows() goes on from 1.
    chat->append(ConversationEntry::formCard(card, chatStart, false));
    openAllRows();
    scrollTo(bar->maximum());
    ASSERT_TRUE(view->rowWidget(TranscriptMarkers::entry(0))->findChild<FormCardView*>() == nullptr);

    // Shows the open card once, so that widgets of the old state have existed before the row
    // becomes a blank.
    scrollTo(0);
    auto* open = view->rowWidget(TranscriptMarkers::entry(0))->findChild<FormCardView*>();
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->isCompleted());
    scrollTo(bar->maximum());
    ASSERT_FALSE(view->rowWidget(TranscriptMarkers::entry(0))->findChild<FormCardView*>());
    // The row has no widgets to update at this moment. The change has to show when it is built
    // again, not the state it had when it was given up.
    chat->completeFormCard(QStringLiteral("colour"), QStringLiteral("Blue"));
    time.advance(1ms);

    scrollTo(0);
    auto* completed = view->rowWidget(TranscriptMarkers::entry(0))->findChild<FormCardView*>();
    ASSERT_TRUE(completed) << "the row has its widgets again";
    EXPECT_TRUE(completed->isCompleted());
}

// Records the widths each answer's text is given.
class AnswerWidths : public QObject {
public:
    std::map<const QObject*, std::vector<int>> widths;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed on the application, the filter sees the events of every object, so it picks
        // out size changes of answer texts. The base class returns false, which lets each event go
        // on to its receiver.
        if (event->type() == QEvent::Resize && qobject_cast<SelectableMarkdownText*>(watched))
            widths[watched].push_back(static_cast<QResizeEvent*>(event)->size().width());
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(LongChatViewTests, ARowMadeForItsBlankGivesItsAnswerOnlyTheWidthItKeeps)
{
    openAllRows();
    AnswerWidths answers;
    // Installed after opening, so only rows made or resized from here on are recorded.
    qApp->installEventFilter(&answers);
    scrollTo(0);
    time.advance(1s);
    qApp->removeEventFilter(&answers);
    int made = 0;
    for (qsizetype index = 0; index < entries; ++index) {
        ChatBubbleView* bubble = view->bubbleAt(index);
        // Leaves out blanks, prompts and answers that were not resized while the filter was in
        // place.
        if (!bubble || !bubble->responseView() || !answers.widths.count(bubble->responseView()->markdown()))
            continue;
        const SelectableMarkdownText* text = bubble->responseView()->markdown();
        // Every width recorded must equal the final one. An intermediate width would mean that the
        // text was laid out more than once for a single row.
        for (const int width : answers.widths.at(text))
            EXPECT_EQ(width, text->width()) << "entry " << index;
        ++made;
    }
    // Without this the test would pass even if no row had been made and nothing compared.
    EXPECT_GE(made, 2);
}

TEST_F(LongChatViewTests, RowsNearTheViewportAreMadeAfterADrawnFrameNotWithinItAndInTimeWhenNoneIsDrawn)
{
    openAllRows();
    QWidget* column = view->scrollArea()->widget();
    PaintedAreas columnPaints;
    column->installEventFilter(&columnPaints);
    const int before = rowsWithWidgets();
    // The frame after a row was made is that row's own: two frames make one.
    for (int frame = 0; frame < 2; ++frame) {
        // Remembers the count before asking for a paint, so the wait ends with a new paint and not
        // an earlier one.
        const int paints = columnPaints.paints;
        column->update();
        ASSERT_TRUE(QTest::qWaitFor([&] { return columnPaints.paints > paints; },
                                    testsupport::hangLimitInMilliseconds));
    }
    // Waiting for real paints does not move virtual time, so the rows scheduled by these frames
    // are still to come.
    EXPECT_EQ(rowsWithWidgets(), before) << "the frames do not wait for rows off screen";
    // Moving virtual time by the delay releases the scheduled work, and it makes one row only,
    // which keeps the pause between frames short.
    time.advance(ChatView::afterFrameDelay);
    EXPECT_EQ(rowsWithWidgets(), before + 1);

    // No frame is drawn now. The remaining rows near the viewport must be made all the same,
    // within this second.
    time.advance(1s);
    // Uses the screen's own rule for which rows are near enough, with the present offset and
    // viewport height.
    const TranscriptLiveBand band{double(bar->value()), double(view->scrollArea()->viewport()->height())};
    for (qsizetype index = 0; index < entries; ++index) {
        const QWidget* row = view->rowWidget(TranscriptMarkers::entry(index));
        if (band.wakes(row->y(), row->height())) {
            EXPECT_TRUE(view->bubbleAt(index)) << "entry " << index;
        }
    }
}

TEST_F(LongChatViewTests, TheStreamedAnswerKeepsItsWidgetsWhileThePersonReadsFarAbove)
{
    openAllRows();
    scrollTo(bar->maximum());
    model->setIsProcessing(true);
    ChatResponseStream stream;
    // Index 100 is one past the last entry, 99, so the streamed row is the furthest down.
    stream.response = ChatResponseStream::Response{entries, now(), QStringLiteral("Streaming"), false};
    model->setResponseStream(stream);
    time.advance(50ms);
    ChatBubbleView* streamed = view->bubbleAt(entries);
    ASSERT_TRUE(streamed);

    scrollTo(0);
    EXPECT_FALSE(view->bubbleAt(entries - 1));
    // The streamed row lies further away than entry 99, which has lost its widgets, and still
    // keeps its bubble. The text below must reach that same bubble.
    EXPECT_EQ(view->bubbleAt(entries), streamed);
    stream.response->text = QStringLiteral("Streaming on");
    model->setResponseStream(stream);
    time.advance(50ms);
    EXPECT_EQ(streamed->inputs().entry.displayText(), QStringLiteral("Streaming on"));
}

} // namespace
} // namespace vosk::testing

namespace vosk::testing {
namespace {


// Counts the frames a window paints.
class WindowFrames : public QObject {
public:
    int frames = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends a window this event when it is to paint what has been marked as changed, so one
        // event stands for one frame.
        if (event->type() == QEvent::UpdateRequest)
            ++frames;
        return QObject::eventFilter(watched, event);
    }
};

QString answerLines(int count)
{
    // The blank line after each line makes it a Markdown paragraph of its own. The text for 31
    // lines begins with the whole text for 30, so a larger count only adds to the end.
    QString text;
    for (int line = 0; line < count; ++line)
        text += QStringLiteral("Line %1 of the answer, with **bold** and `code`.\n\n").arg(line);
    return text;
}

TEST_F(ChatViewTests, AGrowingAnswerDrawsOnlyWhatItAddsAndTheTranscriptLooksAsIfDrawnAnew)
{
    fill(2);
    chat->append(ConversationEntry::userPrompt(QStringLiteral("Write it out"), now()));
    open();
    model->setIsProcessing(true);
    ChatResponseStream stream;
    stream.response = ChatResponseStream::Response{3, now(), answerLines(30), false};
    model->setResponseStream(stream);
    time.advance(100ms);
    // Delivers the paints still outstanding from opening, so they are not counted by the filters
    // installed below.
    QApplication::processEvents();
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the answer reaches past the viewport";
    QWidget* prompt = view->rowWidget(TranscriptMarkers::entry(2));
    ASSERT_TRUE(prompt && prompt->visibleRegion().boundingRect().height() > 0) << "the prompt is in view";
    // A scrolled transcript would have to draw the prompt again, so the count of its paints means
    // something only while the offset stays the same.
    const int offset = bar->value();

    PaintedAreas promptPaints;
    prompt->installEventFilter(&promptPaints);
    WindowFrames frames;
    view->installEventFilter(&frames);
    QWidget* viewport = view->scrollArea()->viewport();
    // The window paints on a frame of its own, a little after a change.
    const auto paintedAfter = [&](const std::function<void()>& change) {
        // Read before the change, so a frame painted during the change itself still counts.
        const int before = frames.frames;
        change();
        return QTest::qWaitFor([&] { return frames.frames > before; }, testsupport::hangLimitInMilliseconds);
    };
    const auto looksDrawnAnew = [&] {
        // Compares the viewport's area only, which leaves the scroll bar and the rest of the
        // screen out.
        const QRect transcript(viewport->mapTo(view.get(), QPoint()), viewport->size());
        // One image is what the window shows after its partial paints, the other is a full drawing
        // made now. A region that was wrongly left unpainted differs between them. Both get the
        // same pixel format, so that they can be compared directly.
        const QImage onScreen = view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage drawnAnew = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return onScreen.size() == drawnAnew.size() && onScreen.copy(transcript) == drawnAnew.copy(transcript);
    };

    for (int lines = 31; lines <= 34; ++lines) {
        ASSERT_TRUE(paintedAfter([&] {
            stream.response->text = answerLines(lines);
            model->setResponseStream(stream);
            // Lets the frame on which a growing answer is shown pass in virtual time; the window's
            // real paint is waited for afterwards.
            time.advance(50ms);
        }));
    }
    ASSERT_EQ(view->bubbleAt(3)->inputs().entry.displayText(), answerLines(34));
    ASSERT_EQ(bar->value(), offset) << "the transcript stood still";
    // Four growths were painted, and the unmoved prompt above them was in none of those paints.
    EXPECT_EQ(promptPaints.paints, 0) << "the prompt above the answer was not drawn again";
    EXPECT_TRUE(looksDrawnAnew());

    // Another width lays the answer out again.
    for (const int width : {680, 560}) {
        ASSERT_TRUE(paintedAfter([&] {
            // A new width breaks the lines differently, so everything below may move and has to be
            // painted over without leaving remains of the old layout.
            view->resize(width, 500);
            time.advance(50ms);
        }));
        EXPECT_TRUE(looksDrawnAnew()) << width;
    }
}

TEST_F(ChatViewTests, TheScrollBarDrawsAgainOnlyWhenItsSliderOrEndLooksDifferent)
{
    // The chat only provides a bar on screen; the ranges and values below are set on the bar
    // directly.
    fill(30);
    open();
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    PaintedAreas paints;
    bar->installEventFilter(&paints);
    // The window paints on a frame of its own, a little after a change: a
    // paint is waited for, and one that should not come is given a moment.
    const auto changeAndWait = [&](int maximum, int value, int patience) {
        // Cleared for each change, so paints from an earlier change cannot satisfy this wait.
        paints.paints = 0;
        bar->setRange(0, maximum);
        bar->setValue(value);
        return QTest::qWaitFor([&] { return paints.paints > 0; }, patience);
    };
    // Real milliseconds, spent in full when no paint comes. The change checked this way takes the
    // slider from 50,000 of 100,000 to 50,001 of 100,020, about 0.0001 of the way, far less than a
    // pixel in a window 500 high.
    constexpr int momentForAPaintThatShouldNotCome = 200;
    // Gives the bar a known, painted state for the small change to be compared with.
    ASSERT_TRUE(changeAndWait(100'000, 50'000, testsupport::hangLimitInMilliseconds));

    // In a long chat a line more moves the slider by less than a pixel.
    EXPECT_FALSE(changeAndWait(100'020, 50'001, momentForAPaintThatShouldNotCome));

    // The slider moves, or reaches an end within its last pixel.
    for (const auto& [maximum, value] : {std::pair{40'000, 20'000}, std::pair{40'000, 39'999}, std::pair{40'000, 40'000},
                                         std::pair{40'000, 0}})
        EXPECT_TRUE(changeAndWait(maximum, value, testsupport::hangLimitInMilliseconds)) << maximum << " " << value;
}

} // namespace
} // namespace vosk::testing
