/*
 * Drives a FrameTicker by a manual clock, so frames come when a test advances time and not by
 * waiting. A subscription ties a callback to a widget; the ticker runs while a subscriber is
 * visible, unpaused and not resting, and hands out dates that lie on the AmbientSchedule grid. The
 * tests change one of these conditions at a time and compare isRunning() and the frame count
 * before and after. The last test is about the shared ReducedMotion switch and needs no ticker.
 */
#include "Views/Animation/AmbientSchedule.h"
#include "Views/Animation/FrameTicker.h"
#include "Views/Animation/ReducedMotion.h"
#include "Support/ManualAnimationClock.h"

#include <QCoreApplication>
#include <QHideEvent>
#include <QShowEvent>
#include <QSignalSpy>
#include <QtTest/qtestspontaneevent.h>
#include <QWidget>

#include <set>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using duzudevi::Date;
using vosk::FrameTicker;

namespace {

// A ticker whose time is the test's animation clock, counted from a moment
// between two grid points.
class FrameTickerTest : public ::testing::Test {
protected:
    FrameTickerTest()
    {
        // Set before a test subscribes, so ticker.now() and the frame dates follow the manual
        // clock from the start.
        ticker.setClock(animationClock.dates(origin));
    }

    // Declared before the ticker and so destroyed after it; the ticker reads its dates from this
    // clock.
    vosk::testing::ManualAnimationClock animationClock;
    const Date origin = Date::fromSecondsSinceReference(5000.005);
    FrameTicker ticker;
};

} // namespace

TEST_F(FrameTickerTest, RunsOnlyWhileAVisibleSubscriberIsUnpaused)
{
    // A new top-level widget is hidden until show(), so subscribing alone must not start the
    // ticker.
    QWidget view;
    std::vector<Date> frames;
    FrameTicker::Subscription subscription = ticker.subscribe(&view, [&](Date date) { frames.push_back(date); });
    EXPECT_FALSE(ticker.isRunning()) << "a hidden view takes no frames";

    view.show();
    EXPECT_TRUE(ticker.isRunning());
    animationClock.advance(50ms);
    ASSERT_FALSE(frames.empty());
    // Rounding a grid date down to its tick and back gives the same date. A raw clock reading
    // would fail here, as the clock starts off the grid at 5000.005.
    for (Date date : frames)
        EXPECT_EQ(date, vosk::AmbientSchedule::dateOfTick(vosk::AmbientSchedule::tickAtOrBefore(date)));

    subscription.setPaused(true);
    EXPECT_FALSE(ticker.isRunning());
    // The count is taken after the pause, so a frame that came before it does not matter.
    const std::size_t whilePaused = frames.size();
    animationClock.advance(50ms);
    EXPECT_EQ(frames.size(), whilePaused);

    // The view is still shown, so lifting the pause is enough to start again without a new
    // subscription.
    subscription.setPaused(false);
    EXPECT_TRUE(ticker.isRunning());
    view.hide();
    EXPECT_FALSE(ticker.isRunning()) << "hidden again";
    view.show();
    EXPECT_TRUE(ticker.isRunning());
    // Assigning an empty subscription ends the old one. The view is visible and unpaused here, so
    // nothing else can explain the stop.
    subscription = {};
    EXPECT_FALSE(ticker.isRunning()) << "the subscription dropped";
}

TEST_F(FrameTickerTest, ARestStopsTheFramesUntilItsDateAndADatePassedAsksForNone)
{
    // The wake at a rest's end must come from the same manual clock, or advancing it would not end
    // the rest.
    ticker.setWakeSchedule(animationClock.schedule());
    QWidget view;
    std::vector<Date> frames;
    FrameTicker::Subscription subscription = ticker.subscribe(&view, [&](Date date) { frames.push_back(date); });
    view.show();
    animationClock.advance(20ms);

    // The rest ends between two grid points.
    const Date restEnd = ticker.now().addingSeconds(0.2013);
    // The sole subscriber rests, so the ticker stops altogether until the wake.
    subscription.restUntil(restEnd);
    EXPECT_TRUE(subscription.isResting());
    EXPECT_FALSE(ticker.isRunning());
    const std::size_t beforeRest = frames.size();
    // 12 steps of 16 ms make 192 ms, still short of the 201.3 ms of the rest.
    for (int step = 0; step < 12; ++step)
        animationClock.advance(16ms);
    EXPECT_EQ(frames.size(), beforeRest) << "frames during the rest";

    // The thirteenth step reaches 208 ms and passes the end. The wake and the first new frame both
    // fall within this one advance.
    animationClock.advance(16ms);
    EXPECT_FALSE(subscription.isResting());
    EXPECT_TRUE(ticker.isRunning());
    ASSERT_GT(frames.size(), beforeRest);
    // The first frame after the rest may carry the grid date just before its
    // end; a rest asked again until then is no rest.
    subscription.restUntil(restEnd);
    EXPECT_FALSE(subscription.isResting());
    EXPECT_TRUE(ticker.isRunning());
}

TEST_F(FrameTickerTest, ARestWaitingOnAScheduleThatIsReplacedEndsOnTheNewOne)
{
    // A schedule that keeps its work and never runs it, as a test's clock that is gone.
    std::vector<std::function<void()>> neverRun;
    // The delay is ignored and the work only stored, so a rest begun under this schedule cannot
    // end by it.
    ticker.setWakeSchedule([&](std::chrono::milliseconds, std::function<void()> work) { neverRun.push_back(std::move(work)); });
    QWidget view;
    FrameTicker::Subscription subscription = ticker.subscribe(&view, [](Date) {});
    view.show();
    animationClock.advance(20ms);
    subscription.restUntil(ticker.now().addingSeconds(0.1));
    ASSERT_TRUE(subscription.isResting());
    // The rest has asked for exactly one wake, which now sits in the list unrun.
    ASSERT_EQ(neverRun.size(), 1u);

    // The ticker has to ask the new schedule for the pending wake. The 120 ms that follow pass the
    // 100 ms rest, so it ends if that was done.
    ticker.setWakeSchedule(animationClock.schedule());
    animationClock.advance(120ms);
    EXPECT_FALSE(subscription.isResting()) << "the rest still waits on the schedule that was replaced";
    EXPECT_TRUE(ticker.isRunning());
}

TEST_F(FrameTickerTest, AHiddenParentOrADestroyedViewStopsIt)
{
    QWidget window;
    auto* child = new QWidget(&window);
    // The subscription is on the child, which is hidden and shown through its window and not by
    // calls of its own.
    FrameTicker::Subscription subscription = ticker.subscribe(child, [](Date) {});
    window.show();
    EXPECT_TRUE(ticker.isRunning());
    window.hide();
    EXPECT_FALSE(ticker.isRunning());
    window.show();
    EXPECT_TRUE(ticker.isRunning());
    // The subscription outlives its view here, so the ticker must notice the destruction itself
    // and the later drop must cope with a view that is gone.
    delete child;
    EXPECT_FALSE(ticker.isRunning());
}

TEST_F(FrameTickerTest, AMinimizedWindowTakesNoFramesUntilItIsShownAgain)
{
    QWidget window;
    auto* decoration = new QWidget(&window);
    std::size_t frames = 0;
    FrameTicker::Subscription subscription = ticker.subscribe(decoration, [&](Date) { ++frames; });
    window.show();
    ASSERT_TRUE(ticker.isRunning());

    // As a window is minimized, the window system hides its widgets, which
    // still count as visible; restored, it shows them again.
    QHideEvent minimized;
    // The spontaneous flag marks an event as coming from the window system, which sets it apart
    // from the event a hide() call sends.
    QSpontaneKeyEvent::setSpontaneous(&minimized);
    // Handed over as the window system's, as sendEvent would make it the application's.
    QCoreApplication::instance()->notify(decoration, &minimized);
    // Just the event was delivered and hide() was not called, so isVisible() alone cannot tell the
    // ticker that the window is minimized.
    ASSERT_TRUE(decoration->isVisible());
    EXPECT_FALSE(ticker.isRunning()) << "a minimized window still takes frames";
    const std::size_t whileMinimized = frames;
    animationClock.advance(50ms);
    EXPECT_EQ(frames, whileMinimized);

    QShowEvent restored;
    QSpontaneKeyEvent::setSpontaneous(&restored);
    QCoreApplication::instance()->notify(decoration, &restored);
    EXPECT_TRUE(ticker.isRunning()) << "the restored window takes no frames";
    animationClock.advance(50ms);
    EXPECT_GT(frames, whileMinimized);
}

TEST_F(FrameTickerTest, SubscribersShareEachGridDateOnceAndMayLeaveDuringAFrame)
{
    QWidget first;
    QWidget second;
    std::vector<Date> firstFrames;
    std::vector<Date> secondFrames;
    // Declared before the first subscription, whose callback refers to it, so it is destroyed
    // after that callback's owner.
    FrameTicker::Subscription secondSubscription;
    FrameTicker::Subscription firstSubscription = ticker.subscribe(&first, [&](Date date) {
        firstFrames.push_back(date);
        // Ends another subscription from inside a frame, while the ticker is still handing out
        // that frame's date.
        if (firstFrames.size() == 3)
            secondSubscription = {};
    });
    secondSubscription = ticker.subscribe(&second, [&](Date date) { secondFrames.push_back(date); });
    first.show();
    second.show();
    for (int frame = 0; frame < 10; ++frame)
        animationClock.advance(10ms);

    ASSERT_GE(firstFrames.size(), 3u);
    // The set drops duplicates, so equal sizes mean that no date came twice.
    const std::set<Date> firstDates(firstFrames.begin(), firstFrames.end());
    EXPECT_EQ(firstDates.size(), firstFrames.size()) << "a grid date is handed out once";
    ASSERT_FALSE(secondFrames.empty());
    for (Date date : secondFrames) {
        EXPECT_TRUE(firstDates.contains(date)) << "both step on the same dates";
        // Strictly earlier: the second must not even get the date of the frame in which it was
        // dropped.
        EXPECT_LT(date, firstFrames[2]) << "the second left during the first's third frame";
    }
}

TEST(ReducedMotionTest, TellsItsChangesOnce)
{
    vosk::ReducedMotion& reducedMotion = vosk::ReducedMotion::shared();
    // The switch is shared by the whole process, so its state is kept here and put back by the
    // last setOn.
    const bool before = reducedMotion.isOn();
    QSignalSpy changes(&reducedMotion, &vosk::ReducedMotion::changed);
    reducedMotion.setOn(!before);
    reducedMotion.setOn(!before);
    reducedMotion.setOn(before);
    // Three calls but two changes: the second call sets the value that already holds and must stay
    // silent.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0][0].toBool(), !before);
    EXPECT_EQ(reducedMotion.isOn(), before);
}
