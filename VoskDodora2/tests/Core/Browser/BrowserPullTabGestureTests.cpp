// The pull tab's gestures: tap, hold, pull, swipe-away and lift, with the
// hold's wait on the test's own clock.

#include "Core/Browser/BrowserPullTabGesture.h"

#include "Core/Browser/BrowserDismissDrag.h"

#include "Support/ManualFrameDriver.h"
#include "Support/ManualSchedule.h"
#include "Support/RecordingHaptics.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <tuple>

using namespace vosk;
using namespace std::chrono_literals;
using Mode = BrowserPullTabGesture::Mode;
using Phase = BrowserDismissDrag::Phase;
using Tap = vosk::testing::RecordingHaptics::Tap;

namespace {

// The tab's press point in the window; the overlay fills the window.
constexpr QPointF press{780, 400};

// Feeds the gesture hand-made finger samples and records what it calls back. The gesture works on
// the dismiss drag beside it, so the tests look at both: the mode on one, the phase and the target
// on the other. Waiting happens only through time.advance, so a hold cannot fire by itself in a
// slow run.
class PullTab : public ::testing::Test {
protected:
    PullTab()
    {
        dismiss.setGeometry({0, 0}, {800, 900}, 0);
        dismiss.updateTarget();
        BrowserPullTabGesture::Actions actions;
        actions.onOpen = [this] { ++opens; };
        actions.onPull = [this](double translation) { pulls.push_back(translation); };
        actions.onRelease = [this](double translation, double predicted, double speed) {
            releases.emplace_back(translation, predicted, speed);
        };
        actions.onDrop = [this] { ++drops; };
        gesture = std::make_unique<BrowserPullTabGesture>(dismiss, std::move(actions), haptics, time.schedule());
        // The tab's centre is 400 down the window, and 784 is the farthest pull, as maxPull(800,
        // 16) gives it.
        gesture->setPlacement({400, 150, 784});
    }

    // A swipe-away, or a lift chosen by the first move, needs both flags. With either one off, the
    // same moves become a pull.
    void setOffered(bool canEnd, bool isResting)
    {
        gesture->setCanEnd(canEnd);
        gesture->setResting(isResting);
    }

    // Positions are derived from the press point, so they agree with the translations. Without a
    // prediction the predicted end is the press point, not the finger.
    static BrowserPullTabGesture::DragSample sample(QPointF translation, QPointF predicted = {})
    {
        return {translation, predicted, press + translation, press + predicted};
    }

    void change(QPointF translation) { gesture->dragChanged(sample(translation)); }

    // A release, then the end of the touch, as a finger lifting gives them.
    void release(QPointF translation, QPointF predicted = {})
    {
        // The end decides the outcome, and the lost touch after it must add nothing. Called
        // without dragEnded, touchLost is a cancelled touch instead.
        gesture->dragEnded(sample(translation, predicted));
        gesture->touchLost();
    }

    // The order of these members matters: dismiss is built from haptics and time, and the gesture
    // works on dismiss. Members are destroyed in reverse, so the gesture goes first.
    vosk::testing::RecordingHaptics haptics;
    vosk::testing::ManualSchedule time;
    BrowserDismissDrag dismiss{std::make_unique<vosk::testing::ManualFrameDriver>(), haptics, time.schedule()};
    std::unique_ptr<BrowserPullTabGesture> gesture;
    int opens = 0;
    int drops = 0;
    std::vector<double> pulls;
    std::vector<std::tuple<double, double, double>> releases;
};

TEST_F(PullTab, ATapOpensTheBrowser)
{
    setOffered(true, true);
    change({0, 0});
    // This move is about 6.6 points long and still a tap, because the limit of 6 applies to each
    // axis and not to the distance.
    change({3, -5.9});
    release({3, -5.9});
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(pulls.empty());
    EXPECT_TRUE(releases.empty());
    EXPECT_EQ(gesture->mode(), Mode::none);
}

TEST_F(PullTab, HoldingOpensTheEndMenuInsteadOfTheBrowser)
{
    setOffered(true, true);
    QSignalSpy menu(gesture.get(), &BrowserPullTabGesture::endMenuRequested);
    change({0, 0});
    EXPECT_TRUE(gesture->isHoldPending());
    // The hold fires at 450 ms. The small move to (2, 2) just before neither cancels the wait nor
    // starts it again.
    time.advance(449ms);
    EXPECT_EQ(menu.count(), 0);
    change({2, 2});
    time.advance(1ms);
    EXPECT_EQ(menu.count(), 1);
    EXPECT_TRUE(gesture->didHold());
    EXPECT_EQ(haptics.taps, (std::vector<Tap>{{Haptics::Impact::medium, std::nullopt}}));
    // After the hold the finger's moves are ignored.
    change({-200, 0});
    EXPECT_TRUE(pulls.empty());
    release({-200, 0});
    EXPECT_EQ(opens, 0);
    EXPECT_FALSE(gesture->didHold());
    EXPECT_EQ(menu.count(), 1);
}

TEST_F(PullTab, NoHoldWhenEndingIsNotOffered)
{
    setOffered(false, true);
    QSignalSpy menu(gesture.get(), &BrowserPullTabGesture::endMenuRequested);
    change({0, 0});
    EXPECT_FALSE(gesture->isHoldPending());
    // With no hold to claim the touch, even a press of a whole second counts as a tap.
    time.advance(1s);
    release({0, 0});
    EXPECT_EQ(menu.count(), 0);
    EXPECT_EQ(opens, 1);
}

TEST_F(PullTab, MovingSixPointsCancelsTheHold)
{
    setOffered(true, true);
    QSignalSpy menu(gesture.get(), &BrowserPullTabGesture::endMenuRequested);
    change({0, 0});
    // Exactly 6 already counts as movement. The same sample is reported as the first pull, with
    // the 6 points not taken off.
    change({-6, 0});
    EXPECT_FALSE(gesture->isHoldPending());
    time.advance(1s);
    EXPECT_EQ(menu.count(), 0);
    EXPECT_EQ(gesture->mode(), Mode::pulling);
    EXPECT_EQ(pulls, std::vector<double>{-6});
}

// One first move, the mode it must choose and whether the drop target shows. The target comes with
// a pull or a lift while ending is possible, and stays hidden for a swipe-away.
struct ModeCase {
    bool canEnd;
    bool isResting;
    QPointF translation;
    Mode mode;
    bool targetShown;
};

TEST_F(PullTab, TheFirstMoveChoosesTheMode)
{
    // A lift needs more than 1.4 times as much way down as sideways: for 10 across, 14 is a pull
    // and 14.1 a lift. A swipe-away needs more way to the right than up or down, so (20, -19) is
    // one and (20, 20) is not. What fits neither is a pull.
    const ModeCase cases[] = {
        {false, true, {20, 0}, Mode::pulling, false},
        {false, true, {0, 40}, Mode::pulling, false},
        {true, false, {20, 0}, Mode::pulling, true},
        {true, false, {0, 40}, Mode::pulling, true},
        {true, true, {0, 20}, Mode::lifting, true},
        {true, true, {10, 14.1}, Mode::lifting, true},
        {true, true, {10, 14}, Mode::pulling, true},
        {true, true, {20, 5}, Mode::swipingAway, false},
        {true, true, {20, -19}, Mode::swipingAway, false},
        {true, true, {20, 20}, Mode::pulling, true},
        {true, true, {-20, 5}, Mode::pulling, true},
    };
    for (const ModeCase& example : cases) {
        SCOPED_TRACE(::testing::Message() << example.canEnd << example.isResting << " " << example.translation.x()
                                          << "," << example.translation.y());
        setOffered(example.canEnd, example.isResting);
        change({0, 0});
        change(example.translation);
        EXPECT_EQ(gesture->mode(), example.mode);
        EXPECT_EQ(dismiss.isTargetShown(), example.targetShown);
        EXPECT_EQ(dismiss.phase() == Phase::dragging, example.mode == Mode::lifting);
        // The cases share one gesture and one drag. A lost touch leaves a lift on its way back, so
        // the drag is reset and its target hidden before the next case checks them.
        gesture->touchLost();
        dismiss.reset();
        dismiss.hideTarget();
    }
}

TEST_F(PullTab, APullReportsItsTranslationAndItsRelease)
{
    setOffered(true, false);
    change({0, 0});
    change({-40, 3});
    change({-120, 8});
    EXPECT_EQ(pulls, (std::vector<double>{-40, -120}));
    EXPECT_TRUE(dismiss.isTargetShown());
    release({-120, 8}, {-300, 10});
    // One report only, although the lost touch follows the end. Its speed is 4 × (-300 + 120) =
    // -720, negative towards the left.
    ASSERT_EQ(releases.size(), 1u);
    // The speed: four times the way from the finger to its predicted end.
    EXPECT_EQ(releases[0], std::make_tuple(-120.0, -300.0, -720.0));
    EXPECT_FALSE(dismiss.isTargetShown());
    EXPECT_EQ(opens, 0);
}

TEST_F(PullTab, ALostTouchEndsAPullWithoutMovement)
{
    setOffered(true, false);
    change({0, 0});
    change({-40, 0});
    gesture->touchLost();
    // The receiver still gets a release, all zeros, so the pull it was following is closed.
    EXPECT_EQ(releases, (std::vector{std::make_tuple(0.0, 0.0, 0.0)}));
    EXPECT_EQ(gesture->mode(), Mode::none);
    EXPECT_FALSE(dismiss.isTargetShown());
}

TEST_F(PullTab, APullDrawnDownBecomesALift)
{
    setOffered(true, false);
    change({0, 0});
    change({-30, 20});
    // A steep slope alone does not switch this pull: 109 down against 30 across leaves it as it
    // is, and the lift begins at 110.
    change({-30, 109});
    EXPECT_EQ(gesture->mode(), Mode::pulling);
    change({-30, 110});
    EXPECT_EQ(gesture->mode(), Mode::lifting);
    // The pull is closed with a zero release when the lift takes over, so the finger does not
    // drive both.
    EXPECT_EQ(releases, (std::vector{std::make_tuple(0.0, 0.0, 0.0)}));
    ASSERT_EQ(dismiss.phase(), Phase::dragging);
    // The bubble starts where the pulled tab is: 30 points left of the tab's centre.
    EXPECT_EQ(dismiss.center(), QPointF(808 - 30, 400));
    EXPECT_EQ(dismiss.finger(), press + QPointF(-30, 110));
    EXPECT_EQ(haptics.taps.front(), (Tap{Haptics::Impact::medium, 0.8}));
}

TEST_F(PullTab, ALiftPullsTheBubbleAtMostTheFarthestPull)
{
    // With the farthest pull at 50, a finger 300 to the left moves the bubble only 50. One sample
    // is enough to reach the lift, as 120 down is past 110.
    gesture->setPlacement({400, 150, 50});
    setOffered(true, false);
    change({0, 0});
    change({-300, 120});
    ASSERT_EQ(dismiss.phase(), Phase::dragging);
    EXPECT_EQ(dismiss.center(), QPointF(808 - 50, 400));
}

TEST_F(PullTab, ALiftReleasedOverTheTargetDrops)
{
    setOffered(true, true);
    change({0, 0});
    change({0, 30});
    ASSERT_EQ(gesture->mode(), Mode::lifting);
    // The translation that puts the finger exactly on the target's centre, wherever the geometry
    // has placed it.
    const QPointF overTarget = dismiss.targetCenter() - press;
    change(overTarget);
    EXPECT_TRUE(dismiss.isArmed());
    release(overTarget);
    EXPECT_EQ(dismiss.phase(), Phase::dropping);
    EXPECT_EQ(gesture->mode(), Mode::none);
}

TEST_F(PullTab, ALiftWhoseTouchIsLostReturnsToTheTab)
{
    setOffered(true, true);
    change({0, 0});
    change({0, 30});
    gesture->touchLost();
    EXPECT_EQ(dismiss.phase(), Phase::returning);
    EXPECT_EQ(drops, 0);
}

TEST_F(PullTab, ASwipeAwayShiftsTheTabAtMost40Points)
{
    setOffered(true, true);
    QSignalSpy shifted(gesture.get(), &BrowserPullTabGesture::awayOffsetChanged);
    change({0, 0});
    // The tab moves twice the finger's way, kept between 0 and 40: 8 gives 16, 30 would give 60
    // and stops at 40, and -5 gives 0.
    change({8, 1});
    EXPECT_EQ(gesture->awayOffset(), 16);
    change({30, 1});
    EXPECT_EQ(gesture->awayOffset(), 40);
    change({-5, 1});
    EXPECT_EQ(gesture->awayOffset(), 0);
    ASSERT_EQ(shifted.count(), 3);
    // While the finger leads, the offset is signalled without a spring; the way back after a
    // release carries one.
    EXPECT_FALSE(shifted.at(0).at(0).value<std::optional<ChromeSpring>>().has_value());
}

struct SwipeCase {
    double translation;
    double predicted;
    bool confirms;
};

TEST_F(PullTab, ASwipedTabSpringsBackAndAsksWhenTheSwipeWasFarOrFast)
{
    // Either 10 points of way or a predicted end of 40 is enough. 9 with 39 misses both, 9 with 40
    // passes on the prediction, and 30 passes although the finger was heading back.
    const SwipeCase cases[] = {
        {10, 10, true},
        {9, 39, false},
        {9, 40, true},
        {30, -20, true},
    };
    for (const SwipeCase& example : cases) {
        SCOPED_TRACE(example.translation);
        setOffered(true, true);
        haptics.clear();
        QSignalSpy alert(gesture.get(), &BrowserPullTabGesture::endAlertRequested);
        QSignalSpy shifted(gesture.get(), &BrowserPullTabGesture::awayOffsetChanged);
        change({0, 0});
        change({example.translation, 0});
        release({example.translation, 0}, {example.predicted, 0});
        EXPECT_EQ(gesture->awayOffset(), 0);
        ASSERT_FALSE(shifted.isEmpty());
        EXPECT_EQ(shifted.last().at(0).value<std::optional<ChromeSpring>>(), BrowserPullTabGesture::tabSpring);
        // It asks only once the tab is back.
        EXPECT_EQ(alert.count(), 0);
        // Stands for the moment the spring has settled. It also uses the question up, so the next
        // case can start on the same gesture.
        gesture->awayReturned();
        EXPECT_EQ(alert.count(), example.confirms ? 1 : 0);
        EXPECT_EQ(haptics.taps.size(), example.confirms ? 1u : 0u);
        EXPECT_EQ(opens, 0);
    }
}

TEST_F(PullTab, ASwipeAsksOnlyWhileEndingIsStillOffered)
{
    setOffered(true, true);
    QSignalSpy alert(gesture.get(), &BrowserPullTabGesture::endAlertRequested);
    change({0, 0});
    change({20, 0});
    release({20, 0}, {60, 0});
    // Both 20 and the predicted 60 are enough to ask, but leaving rest between the release and the
    // tab's return withdraws the question.
    gesture->setResting(false);
    gesture->awayReturned();
    EXPECT_EQ(alert.count(), 0);
}

TEST_F(PullTab, ALostTouchSpringsTheSwipeBackWithoutAsking)
{
    setOffered(true, true);
    QSignalSpy alert(gesture.get(), &BrowserPullTabGesture::endAlertRequested);
    change({0, 0});
    change({20, 0});
    // A release at 20 would ask; a lost touch only sends the tab back.
    gesture->touchLost();
    EXPECT_EQ(gesture->awayOffset(), 0);
    gesture->awayReturned();
    EXPECT_EQ(alert.count(), 0);
}

struct HeightCase {
    double pageHeight;
    double tabHeight;
};

TEST(PullTabLayout, TheTabFollowsThePageBetween96And282Points)
{
    // The tab is 36 shorter than the page, within its limits: 200 gives 164, while 0 and 900 end
    // at 96 and 282.
    const HeightCase cases[] = {{0, 96}, {132, 96}, {200, 164}, {318, 282}, {900, 282}};
    for (const HeightCase& example : cases) {
        SCOPED_TRACE(example.pageHeight);
        EXPECT_EQ(BrowserPullTabGesture::tabHeight(example.pageHeight), example.tabHeight);
    }
    EXPECT_EQ(BrowserPullTabGesture::maxPull(800, 16), 784);
    // 10 - 16 would be negative, so the farthest pull is held at 1.
    EXPECT_EQ(BrowserPullTabGesture::maxPull(10, 16), 1);
}

} // namespace
