/*
 * Drives a TranscriptScrollController over a real QScrollArea and checks where its scroll bar
 * stands after chats open, content grows, the person scrolls, sizes change or a prompt is sent.
 * The fixture plays the screen: its callbacks hand out the test's state and count what the
 * controller reports back. The snapshot is built from the state at the moment it is asked for, so
 * a test sets the state first and then notifies the controller. Delays pass only through the
 * virtual clock's advance.
 */
#include "Screens/ChatView/TranscriptScrollController.h"

#include "Core/Application/AppState.h"

#include "Support/VirtualTime.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;
using duzudevi::ConversationEntry;

// A scroll area of 400 visible pixels over content whose height the test
// sets, with the screen's state in the test's hands and time on a virtual
// clock.
class TranscriptScrollControllerTests : public ::testing::Test {
protected:
    TranscriptScrollControllerTests()
    {
        area.setFrameShape(QFrame::NoFrame);
        // Keeps the content at the height a test gives it. A resizable area would fit the content
        // to the viewport itself.
        area.setWidgetResizable(false);
        area.setWidget(content);
        area.resize(300, 400);
        // 2000 pixels of content in a 400-pixel viewport put the bar's maximum at 1600, the number
        // the examples below start from.
        content->resize(280, 2000);
        for (int index = 0; index < 6; ++index)
            history.push_back(ConversationEntry::userPrompt(QStringLiteral("Hi"), {}));
        TranscriptScrollController::Screen screen;
        screen.snapshot = [this] {
            // The state is copied, but the history is passed as a pointer to the fixture's own
            // vector, which has to outlive the snapshot's use.
            ChatTranscriptSnapshot value = state;
            value.history = &history;
            return value;
        };
        screen.onTranscriptInteraction = [this] { ++interactions; };
        screen.setLatestUserTurnHeight = [this](double height) { latestUserTurnHeight = height; };
        screen.forgetLatestReply = [this] { ++forgottenReplies; };
        screen.promptPositioned = [this] {
            positionedAt = bar()->value();
            ++positioned;
        };
        // Clears the flight as well as counting, so later snapshots show no prompt under way.
        screen.cancelSend = [this] {
            ++cancelled;
            state.flight = {};
        };
        screen.isComposerResizing = [this] { return composerResizing; };
        controller = std::make_unique<TranscriptScrollController>(
            &area, screen,
            TranscriptScrollController::Environment{time.schedule(), [this] { return seconds(); }, &appState});
        area.show();
    }

    double seconds() const { return double(time.now().count()) / 1000.0; }
    QScrollBar* bar() { return area.verticalScrollBar(); }
    int end() { return bar()->maximum(); }
    void grow(int by) { content->resize(content->width(), content->height() + by); }
    // A positive delta scrolls up, away from the end; 120 is one notch of a common wheel. The
    // event is delivered before the call returns, so the bar can be checked right after it.
    void wheel(int delta, Qt::ScrollPhase phase = Qt::NoScrollPhase)
    {
        QWheelEvent event(QPointF(50, 50), area.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, phase, false);
        QCoreApplication::sendEvent(area.viewport(), &event);
    }
    // Two seconds are longer than the longest settle run of 1.5 seconds, so the controller is at
    // rest at the end when this returns.
    void opened()
    {
        controller->setChatID(QStringLiteral("chat"));
        time.advance(2s);
    }

    VirtualTime time;
    AppState appState{true};
    QScrollArea area;
    // The area takes ownership in setWidget, so this is not deleted here.
    QWidget* content = new QWidget;
    std::vector<ConversationEntry> history;
    ChatTranscriptSnapshot state;
    bool composerResizing = false;
    int interactions = 0;
    int forgottenReplies = 0;
    int positioned = 0;
    int positionedAt = -1;
    int cancelled = 0;
    double latestUserTurnHeight = 0;
    // Declared last so that it is destroyed first: its callbacks reach into the members above, and
    // it holds pointers to the area and the app state.
    std::unique_ptr<TranscriptScrollController> controller;
};

TEST_F(TranscriptScrollControllerTests, OpeningAChatPinsTheEndUntilTheContentStaysStillForAThirdOfASecond)
{
    controller->setChatID(QStringLiteral("chat"));
    EXPECT_EQ(bar()->value(), end());
    EXPECT_TRUE(controller->isSettlingAtEnd());
    // Rows still arriving: the content grows every 0.2 s and the end stays in
    // view.
    for (int step = 0; step < 3; ++step) {
        time.advance(200ms);
        grow(150);
        EXPECT_TRUE(controller->isSettlingAtEnd());
    }
    // The last growth was at 0.6 s. After 150 ms the content has been still for less than a third
    // of a second, and after 200 ms more it has been still for 350 ms, which ends the run.
    time.advance(150ms);
    EXPECT_EQ(bar()->value(), end());
    EXPECT_TRUE(controller->isSettlingAtEnd());
    time.advance(200ms);
    EXPECT_FALSE(controller->isSettlingAtEnd());
    EXPECT_EQ(bar()->value(), end());
}

TEST_F(TranscriptScrollControllerTests, ASettleRunEndsAfterOneAndAHalfSecondsEvenWhileTheContentKeepsGrowing)
{
    controller->setChatID(QStringLiteral("chat"));
    // Growing every 100 ms never leaves a third of a second of stillness, so only the time limit
    // can end the run. Fourteen steps reach 1.4 s, and the advance after the loop reaches 1.5 s.
    for (int step = 0; step < 14; ++step) {
        time.advance(100ms);
        grow(40);
    }
    EXPECT_TRUE(controller->isSettlingAtEnd());
    time.advance(100ms);
    EXPECT_FALSE(controller->isSettlingAtEnd());
    // The same chat again starts no run; another chat does.
    controller->setChatID(QStringLiteral("chat"));
    EXPECT_FALSE(controller->isSettlingAtEnd());
    controller->setChatID(QStringLiteral("other"));
    EXPECT_TRUE(controller->isSettlingAtEnd());
}

TEST_F(TranscriptScrollControllerTests, DraggingEndsTheSettleRunAtOnceAndCountsAsInteraction)
{
    controller->setChatID(QStringLiteral("chat"));
    // Emitting the signal by hand starts a drag without moving the bar, so the position is set
    // separately below.
    emit bar()->sliderPressed();
    EXPECT_FALSE(controller->isSettlingAtEnd());
    EXPECT_EQ(controller->phase(), TranscriptScrollController::Phase::interacting);
    EXPECT_EQ(interactions, 1);
    // Half a second and a growth follow while the slider is held. A settle run still alive would
    // have moved the bar from 500 to the end.
    bar()->setValue(500);
    grow(300);
    time.advance(500ms);
    EXPECT_EQ(bar()->value(), 500);
    emit bar()->sliderReleased();
    EXPECT_EQ(controller->phase(), TranscriptScrollController::Phase::idle);
    EXPECT_TRUE(controller->isLeftAwayFromEnd());
}

TEST_F(TranscriptScrollControllerTests, AWheelAwayFromTheEndStopsTheScrollsAfterNewEntriesAndAWheelBackResumesThem)
{
    opened();
    wheel(120);
    EXPECT_EQ(controller->phase(), TranscriptScrollController::Phase::interacting);
    ASSERT_LT(bar()->value(), end());
    // The phase outlasts the wheel event by 150 ms: it still holds at 149 and has ended one
    // millisecond later.
    time.advance(149ms);
    EXPECT_EQ(controller->phase(), TranscriptScrollController::Phase::interacting);
    time.advance(1ms);
    EXPECT_EQ(controller->phase(), TranscriptScrollController::Phase::idle);
    EXPECT_TRUE(controller->isLeftAwayFromEnd());

    const int away = bar()->value();
    grow(200);
    // Only the counts are passed on; the fixture's history keeps its six entries.
    controller->historyCountChanged(6, 7);
    time.advance(1s);
    EXPECT_EQ(bar()->value(), away);

    // A hundred notches down are far more than the distance left, and the bar stops at its
    // maximum.
    wheel(-12000);
    time.advance(150ms);
    EXPECT_EQ(bar()->value(), end());
    EXPECT_FALSE(controller->isLeftAwayFromEnd());
    grow(200);
    controller->historyCountChanged(7, 8);
    time.advance(1s);
    EXPECT_EQ(bar()->value(), end());
}

TEST_F(TranscriptScrollControllerTests, ALockedTranscriptTakesNoWheel)
{
    opened();
    controller->setUserScrollLocked(true);
    wheel(120);
    EXPECT_EQ(bar()->value(), end());
    EXPECT_EQ(controller->phase(), TranscriptScrollController::Phase::idle);
    EXPECT_FALSE(bar()->isEnabled());
}

TEST_F(TranscriptScrollControllerTests, TheComposerGrowingKeepsTheVisibleBottomAtItsDistanceFromTheEnd)
{
    opened();
    // With the maximum at 1600 the bar stands at 1500. Losing 100 pixels of viewport raises the
    // maximum to 1700, so the bar has to move to 1600 for the distance to stay 100.
    bar()->setValue(end() - 100);
    composerResizing = true;
    area.resize(300, 300);
    // During the change the distance to the end holds.
    EXPECT_EQ(end() - bar()->value(), 100);
    EXPECT_TRUE(controller->heldEndDistance());
    // The held distance is let go on a later turn of the clock, not at the moment the flag clears,
    // hence the advance before the check.
    composerResizing = false;
    time.advance(1ms);
    EXPECT_FALSE(controller->heldEndDistance());
    time.advance(400ms);
    EXPECT_EQ(end() - bar()->value(), 100);
}

TEST_F(TranscriptScrollControllerTests, AWindowResizeHoldsTheOffsetThenGlidesBackToTheSameDistanceFromTheEnd)
{
    opened();
    bar()->setValue(end() - 100);
    const int offset = bar()->value();
    // The bar stays at 1500 while the maximum goes from 1600 to 1700, so the distance is 200 at
    // first. Halfway through the glide the bar is between 1500 and 1600, and by 400 ms it is at
    // 1600.
    area.resize(300, 300);
    EXPECT_EQ(bar()->value(), offset);
    time.advance(200ms);
    EXPECT_GT(bar()->value(), offset);
    EXPECT_GT(end() - bar()->value(), 100);
    time.advance(200ms);
    EXPECT_EQ(end() - bar()->value(), 100);
}

TEST_F(TranscriptScrollControllerTests, NoHoldWhileSettlingInactiveOrWithAHiddenBubble)
{
    const struct {
        const char* name;
        std::function<void()> set;
    } cases[] = {
        {"settling", [this] { controller->requestSettle(); }},
        {"inactive", [this] { appState.setActive(false); }},
        {"hidden bubble", [this] { state.flight.hiddenEntryIndex = 6; }},
    };
    int height = 400;
    for (const auto& c : cases) {
        opened();
        bar()->setValue(end() - 100);
        c.set();
        // Each case needs a height of its own, 350, 300 and then 250. Resizing to the size the
        // area already has would send no resize event, and the check would pass without testing
        // anything.
        height -= 50;
        area.resize(300, height);
        EXPECT_FALSE(controller->heldEndDistance()) << c.name;
        // Undoes whatever the case set, so that the next one starts active and without a flight.
        appState.setActive(true);
        state.flight = {};
        time.advance(2s);
    }
}

TEST_F(TranscriptScrollControllerTests, ReturningToTheAppRestoresTheOffsetWhileAReplyIsAwaited)
{
    opened();
    state.isProcessing = true;
    wheel(360);
    time.advance(200ms);
    ASSERT_TRUE(controller->isLeftAwayFromEnd());
    const int offset = bar()->value();
    appState.setActive(false);
    // Moves the bar while the app is inactive, so that only a deliberate restore on return can
    // bring the old offset back.
    bar()->setValue(100);
    appState.setActive(true);
    EXPECT_EQ(bar()->value(), offset);
}

TEST_F(TranscriptScrollControllerTests, ReturningAwayFromTheEndAfterLeavingAtItStartsANewSettleRunUnlessAPromptFlies)
{
    opened();
    appState.setActive(false);
    bar()->setValue(100);
    state.flight.isSending = true;
    appState.setActive(true);
    EXPECT_FALSE(controller->isSettlingAtEnd());

    // The first return started no run and left the bar at 100. It goes back to the end because the
    // second half again needs the app to be left there.
    bar()->setValue(end());
    appState.setActive(false);
    bar()->setValue(100);
    state.flight.isSending = false;
    appState.setActive(true);
    EXPECT_TRUE(controller->isSettlingAtEnd());
    EXPECT_EQ(bar()->value(), end());
}

TEST_F(TranscriptScrollControllerTests, ASendJumpsToTheEndOnTheNextTurnAndTellsTheFlight)
{
    opened();
    wheel(120);
    time.advance(200ms);
    ASSERT_TRUE(controller->isLeftAwayFromEnd());
    state.flight.pendingPrompt = TranscriptPendingPrompt{6, QStringLiteral("Go"), {}};
    state.flight.pendingBubbleHeight = 58;
    controller->sendRevisionChanged();
    EXPECT_EQ(forgottenReplies, 1);
    EXPECT_EQ(latestUserTurnHeight, 58);
    EXPECT_FALSE(controller->isLeftAwayFromEnd());
    EXPECT_EQ(positioned, 0);
    // The content grows between the send and the jump, as it does when the prompt's row arrives.
    // The jump must land on the new end, so the position is recorded inside the callback.
    grow(300);
    time.advance(1ms);
    EXPECT_EQ(positioned, 1);
    EXPECT_EQ(positionedAt, end());
}

TEST_F(TranscriptScrollControllerTests, AnEndedTurnCancelsAFlightThatWasNeverTakenAndScrollsOnlyWhenNoAnswerStreams)
{
    opened();
    state.flight.isSending = true;
    bar()->setValue(end());
    grow(300);
    // The turn is reported as ended while the state still says a prompt is being sent, which is
    // what makes the controller cancel it.
    controller->processingChanged(true, false);
    EXPECT_EQ(cancelled, 1);
    time.advance(1s);
    EXPECT_EQ(bar()->value(), end());

    state.isProcessing = true;
    // With a slot for the reply set, neither a new entry nor a new progress line may scroll,
    // although both come after the content has grown by 300.
    state.responseSlot = ChatResponseStream::Slot{6, false};
    const int before = bar()->value();
    grow(300);
    controller->historyCountChanged(5, 6);
    controller->progressLineCountChanged();
    time.advance(1s);
    EXPECT_EQ(bar()->value(), before);
}

} // namespace
} // namespace vosk::testing
