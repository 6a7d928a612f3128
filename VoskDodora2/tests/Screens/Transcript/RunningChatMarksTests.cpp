/*
 * Checks the two marks of a running chat, the bottle indicator and the shine over the row, and the
 * FrameTicker that drives both. The ticker takes its dates from a manual clock, so frames come
 * when a test moves that clock. Some tests render a widget into an image and compare pixels,
 * others watch real paint events, and the rest count the ticker's subscribers and frames. Reduced
 * motion is a setting shared by the process: tests that depend on it set it first, and the fixture
 * puts the old value back.
 */
#include "Views/Animation/FrameTicker.h"
#include "Views/Animation/ReducedMotion.h"
#include "Support/ManualAnimationClock.h"
#include "Screens/Transcript/AgentLoadingPlayback.h"
#include "Screens/Transcript/AgentLoadingView.h"
#include "Screens/Transcript/AgentShine.h"
#include "Screens/Transcript/RunningChatIndicator.h"
#include "Screens/Transcript/RunningChatShine.h"
#include "ScopedHangGuard.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vosk::testing {
namespace {

using duzudevi::Date;
using namespace std::chrono_literals;

// The region of every paint a widget gets while it is watched.
class PaintedRegion : public QObject {
public:
    explicit PaintedRegion(QWidget& widget) { widget.installEventFilter(this); }

    // Grows with each paint, so a test empties it before the frame it wants to look at.
    QRegion region;

protected:
    // Notes the region and hands the event on. The base class does not hold it back, so the widget
    // still paints.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        return QObject::eventFilter(watched, event);
    }
};

class RunningChatMarksTest : public ::testing::Test {
protected:
    RunningChatMarksTest()
    {
        ticker.setClock(animationClock.dates(origin));
    }
    // The setting outlives the test, so a value left behind would change the tests that run after
    // it.
    ~RunningChatMarksTest() override { ReducedMotion::shared().setOn(reducedMotionBefore); }

    // What the widget alone draws, on a clear ground.
    static QImage drawn(QWidget& widget)
    {
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // With DrawChildren alone, the window background is left out. Pixels the widget does not
        // touch stay at alpha 0, which the tests rely on.
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    // One display frame, halfway into the next 1/60-second slot of the
    // ticker's grid, so that whole milliseconds never fall just short of a
    // slot.
    void advanceOneFrame()
    {
        // From 0 ms the next slot is 1 and the target is 1500 / 60 = 25 ms, midway between the
        // slot's edges at 16.7 and 33.3 ms. The next call goes to 2500 / 60 = 41 ms. Steps of 16
        // and 17 ms thus alternate without drifting off the grid.
        const qint64 slot = animationClock.now() * 60 / 1000 + 1;
        const qint64 target = (slot * 1000 + 500) / 60;
        animationClock.advance(std::chrono::milliseconds(target - animationClock.now()));
    }

    void advanceOneSecondOfFrames()
    {
        for (int frame = 0; frame < 60; ++frame)
            advanceOneFrame();
    }

    // Read when the fixture is built, before a test body can change the setting.
    const bool reducedMotionBefore = ReducedMotion::shared().isOn();
    // Stands before the ticker that takes its dates from it, and so is destroyed after it.
    ManualAnimationClock animationClock;
    const Date origin = Date::fromSecondsSinceReference(9000);
    FrameTicker ticker;
};

} // namespace

TEST_F(RunningChatMarksTest, TheIndicatorStartsItsBottleOverEachTimeItComesOnScreen)
{
    RunningChatIndicator indicator(ticker);
    EXPECT_FALSE(indicator.playback()->startedAt());
    EXPECT_TRUE(indicator.testAttribute(Qt::WA_TransparentForMouseEvents));

    indicator.show();
    const std::optional<Date> first = indicator.playback()->startedAt();
    ASSERT_TRUE(first);
    // No progress towards calm at the very start means that the bottle is in full motion.
    EXPECT_EQ(indicator.playback()->calmProgress(*first), 0.0) << "running";

    indicator.hide();
    // Without time passing while it is hidden, a new start could not be told from the old one.
    animationClock.advance(500ms);
    indicator.show();
    ASSERT_TRUE(indicator.playback()->startedAt());
    EXPECT_GT(*indicator.playback()->startedAt(), *first);
}

TEST_F(RunningChatMarksTest, TheShineStaysInsideItsShapeAndStandsStillWithReducedMotion)
{
    ReducedMotion::shared().setOn(false);
    QPainterPath leftHalf;
    // The shape covers the left half of a widget 100 wide, so light in the right half can only
    // come from drawing past the shape.
    leftHalf.addRect(0, 0, 50, 20);
    RunningChatShine shine(Qt::red, leftHalf, ticker);
    shine.resize(100, 20);
    EXPECT_TRUE(shine.testAttribute(Qt::WA_TransparentForMouseEvents)) << "taps reach the row";
    shine.show();

    // Whatever the band's place, nothing is drawn outside the shape, and
    // over a sweep the band lights the shape.
    int litInside = 0;
    // 120 steps of 16 ms make 1.92 seconds. On the middle row, every fifth pixel is looked at.
    for (int frame = 0; frame < 120; ++frame) {
        animationClock.advance(16ms);
        const QImage image = drawn(shine);
        for (int x = 50; x < 100; x += 5)
            ASSERT_EQ(qAlpha(image.pixel(x, 10)), 0) << "outside the shape at " << x;
        for (int x = 0; x < 50; x += 5)
            litInside += qAlpha(image.pixel(x, 10)) > 0;
    }
    // The check for a clear right half would also pass if the shine drew nothing, so some light
    // must have been seen on the left.
    EXPECT_GT(litInside, 0);

    ReducedMotion::shared().setOn(true);
    const Date still = shine.frameDate();
    animationClock.advance(500ms);
    EXPECT_EQ(shine.frameDate(), still) << "no frames with reduced motion";
    const QImage image = drawn(shine);
    // Standing still, the shine has no moving band: a point inside the shape has the fixed still
    // opacity.
    EXPECT_EQ(qAlpha(image.pixel(25, 10)), qRound(255 * RunningChatShine::stillOpacity));
    EXPECT_EQ(qAlpha(image.pixel(75, 10)), 0);
}

TEST_F(RunningChatMarksTest, EveryFrameOfTheShineIsItsBandCutToTheRowsShape)
{
    ReducedMotion::shared().setOn(false);
    QPainterPath shape;
    shape.addRoundedRect(0, 0, 300, 30, 10, 10);
    const QColor tint(0, 122, 255);
    RunningChatShine shine(tint, shape, ticker);
    shine.resize(300, 30);
    shine.show();
    // Made once and moved from frame to frame, since the band's light stays the same and only its
    // place changes.
    const QImage light = AgentShine::bandImage(shine.size(), tint, 1);

    // A whole sweep: the band coming in over the round end, crossing the
    // straight middle and leaving over the other end.
    for (int frame = 0; frame < 110; ++frame) {
        advanceOneFrame();
        QImage expected(shine.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setClipPath(shape);
            // The left edge is rounded to a whole pixel, so the light is copied without being
            // smoothed between pixels. An unrounded edge would blur the expected image and use up
            // the small tolerance below.
            painter.drawImage(QPointF(std::round(AgentShine::band(shine.size(), shine.frameDate()).left()), 0), light);
        }
        const QImage shown = drawn(shine);
        int largest = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                largest = std::max(largest, std::abs(qAlpha(shown.pixel(x, y)) - qAlpha(expected.pixel(x, y))));
        ASSERT_LE(largest, 2) << "frame " << frame;
    }
}

TEST_F(RunningChatMarksTest, AFrameRepaintsTheShineOnlyWhereItsBandWasAndIs)
{
    ReducedMotion::shared().setOn(false);
    QPainterPath shape;
    shape.addRoundedRect(0, 0, 300, 30, 10, 10);
    RunningChatShine shine(Qt::red, shape, ticker);
    shine.resize(300, 30);
    PaintedRegion painted(shine);
    shine.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shine));
    // The first paint covers the newly shown widget. It has to be over before the loop, or it
    // would be counted as part of a frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.region.isEmpty(); },
                                testsupport::hangLimitInMilliseconds)) << "the first paint";
    // Rounded outwards to whole pixels and cut to the widget, as a paint region is made of whole
    // pixels and cannot reach beyond the widget.
    const auto bandNow = [&] { return AgentShine::band(shine.size(), shine.frameDate()).toAlignedRect() & shine.rect(); };

    for (int frame = 0; frame < 30; ++frame) {
        const QRect before = bandNow();
        // Emptied before the clock moves, so the region holds the paints of this one frame.
        painted.region = QRegion();
        advanceOneFrame();
        const QRect after = bandNow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.region.isEmpty(); },
                                    testsupport::hangLimitInMilliseconds)) << "frame " << frame;
        // The old place has to be painted to wipe the band away and the new one to show it.
        // Nothing outside the two may be touched.
        EXPECT_TRUE(painted.region.subtracted(before | after).isEmpty()) << "frame " << frame;
        // Half the width is 150, so repainting the whole row of 300 would fail here.
        EXPECT_LT(painted.region.boundingRect().width(), shine.width() / 2) << "frame " << frame;
    }
}

TEST_F(RunningChatMarksTest, OnceEveryMarkHasSettledTheTickerIsIdle)
{
    // Twenty running chats in a list, each marked with its bottle and lit by its shine.
    ReducedMotion::shared().setOn(false);
    QWidget list;
    auto* column = new QVBoxLayout(&list);
    std::vector<RunningChatIndicator*> indicators;
    std::vector<RunningChatShine*> shines;
    for (int i = 0; i < 20; ++i) {
        // The row gets its parent when the layout takes it in, so list owns the rows, and each row
        // owns its two marks.
        auto* row = new QWidget;
        row->setFixedSize(240, 28);
        indicators.push_back(new RunningChatIndicator(ticker, row));
        QPainterPath shape;
        shape.addRoundedRect(0, 0, 240, 28, 10, 10);
        shines.push_back(new RunningChatShine(Qt::blue, shape, ticker, row));
        shines.back()->setGeometry(0, 0, 240, 28);
        column->addWidget(row);
    }
    list.show();
    ASSERT_TRUE(ticker.isRunning());
    // Twenty rows with two subscribers each, the bottle and the shine.
    EXPECT_EQ(ticker.subscriberCount(), 40u);
    const std::int64_t atStart = ticker.deliveredFrames();
    const Date shownAt = shines.front()->frameDate();
    advanceOneSecondOfFrames();
    // Counts frames of the ticker and not calls to subscribers: about 60 in a second, however many
    // marks are listening.
    EXPECT_NEAR(static_cast<double>(ticker.deliveredFrames() - atStart), 60, 1) << "one frame per grid date";
    for (std::size_t i = 0; i < indicators.size(); ++i) {
        EXPECT_NEAR(shines[i]->frameDate().secondsSince(shownAt), 1, 0.05) << i;
        EXPECT_NEAR(indicators[i]->findChild<AgentLoadingView*>()->time(), 1, 0.05) << i;
    }

    // The turns end: each bottle calms within 1.2 seconds of its finish and
    // each row takes its shine off.
    for (RunningChatIndicator* indicator : indicators)
        indicator->playback()->finish(ticker.now());
    // Deleting a shine takes it out of its row and gives up its place at the ticker. The pointers
    // left in shines must not be used from here on.
    for (RunningChatShine* shine : shines)
        delete shine;
    advanceOneSecondOfFrames();
    EXPECT_TRUE(ticker.isRunning()) << "the bottles are still calming";
    // With the second before it this makes 1.3 seconds, past the 1.2 that calming takes. A single
    // jump is enough, as the calm follows the date and not the number of frames.
    animationClock.advance(300ms);
    for (RunningChatIndicator* indicator : indicators)
        EXPECT_EQ(indicator->findChild<AgentLoadingView*>()->calm(), 1);
    EXPECT_EQ(ticker.subscriberCount(), 0u);
    EXPECT_FALSE(ticker.isRunning());
    const std::int64_t settled = ticker.deliveredFrames();
    advanceOneSecondOfFrames();
    EXPECT_EQ(ticker.deliveredFrames(), settled) << "a settled list takes no frames";

    // A row that comes on screen again starts its bottle over, and moves.
    indicators.front()->hide();
    indicators.front()->show();
    // One bottle alone is back: the other nineteen stay settled, and the shines are gone.
    EXPECT_EQ(ticker.subscriberCount(), 1u);
    advanceOneSecondOfFrames();
    EXPECT_GT(ticker.deliveredFrames(), settled);
}

TEST_F(RunningChatMarksTest, AStillShineHoldsNoPlaceAtTheTicker)
{
    ReducedMotion::shared().setOn(true);
    QPainterPath shape;
    shape.addRect(0, 0, 100, 20);
    RunningChatShine shine(Qt::red, shape, ticker);
    shine.resize(100, 20);
    shine.show();
    EXPECT_EQ(ticker.subscriberCount(), 0u);
    EXPECT_FALSE(ticker.isRunning());

    // Changing the setting while the shine is visible takes or gives up its place at once, without
    // hiding and showing it.
    ReducedMotion::shared().setOn(false);
    EXPECT_EQ(ticker.subscriberCount(), 1u);
    EXPECT_TRUE(ticker.isRunning());
    ReducedMotion::shared().setOn(true);
    EXPECT_EQ(ticker.subscriberCount(), 0u);
    EXPECT_FALSE(ticker.isRunning());
}

} // namespace vosk::testing
