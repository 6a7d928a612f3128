/*
 * Tests the loading bottle at three levels: the playback that holds when a run started and
 * finished, the pure geometry of bottle, liquid and steam, and the widget that draws them on
 * ticker frames. A run goes from start to finish, then calmness rises from 0 to 1 over 1.2 s while
 * a settling task waits as long before it marks the playback finished. Calmness follows the clock
 * and the task follows its sleep, and tests move the two by hand and separately, so a full settle
 * needs both.
 */
#include "Views/Animation/FrameTicker.h"
#include "Views/Animation/ReducedMotion.h"
#include "Support/ManualAnimationClock.h"
#include "Support/ManualSleeps.h"
#include "Support/PaintedAreas.h"
#include "Support/PinnedFont.h"
#include "Screens/Transcript/AgentLoadingPlayback.h"
#include "Screens/Transcript/AgentLoadingView.h"
#include "Screens/Transcript/ElapsedTimeText.h"
#include "Screens/Transcript/HotNoltBottle.h"

#include "RunTask.h"
#include "ScopedHangGuard.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace std::chrono_literals;
using duzudevi::Date;
using vosk::AgentLoadingPlayback;
using vosk::AgentLoadingView;
using vosk::testing::PaintedAreas;
namespace HotNoltBottle = vosk::HotNoltBottle;

namespace {

// Runs a void task and tells when it ended.
QCoro::Task<> noteEnd(QCoro::Task<> task, std::shared_ptr<bool> ended)
{
    // The task is taken by value, so this coroutine keeps it alive across the wait, and the flag
    // is shared because the test and the coroutine both hold it. Callers drop the returned task:
    // QCoro starts a coroutine at once, and it runs on without its handle.
    co_await std::move(task);
    *ended = true;
}

// A playback on a clock and waits the test moves by hand.
class AgentLoadingPlaybackTest : public ::testing::Test {
protected:
    std::shared_ptr<bool> settle(duzudevi::CancellationToken token = {})
    {
        auto ended = std::make_shared<bool>(false);
        noteEnd(playback.finishAndSettle(token), ended);
        return ended;
    }

    Date now = Date::fromSecondsSinceReference(800000000);
    vosk::testing::ManualSleeps sleeps;
    // Declared last, as its clock reads now and its waits come from sleeps; both must exist before
    // it and outlive it.
    AgentLoadingPlayback playback{[this] { return now; }, sleeps.function()};
};

} // namespace

TEST(ElapsedTimeTextTest, MinutesUnderAnHourThenHours)
{
    // Fractions are cut, so 65.9 s is 1:05, and a negative time counts as zero. From 3600 s on,
    // hours come first and minutes take two digits: 3725 = 3600 + 2 * 60 + 5 gives 1:02:05. Hours
    // do not roll over into days, so 90000 s is 25:00:00.
    const std::vector<std::pair<double, QString>> cases{
        {0, "0:00"},        {0.99, "0:00"},       {65, "1:05"},         {65.9, "1:05"},       {3599, "59:59"},
        {3600, "1:00:00"}, {3725, "1:02:05"},   {90000, "25:00:00"}, {-3, "0:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(vosk::elapsedTimeText(seconds), text) << seconds;
}

TEST_F(AgentLoadingPlaybackTest, ANewPlaybackIsCalmAndAFinishWithoutARunChangesNothing)
{
    EXPECT_TRUE(playback.isFinished());
    EXPECT_EQ(playback.calmProgress(now), 1);
    playback.finish(now);
    EXPECT_FALSE(playback.finishAt());
    const auto ended = settle();
    // Read without waiting for events: with no run to settle, the task has to end before settle()
    // returns, and without asking for a sleep.
    EXPECT_TRUE(*ended) << "returns at once";
    EXPECT_TRUE(sleeps.sleeps().empty());
}

TEST_F(AgentLoadingPlaybackTest, CalmnessRisesOverTheSecondsAfterTheFirstFinish)
{
    playback.start(now);
    EXPECT_FALSE(playback.isFinished());
    EXPECT_EQ(playback.calmProgress(now.addingSeconds(30)), 0);
    const Date finish = now.addingSeconds(10);
    playback.finish(finish);
    // Must not move the finish date; if it did, 0.6 s after the first finish would be only 0.1 s
    // after the new one, and calmness would be about 0.08 instead of 0.6 / 1.2 = 0.5.
    playback.finish(finish.addingSeconds(0.5));
    EXPECT_EQ(playback.finishAt(), finish) << "a second finish keeps the first";
    EXPECT_EQ(playback.calmProgress(finish.addingSeconds(-1)), 0);
    EXPECT_NEAR(playback.calmProgress(finish.addingSeconds(0.6)), 0.5, 1e-6);
    EXPECT_EQ(playback.calmProgress(finish.addingSeconds(1.2)), 1);
    EXPECT_EQ(playback.calmProgress(finish.addingSeconds(9)), 1);
}

TEST_F(AgentLoadingPlaybackTest, SettlingTurnsFinishedOnAfterTheWait)
{
    playback.start(now);
    now = now.addingSeconds(4);
    const auto ended = settle();
    ASSERT_EQ(sleeps.sleeps().size(), 1U);
    EXPECT_EQ(sleeps.sleeps()[0].duration, 1200ms);
    EXPECT_FALSE(playback.isFinished());
    // Ends the one wait that was asked for. The flag is polled afterwards because the task may
    // resume through the event loop, not inside this call.
    sleeps.runOut(0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return *ended; }));
    EXPECT_TRUE(playback.isFinished());
}

TEST_F(AgentLoadingPlaybackTest, ARunStartedDuringTheWaitKeepsMoving)
{
    playback.start(now);
    const auto ended = settle();
    now = now.addingSeconds(0.5);
    playback.start(now);
    sleeps.runOut(0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return *ended; }));
    EXPECT_FALSE(playback.isFinished());
    // This date is 5.5 s after the earlier finish, which would mean full calm; 0 shows that the
    // new start cleared that finish.
    EXPECT_EQ(playback.calmProgress(now.addingSeconds(5)), 0);
}

TEST_F(AgentLoadingPlaybackTest, ACancelledWaitChangesNothing)
{
    playback.start(now);
    duzudevi::CancellationToken token;
    const auto ended = settle(token);
    token.cancel();
    ASSERT_TRUE(testsupport::waitUntil([&] { return *ended; }));
    // Cancelling ends the task but leaves the playback unfinished with its finish date in place,
    // so calmness can still rise with the clock.
    EXPECT_FALSE(playback.isFinished());
    EXPECT_EQ(playback.finishAt(), now);
}

TEST(HotNoltBottleTest, LayoutForHeight16)
{
    EXPECT_NEAR(HotNoltBottle::lineWidth(16), 0.56, 1e-12);
    EXPECT_NEAR(HotNoltBottle::bottleWidth(16), 8.925, 1e-3);
    const HotNoltBottle::Layout moving = HotNoltBottle::layout(16, 0);
    EXPECT_NEAR(moving.bottle.width(), 8.925, 1e-3);
    EXPECT_EQ(moving.bottle.height(), 16);
    ASSERT_TRUE(moving.steam);
    // The steam is half the bottle's height wider than the bottle, 8.925 + 8 = 16.925, and half
    // its height tall. As QRectF::bottom() is the true edge, a bottom of 0 puts the steam at y -8
    // to 0.
    EXPECT_NEAR(moving.steam->width(), 16.925, 1e-3);
    EXPECT_EQ(moving.steam->height(), 8);
    EXPECT_EQ(moving.steam->bottom(), 0) << "directly above the bottle";
    EXPECT_NEAR(moving.steam->center().x(), moving.bottle.center().x(), 1e-9);
    EXPECT_FALSE(HotNoltBottle::layout(16, 1).steam) << "no steam once calm";
}

TEST(HotNoltBottleTest, NearlyCalmSteamDrawsNoWisp)
{
    const QSizeF steam = HotNoltBottle::layout(16, 0.99).steam.value().size();
    // At 0.99 the steam still has its area, which value() above relies on, but wisps that faint
    // are left out. The 3 s span is longer than the 2.2 s life of a wisp used further down.
    for (double t = 0; t < 3; t += 0.05)
        EXPECT_TRUE(HotNoltBottle::wisps(steam, t, 0.99, 16).empty()) << t;
    std::size_t drawn = 0;
    for (double t = 0; t < 3; t += 0.05) {
        for (const HotNoltBottle::Wisp& wisp : HotNoltBottle::wisps(steam, t, 0, 16)) {
            EXPECT_EQ(wisp.points.size(), 17);
            EXPECT_GT(wisp.alpha, 0.01);
            ++drawn;
        }
    }
    EXPECT_GT(drawn, 60U) << "full steam draws wisps in most frames";
}

TEST(HotNoltBottleTest, TheCalmSurfaceIsFixedAndSlightlyCurved)
{
    const QSizeF canvas(HotNoltBottle::bottleWidth(100), 100);
    const QPainterPath calm = HotNoltBottle::liquid(canvas, 0, 1, 100);
    ASSERT_GE(calm.elementCount(), 39);
    const double lw = HotNoltBottle::lineWidth(100);
    const double inner = 100 - lw;
    // Element 0 of the path comes before the surface, so surface point i is element i + 1, with i
    // from 0 to 36. The result is the depth inside the outline, 0 at the top and 1 at the bottom,
    // so 0.466 at the right end is higher than 0.531 at the left.
    const auto fractionAt = [&](const QPainterPath& path, int i) { return (path.elementAt(i + 1).y - lw / 2) / inner; };
    EXPECT_NEAR(fractionAt(calm, 0), 0.531, 1e-3);
    EXPECT_NEAR(fractionAt(calm, 36), 0.466, 1e-3);
    EXPECT_EQ(calm, HotNoltBottle::liquid(canvas, 7.3, 1, 100)) << "time no longer moves it";
    EXPECT_NE(HotNoltBottle::liquid(canvas, 0, 0, 100), HotNoltBottle::liquid(canvas, 0.4, 0, 100));
}

TEST(HotNoltBottleTest, TheSloshingSurfaceAndTheWispsFollowTheirWaves)
{
    constexpr double twoPi = 2 * std::numbers::pi;
    const QSizeF canvas(HotNoltBottle::bottleWidth(100), 100);
    const double lw = HotNoltBottle::lineWidth(100);
    for (const double time : {0.0, 0.37, 2.9, 61.25}) {
        const QPainterPath running = HotNoltBottle::liquid(canvas, time, 0, 100);
        for (const int i : {0, 1, 17, 35, 36}) {
            const double n = i / 36.0;
            // Three sines of different length and speed, the middle one running against the other
            // two, swing about half height. Their sizes add up to 0.082, so the surface stays
            // between 0.418 and 0.582. At time 0 and n 0 they give 0 + 0.027 + 0.010, a depth of
            // about 0.537.
            const double waves = 0.042 * std::sin(twoPi * (n / 0.95 - time / 1.5))
                + 0.028 * std::sin(twoPi * (n / 0.55 + time / 1.05) + 1.3) + 0.012 * std::sin(twoPi * (n / 0.33 - time / 0.7) + 2.1);
            EXPECT_NEAR((running.elementAt(i + 1).y - lw / 2) / (100 - lw), 0.5 + waves, 1e-9) << time << " s, point " << i;
        }
    }
    // The first wisp at 0.4 s: a third of its life, its tail not yet risen.
    const QSizeF steam = HotNoltBottle::layout(100, 0).steam.value().size();
    const std::vector<HotNoltBottle::Wisp> wisps = HotNoltBottle::wisps(steam, 0.4, 0, 100);
    ASSERT_FALSE(wisps.empty());
    const double p = 0.4 / 2.2;
    // Rises fast and then slows: p is about 0.18 here, yet the head is already at 1 - 0.82 * 0.82,
    // about 0.33 of the way up.
    const double head = 1 - (1 - p) * (1 - p);
    const double x0 = steam.width() / 2 - 0.18 * (100 - lw) * 188.0 / 347.0;
    for (const int j : {0, 8, 16}) {
        const double u = head * j / 16.0;
        // The sway widens with height, from a quarter of 7.5 at the bottom to all of it at the
        // top, and a drift grows with u. At j 0 the sine is -1, so the tail lies 1.875 left of x0.
        const double x = x0 + 7.5 * (0.75 * u + 0.25) * std::sin(twoPi * (0.9 * u - 0.4 / 1.6)) + std::sin(0.24) * 5.5 * u;
        EXPECT_NEAR(wisps.front().points[j].x(), x, 1e-9) << "point " << j;
    }
}

namespace {

class AgentLoadingViewTest : public ::testing::Test {
protected:
    AgentLoadingViewTest()
    {
        ticker.setClock(animationClock.dates(origin));
    }
    // The setting is shared by the whole process, so it is put back here even when a test stops
    // early at a failed ASSERT.
    ~AgentLoadingViewTest() override { vosk::ReducedMotion::shared().setOn(false); }

    Date clockNow() const { return ticker.now(); }

    vosk::testing::PinnedFont font;
    vosk::testing::ManualAnimationClock animationClock;
    const Date origin = Date::fromSecondsSinceReference(700000000.004);
    vosk::FrameTicker ticker;
    vosk::testing::ManualSleeps sleeps;
    AgentLoadingPlayback playback{[this] { return clockNow(); }, sleeps.function()};
};

} // namespace

TEST_F(AgentLoadingViewTest, ShowsTheWorkedTimeAfterTheBottle)
{
    AgentLoadingView withTime(&playback, 65, 16, ticker);
    EXPECT_EQ(withTime.text(), "1:05");
    EXPECT_EQ(withTime.accessibleName(), "1:05");
    withTime.setWorkedDuration(3725);
    EXPECT_EQ(withTime.text(), "1:02:05");
    AgentLoadingView bottleOnly(&playback, std::nullopt, 16, ticker);
    EXPECT_TRUE(bottleOnly.text().isEmpty());
    // The bottle's 8.925 pixels round up to 9, and 16 pixels of bottle with 8 of steam make 24.
    EXPECT_EQ(bottleOnly.sizeHint(), QSize(9, 24));
    EXPECT_GT(withTime.sizeHint().width(), bottleOnly.sizeHint().width() + AgentLoadingView::spacing);
}

TEST_F(AgentLoadingViewTest, MovesWhileRunningAndStandsStillOnceSettled)
{
    AgentLoadingView view(&playback, std::nullopt, 40, ticker);
    view.resize(view.sizeHint());
    view.show();
    EXPECT_FALSE(view.isTicking()) << "a new playback is still";

    playback.start(clockNow());
    EXPECT_TRUE(view.isTicking());
    animationClock.advance(250ms);
    const QImage first = view.grab().toImage();
    animationClock.advance(300ms);
    const QImage second = view.grab().toImage();
    EXPECT_EQ(view.calm(), 0);
    EXPECT_NE(first, second) << "the liquid and the steam move while running";

    const auto ended = std::make_shared<bool>(false);
    noteEnd(playback.finishAndSettle({}), ended);
    animationClock.advance(600ms);
    EXPECT_NEAR(view.calm(), 0.5, 0.02);
    // Brings the time since the finish to 1.3 s, past the 1.2 s of settling. The task's own wait
    // does not follow this clock and is ended separately.
    animationClock.advance(700ms);
    sleeps.runOut(0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return *ended; }));
    EXPECT_FALSE(view.isTicking());
    const QImage settled = view.grab().toImage();
    animationClock.advance(900ms);
    EXPECT_EQ(view.grab().toImage(), settled) << "a settled bottle stands still";
    // The steam is gone: the upper third shows only the background.
    const QRgb background = settled.pixel(0, 0);
    for (int y = 0; y < settled.height() / 3 - 1; ++y)
        for (int x = 0; x < settled.width(); ++x)
            ASSERT_EQ(settled.pixel(x, y), background) << x << "," << y;
    bool steamShown = false;
    for (int y = 0; y < first.height() / 3 - 1; ++y)
        for (int x = 0; x < first.width(); ++x)
            steamShown = steamShown || first.pixel(x, y) != background;
    EXPECT_TRUE(steamShown) << "steam rose while running";
}

TEST_F(AgentLoadingViewTest, AFrameDrawsTheBottleAndItsSteamButNotTheWorkedTime)
{
    QWidget window;
    auto* view = new AgentLoadingView(&playback, 65, 16, ticker, &window);
    view->resize(view->sizeHint());
    window.resize(view->size());
    window.show();
    playback.start(clockNow());
    // Lets the first full paint pass before the filter goes on, as that one covers the text as
    // well.
    QApplication::processEvents();
    PaintedAreas areas;
    view->installEventFilter(&areas);

    for (int frame = 0; frame < 3; ++frame) {
        animationClock.advance(20ms);
        QApplication::processEvents();
    }
    ASSERT_GT(areas.paints, 0) << "the bottle moved";
    // The bottle, its steam a quarter of its height beyond it, not the text.
    const QRectF bottle = view->bottleRect();
    EXPECT_TRUE(areas.painted.contains(QRect(0, 0, int(bottle.right() + 16 / 4), view->height())));
    const int textLeft = int(std::ceil(bottle.right())) + AgentLoadingView::spacing;
    EXPECT_FALSE(areas.painted.intersects(QRect(textLeft, 0, view->width() - textLeft, view->height())));
}

namespace {

// A widget that draws squares of two colours beneath its children.
class CheckeredBackground : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        // Colours alternate along both axes: (0, 0) gives 0, (4, 0) gives 1 and (4, 4) gives 2,
        // which is even again.
        constexpr int side = 4;
        QPainter painter(this);
        for (int y = 0; y < height(); y += side) {
            for (int x = 0; x < width(); x += side)
                painter.fillRect(x, y, side, side, (x + y) / side % 2 ? QColor(40, 120, 200) : QColor(230, 200, 60));
        }
    }
};

QImage shownPixels(QWidget& window)
{
    // Reads what stands on the screen, while grab() on a widget renders it afresh. RGB32 leaves
    // out alpha, so only colours are compared.
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST_F(AgentLoadingViewTest, FramesPaintTheBottleAloneOverWhatLiesBeneathIt)
{
    CheckeredBackground window;
    auto* view = new AgentLoadingView(&playback, std::nullopt, 16, ticker, &window);
    view->move(5, 3);
    view->resize(view->sizeHint());
    window.resize(40, 40);
    window.show();
    playback.start(clockNow());
    PaintedAreas beneath;
    window.installEventFilter(&beneath);
    PaintedAreas bottle;
    view->installEventFilter(&bottle);
    const auto nextFrames = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            // Noted before the clock moves, so the wait ends on a paint that this frame caused.
            const int before = bottle.paints;
            animationClock.advance(20ms);
            ASSERT_TRUE(QTest::qWaitFor([&] { return bottle.paints > before; },
                                        testsupport::hangLimitInMilliseconds)) << "frame " << frame;
        }
    };
    // The first frame comes over the background painted anew.
    nextFrames(1);
    beneath.paints = 0;
    nextFrames(5);
    // Checked before the grab below, since rendering the window paints the background again.
    EXPECT_EQ(beneath.paints, 0) << "the background is not painted again for the bottle's frames";
    EXPECT_TRUE(shownPixels(window) == window.grab().toImage().convertToFormat(QImage::Format_RGB32));

    // Moved over other squares, it reads what lies beneath it there.
    view->move(20, 16);
    nextFrames(5);
    EXPECT_TRUE(shownPixels(window) == window.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

TEST_F(AgentLoadingViewTest, ACancelledSettleStopsTickingOnceCalm)
{
    AgentLoadingView view(&playback, std::nullopt, 16, ticker);
    view.show();
    playback.start(clockNow());
    duzudevi::CancellationToken token;
    const auto ended = std::make_shared<bool>(false);
    noteEnd(playback.finishAndSettle(token), ended);
    token.cancel();
    ASSERT_TRUE(testsupport::waitUntil([&] { return *ended; }));
    EXPECT_FALSE(playback.isFinished());
    EXPECT_TRUE(view.isTicking()) << "still settling";
    // Past the 1.2 s of settling, calmness is 1 by the clock alone. The view has to stop on that,
    // because the cancelled task will not mark the playback finished.
    animationClock.advance(1300ms);
    EXPECT_EQ(view.calm(), 1);
    EXPECT_FALSE(view.isTicking());
    EXPECT_FALSE(ticker.isRunning());
    playback.start(clockNow());
    EXPECT_TRUE(view.isTicking()) << "a new run moves again";
}

TEST_F(AgentLoadingViewTest, ReducedMotionKeepsTheBottleStillAndCalmDuringARun)
{
    vosk::ReducedMotion::shared().setOn(true);
    AgentLoadingView view(&playback, std::nullopt, 16, ticker);
    view.show();
    playback.start(clockNow());
    EXPECT_FALSE(view.isTicking());
    EXPECT_EQ(view.calm(), 1);
    // Switched off in the middle of the run: the view must take up the motion at once, without a
    // new start().
    vosk::ReducedMotion::shared().setOn(false);
    EXPECT_TRUE(view.isTicking());
    EXPECT_EQ(view.calm(), 0);
}
