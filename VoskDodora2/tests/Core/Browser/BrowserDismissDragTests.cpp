// The drag to close: arming, release, the bubble's springs and the drop, on
// frames and waits of the test's own times.

#include "Core/Browser/BrowserDismissDrag.h"

#include "Support/ManualFrameDriver.h"
#include "Support/ManualSchedule.h"
#include "Support/RecordingHaptics.h"

#include <QLineF>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace vosk;
using namespace std::chrono_literals;
using Impact = Haptics::Impact;
using Phase = BrowserDismissDrag::Phase;
using Tap = vosk::testing::RecordingHaptics::Tap;

namespace {

// An overlay at (100, 50) in its window, 400 × 800, with a bottom inset of
// 20 and a clearance of 10: the target sits at (200, 684) in the overlay,
// (300, 734) in the window.
constexpr QPointF overlayOrigin{100, 50};
constexpr QPointF targetInWindow{300, 734};
// The tab: 120 high, centred at y 450 in the window.
constexpr double tabCenterY = 450;
constexpr double tabHeight = 120;
// The same length as the step a drag takes on its first frame, whatever the clock says.
constexpr double dragFrame = 1.0 / 120;

// The drag owns the frame driver, and the fixture keeps a bare pointer to it that is good only
// while the drag lives. The haptics and the schedule are handed over by the fixture and declared
// before the drag, so they outlive it.
class DismissDrag : public ::testing::Test {
protected:
    DismissDrag()
    {
        auto driver = std::make_unique<vosk::testing::ManualFrameDriver>();
        frames = driver.get();
        drag = std::make_unique<BrowserDismissDrag>(std::move(driver), haptics, time.schedule());
        layOut();
    }

    // Needed before a drag can begin; without a layout, begin is ignored. The target is worked out
    // last, once the geometry and clearance it depends on are set.
    void layOut()
    {
        drag->setGeometry(overlayOrigin, {400, 800}, 20);
        drag->setClearance(10);
        drag->updateTarget();
    }

    // Takes the location in window coordinates, as the drag itself does, and counts the runs of
    // the drop action in drops.
    void begin(QPointF location, bool startedFromPull = false, double offset = 0)
    {
        drag->begin(startedFromPull, [this] { ++drops; }, location, tabCenterY, tabHeight, offset);
    }

    // The finger in the window, while dragging.
    void moveTo(QPointF location)
    {
        // The finger is set in the overlay's coordinates, unlike in begin, so the origin is taken
        // off first. Arming goes by the finger's distance from the target and has to be updated
        // after it.
        drag->setFinger(location - drag->origin());
        drag->updateArming();
    }

    // Frames of 1/120 s until the condition holds; false when it never does.
    bool framesUntil(const std::function<bool()>& condition, int limit = 2000)
    {
        // The condition is checked before each frame, so one that already holds runs none, and one
        // that never holds runs exactly limit frames. The time goes on from call to call, so the
        // drag sees an unbroken run of frames.
        for (int count = 0; count < limit && !condition(); ++count) {
            now += dragFrame;
            frames->frame(now - dragFrame, now);
        }
        return condition();
    }

    // Straight above the target, so the distance is simply the difference in y.
    QPointF fromTarget(double distance) const { return targetInWindow + QPointF(0, -distance); }

    vosk::testing::RecordingHaptics haptics;
    vosk::testing::ManualSchedule time;
    vosk::testing::ManualFrameDriver* frames = nullptr;
    std::unique_ptr<BrowserDismissDrag> drag;
    int drops = 0;
    double now = 100;
};

TEST_F(DismissDrag, TargetSitsAboveTheBottomInsetAndClearance)
{
    EXPECT_EQ(drag->targetCenter(), QPointF(200, 684));
    QSignalSpy moved(drag.get(), &BrowserDismissDrag::targetCenterChanged);
    drag->updateTarget();
    // Working out the same place again notifies nothing.
    EXPECT_EQ(moved.count(), 0);
    drag->setClearance(40);
    drag->updateTarget();
    // A clearance of 40 instead of 10 lifts the target by 30, from 684 to 654.
    EXPECT_EQ(drag->targetCenter(), QPointF(200, 654));
    EXPECT_EQ(moved.count(), 1);
}

TEST_F(DismissDrag, BeginWaitsForTheOverlaysFirstLayout)
{
    // A second drag that never gets a geometry. It shares the fixture's haptics, which have no
    // taps yet because the fixture's drag has not begun.
    auto driver = std::make_unique<vosk::testing::ManualFrameDriver>();
    vosk::testing::ManualFrameDriver* unlaidFrames = driver.get();
    BrowserDismissDrag unlaid(std::move(driver), haptics, time.schedule());
    unlaid.begin(false, nullptr, {300, 450}, tabCenterY, tabHeight, 0);
    EXPECT_EQ(unlaid.phase(), Phase::idle);
    EXPECT_FALSE(unlaidFrames->isRunning());
    EXPECT_TRUE(haptics.taps.empty());
}

TEST_F(DismissDrag, BeginPlacesTheBubbleOnTheTabAndShowsTheTarget)
{
    QSignalSpy shown(drag.get(), &BrowserDismissDrag::targetShownChanged);
    begin({480, 440}, false, -30);
    EXPECT_EQ(drag->phase(), Phase::dragging);
    // 48 points of the 80-point tab reach past the overlay's right edge.
    EXPECT_EQ(drag->tabFrame(), QRectF(368, 340, 80, 120));
    // In the overlay the tab's centre is at y 450 - 50 = 400, so its top is at 400 - 60 = 340. Its
    // middle is at x 368 + 40 = 408, and the offset of -30 puts the bubble at 378. The finger is
    // the begin location less the origin: 480 - 100 and 440 - 50.
    EXPECT_EQ(drag->center(), QPointF(378, 400));
    EXPECT_EQ(drag->finger(), QPointF(380, 390));
    EXPECT_EQ(drag->morph(), 0);
    EXPECT_EQ(drag->presence(), 1);
    EXPECT_TRUE(drag->isTargetShown());
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).value<std::optional<ChromeSpring>>(), BrowserDismissDrag::showSpring);
    EXPECT_TRUE(frames->isRunning());
    // The rigid impact is prepared here because the drop plays it; showing the target alone
    // prepares only the other two.
    EXPECT_EQ(haptics.prepared, (std::vector{Impact::light, Impact::medium, Impact::rigid}));
}

TEST_F(DismissDrag, TheFirstTapSaysWhetherTheDragCameFromAPull)
{
    begin({480, 440}, true);
    EXPECT_EQ(haptics.taps, (std::vector<Tap>{{Impact::medium, 0.8}}));
    // Back to idle, since a begin during a drag is ignored.
    drag->reset();
    haptics.clear();
    begin({480, 440}, false);
    EXPECT_EQ(haptics.taps, (std::vector<Tap>{{Impact::light, 0.75}}));
}

struct ArmingStep {
    double distance;
    bool armed;
    // The taps of this step alone, not of the steps so far.
    std::vector<Tap> taps;
};

// The bubble arms below 78 points and lets go above 104; in between it keeps the state it had, so
// 90 is unarmed on the way in while 100 is still armed. The limits themselves change nothing: 78
// does not arm and 104 does not release. With a single limit, a finger trembling on it would tap
// again and again.
TEST_F(DismissDrag, ArmingHoldsBetween78And104Points)
{
    begin({480, 440});
    haptics.clear();
    const ArmingStep steps[] = {
        {200, false, {}},
        {90, false, {}},
        {78, false, {}},
        {77.9, true, {{Impact::medium, std::nullopt}}},
        {40, true, {}},
        {100, true, {}},
        {104, true, {}},
        {104.1, false, {{Impact::light, 0.55}}},
        {90, false, {}},
        {10, true, {{Impact::medium, std::nullopt}}},
    };
    // The steps build on each other, as each starts from the arming the one before left, so their
    // order matters.
    for (const ArmingStep& step : steps) {
        SCOPED_TRACE(step.distance);
        haptics.clear();
        moveTo(fromTarget(step.distance));
        EXPECT_EQ(drag->isArmed(), step.armed);
        EXPECT_EQ(haptics.taps, step.taps);
    }
}

TEST_F(DismissDrag, BeginWhileDraggingOrDroppingChangesNothing)
{
    begin({480, 440});
    moveTo(targetInWindow);
    // Every argument differs from the first begin, so a begin that got through would show in the
    // tab's frame or the finger.
    drag->begin(true, nullptr, {10, 10}, 100, 200, 5);
    EXPECT_EQ(drag->tabFrame(), QRectF(368, 340, 80, 120));
    EXPECT_EQ(drag->finger(), QPointF(200, 684));
    drag->end(targetInWindow, true);
    ASSERT_EQ(drag->phase(), Phase::dropping);
    drag->begin(true, nullptr, {10, 10}, 100, 200, 5);
    EXPECT_EQ(drag->phase(), Phase::dropping);
    EXPECT_EQ(drag->finger(), QPointF(200, 684));
}

TEST_F(DismissDrag, ReleaseWithoutADropAllowedReturnsEvenWhenArmed)
{
    begin({480, 440});
    moveTo(targetInWindow);
    ASSERT_TRUE(drag->isArmed());
    // Made after arming, so it counts only the release.
    QSignalSpy armed(drag.get(), &BrowserDismissDrag::armedChanged);
    drag->end(targetInWindow, false);
    EXPECT_EQ(drag->phase(), Phase::returning);
    EXPECT_FALSE(drag->isArmed());
    EXPECT_FALSE(drag->isTargetShown());
    ASSERT_EQ(armed.count(), 1);
    // The arming ends with the same spring that hides the target, as both happen at the release.
    EXPECT_EQ(armed.at(0).at(0).value<std::optional<ChromeSpring>>(), BrowserDismissDrag::hideSpring);
    // Not dragging any more: a second release does nothing.
    drag->end(targetInWindow, true);
    EXPECT_EQ(drag->phase(), Phase::returning);
}

TEST_F(DismissDrag, AReturnedBubbleSettlesInTheTabWithoutDropping)
{
    begin({480, 440});
    // The target is at y 734, 134 points below this finger, which is too far to arm. The release
    // therefore returns the bubble although a drop is allowed.
    moveTo({300, 600});
    // Lets the bubble leave the tab's shape first, so that the return has something to undo.
    ASSERT_TRUE(framesUntil([&] { return drag->morph() > 0.9; }));
    drag->end({300, 600}, true);
    ASSERT_EQ(drag->phase(), Phase::returning);
    ASSERT_TRUE(framesUntil([&] { return drag->phase() == Phase::idle; }));
    EXPECT_LT(QLineF(drag->center(), drag->tabFrame().center()).length(), 0.5);
    EXPECT_EQ(drag->morph(), 0);
    EXPECT_FALSE(frames->isRunning());
    EXPECT_EQ(drops, 0);
}

TEST_F(DismissDrag, AReturningBubbleGrabbedAgainGoesOnFromWhereItIs)
{
    begin({480, 440});
    moveTo({300, 600});
    ASSERT_TRUE(framesUntil([&] { return drag->morph() > 0.9; }));
    drag->end({300, 600}, true);
    // Exactly five frames, few enough that the bubble is still moving when it is grabbed.
    framesUntil([] { return false; }, 5);
    const QPointF center = drag->center();
    const QPointF velocity = drag->velocity();
    const double morph = drag->morph();
    int secondDrops = 0;
    // Brings an action of its own, which has to replace the first one: the drop below counts in
    // secondDrops and leaves drops at 0.
    drag->begin(false, [&] { ++secondDrops; }, {350, 500}, tabCenterY, tabHeight, 0);
    EXPECT_EQ(drag->phase(), Phase::dragging);
    // Compared exactly, because begin must take over the place, speed and shape without stepping
    // the springs.
    EXPECT_EQ(drag->center(), center);
    EXPECT_EQ(drag->velocity(), velocity);
    EXPECT_EQ(drag->morph(), morph);
    EXPECT_EQ(drag->presence(), 1);
    EXPECT_FALSE(drag->hasDropped());
    moveTo(targetInWindow);
    drag->end(targetInWindow, true);
    ASSERT_TRUE(framesUntil([&] { return drag->hasDropped(); }));
    EXPECT_EQ(drops, 0);
    EXPECT_EQ(secondDrops, 1);
}

TEST_F(DismissDrag, ADropRunsItsActionOnceAtTheSwallowAndEndsAfterTheTargetFades)
{
    begin({480, 440});
    moveTo(targetInWindow);
    drag->end(targetInWindow, true);
    ASSERT_EQ(drag->phase(), Phase::dropping);
    haptics.clear();
    QSignalSpy takes(drag.get(), &BrowserDismissDrag::takesChanged);
    double presenceBefore = drag->presence();
    // The condition runs before each frame and notes the presence while there has been no drop.
    // When it stops, presenceBefore is the value from the frame just before the drop.
    ASSERT_TRUE(framesUntil([&] {
        if (drops == 0)
            presenceBefore = drag->presence();
        return drops > 0;
    }));
    // The drop comes on the frame where the presence first falls below 0.04.
    EXPECT_GE(presenceBefore, 0.04);
    EXPECT_LT(drag->presence(), 0.04);
    EXPECT_GE(drag->presence(), 0);
    EXPECT_EQ(haptics.taps, (std::vector<Tap>{{Impact::rigid, std::nullopt}}));
    EXPECT_EQ(drag->takes(), 1);
    ASSERT_EQ(takes.count(), 1);
    EXPECT_EQ(takes.at(0).at(0).value<std::optional<ChromeSpring>>(), BrowserDismissDrag::popSpring);

    // A cancel cannot stop a drop under way.
    drag->cancel();
    EXPECT_EQ(drag->phase(), Phase::dropping);
    // The presence stays below 0.04 on these frames, so an action tied to that limit alone would
    // run again on each of them.
    framesUntil([] { return false; }, 20);
    EXPECT_EQ(drops, 1);
    // A spring can swing past its goal, and the presence must not fall below zero when it does.
    EXPECT_GE(drag->presence(), 0);

    // Two waits follow the swallow: the target hides after 240 ms, and the drop ends 380 ms later,
    // 620 ms in all. Each is checked one millisecond before and at its time. Frames do not move
    // this schedule, so the 20 above take nothing off the wait.
    time.advance(239ms);
    EXPECT_TRUE(drag->isTargetShown());
    time.advance(1ms);
    EXPECT_FALSE(drag->isTargetShown());
    EXPECT_EQ(drag->phase(), Phase::dropping);
    time.advance(379ms);
    EXPECT_EQ(drag->phase(), Phase::dropping);
    time.advance(1ms);
    EXPECT_EQ(drag->phase(), Phase::idle);
    EXPECT_FALSE(frames->isRunning());
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(drag->takes(), 1);
}

TEST_F(DismissDrag, ACancelledDragNeverDrops)
{
    begin({480, 440});
    moveTo(targetInWindow);
    // Armed and right on the target, but never released, so the cancel has to leave the action
    // unrun.
    framesUntil([] { return false; }, 10);
    drag->cancel();
    EXPECT_EQ(drag->phase(), Phase::idle);
    EXPECT_FALSE(drag->isTargetShown());
    EXPECT_FALSE(drag->isArmed());
    EXPECT_FALSE(frames->isRunning());
    // Longer than the 620 ms a drop takes to end, so a wait left behind would have come due.
    time.advance(1s);
    EXPECT_EQ(drops, 0);
}

TEST_F(DismissDrag, ADropsEndingStepsDoNothingOnceTheDropIsOver)
{
    begin({480, 440});
    moveTo(targetInWindow);
    drag->end(targetInWindow, true);
    ASSERT_TRUE(framesUntil([&] { return drops > 0; }));
    // Leaves the drop while its waits are still to come.
    drag->reset();
    // A new drag shows the target again; the old drop's waits leave it be.
    begin({480, 440});
    // Passes both of the old drop's times. A wait that did not check which drop it belonged to
    // would hide the new target or end the new drag.
    time.advance(1s);
    EXPECT_EQ(drag->phase(), Phase::dragging);
    EXPECT_TRUE(drag->isTargetShown());
}

TEST_F(DismissDrag, TheModelCanGoWhileItsDropEnds)
{
    begin({480, 440});
    moveTo(targetInWindow);
    drag->end(targetInWindow, true);
    ASSERT_TRUE(framesUntil([&] { return drops > 0; }));
    // Destroys the model itself, unlike drag->reset(), which ends a drag. The frame driver goes
    // with it, so frames must not be used from here on.
    drag.reset();
    // The waits come due after the model is gone, so they must not reach into it.
    time.advance(1s);
    EXPECT_EQ(time.pendingWork(), 0u);
}

TEST_F(DismissDrag, ShowingAndHidingTheTargetOnlyWhileIdle)
{
    QSignalSpy shown(drag.get(), &BrowserDismissDrag::targetShownChanged);
    drag->showTarget();
    // The target is already shown, so the second call sends no signal.
    drag->showTarget();
    EXPECT_TRUE(drag->isTargetShown());
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(haptics.prepared, (std::vector{Impact::light, Impact::medium}));
    drag->hideTarget();
    EXPECT_FALSE(drag->isTargetShown());
    ASSERT_EQ(shown.count(), 2);
    EXPECT_EQ(shown.at(1).at(0).value<std::optional<ChromeSpring>>(), BrowserDismissDrag::hideSpring);
    begin({480, 440});
    // A drag under way needs its target, so this call is ignored.
    drag->hideTarget();
    EXPECT_TRUE(drag->isTargetShown());
}

// The spring's frame worked by hand: eight substeps of h, velocity first.
QPointF handStep(QPointF position, QPointF target, double response, double factor, double h)
{
    // The response is the spring's period in seconds, so 0.11 gives about 57.1 radians per second.
    // The factor multiplies omega directly and is twice the damping ratio: 1.84 means 0.92,
    // slightly less than critical.
    const double omega = 2 * std::numbers::pi / response;
    QPointF velocity;
    for (int step = 0; step < 8; ++step) {
        // The new velocity moves the position in the same substep. The other order gives slightly
        // different numbers, which the tolerance of 1e-9 would not let pass.
        velocity += h * (-(omega * omega) * (position - target) - factor * omega * velocity);
        position += h * velocity;
    }
    return position;
}

TEST_F(DismissDrag, TheFirstFrameStepsOne120thOfASecond)
{
    begin({480, 440});
    moveTo({300, 600});
    const QPointF start = drag->center();
    // There is no earlier frame to measure from, so the 57.25 seconds between the two times must
    // not count. The step is 1/120 s, or eight substeps of 1/960.
    frames->frame(0, 57.25);
    const QPointF expected = handStep(start, drag->finger(), 0.11, 1.84, 1.0 / 960);
    EXPECT_NEAR(drag->center().x(), expected.x(), 1e-9);
    EXPECT_NEAR(drag->center().y(), expected.y(), 1e-9);
}

struct IntervalCase {
    double interval;
    // The interval it integrates as.
    double integrated;
};

TEST_F(DismissDrag, FrameIntervalsIntegrateWithinTheirBounds)
{
    // An interval within the bounds is used as it is, 1/480 is raised to 1/240, and 0.25 is cut to
    // 1/30. Uncut, 0.25 s would make substeps of 1/32 s, in which the damping takes off 1.84 ×
    // 57.1 / 32, about 3.3 times the velocity, and the spring would fly apart.
    const IntervalCase cases[] = {
        {1.0 / 60, 1.0 / 60},
        {1.0 / 480, 1.0 / 240},
        {0.25, 1.0 / 30},
    };
    for (const IntervalCase& example : cases) {
        SCOPED_TRACE(example.interval);
        // Each case needs a new drag, so that the next frame counts as a first one again.
        drag->reset();
        begin({480, 440});
        moveTo({300, 600});
        // Uses up the fixed first step, so the second frame is the one whose interval is measured,
        // from 10 on.
        frames->frame(0, 10);
        const QPointF position = drag->center();
        const QPointF velocity = drag->velocity();
        frames->frame(10, 10 + example.interval);
        // By hand from the first frame's position and velocity.
        const double h = example.integrated / 8;
        const double omega = 2 * std::numbers::pi / 0.11;
        QPointF x = position;
        QPointF v = velocity;
        for (int step = 0; step < 8; ++step) {
            v += h * (-(omega * omega) * (x - drag->finger()) - 1.84 * omega * v);
            x += h * v;
        }
        EXPECT_NEAR(drag->center().x(), x.x(), 1e-9);
        EXPECT_NEAR(drag->center().y(), x.y(), 1e-9);
    }
}

TEST_F(DismissDrag, AnArmedBubbleIsPulledIntoTheTargetWhateverTheFinger)
{
    begin({480, 440});
    // 70 points is below the 78 that arm the bubble, yet far enough from the target to tell
    // following the finger from being pulled in.
    moveTo(fromTarget(70));
    ASSERT_TRUE(drag->isArmed());
    // Two seconds of frames with the finger held still, time for the spring to settle.
    framesUntil([] { return false; }, 240);
    EXPECT_LT(QLineF(drag->center(), drag->targetCenter()).length(), 0.5);
    EXPECT_NEAR(drag->morph(), 1, 0.01);
}

} // namespace
