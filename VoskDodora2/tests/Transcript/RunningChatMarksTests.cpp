/*
 * Drives the two marks of a running chat by hand-moved time and checks when they start, where they
 * paint and when they rest. The fixture feeds one manual clock to the frame ticker that both
 * widgets receive, so advancing the clock is what brings new frames. Painting is checked by
 * rendering a widget to a transparent image and reading alpha values. Reduced motion is a
 * process-wide setting, so the fixture saves it and puts it back.
 */
#include "Animation/FrameTicker.h"
#include "Animation/ReducedMotion.h"
#include "Support/ManualAnimationClock.h"
#include "Transcript/AgentLoadingPlayback.h"
#include "Transcript/AgentShine.h"
#include "Transcript/RunningChatIndicator.h"
#include "Transcript/RunningChatShine.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::Date;
using namespace std::chrono_literals;

class RunningChatMarksTest : public ::testing::Test {
protected:
    RunningChatMarksTest()
    {
        // Elapsed time is in milliseconds and dates count seconds: after 500 ms the ticker reads
        // 9000.5. The lambda uses animationClock and origin, which are declared before ticker and
        // so outlive it.
        ticker.setClock([this] { return origin.addingSeconds(animationClock.elapsed() / 1000.0); });
    }
    // The setting is shared by the whole process, so without this the last value set would leak
    // into later tests.
    ~RunningChatMarksTest() override { ReducedMotion::shared().setOn(reducedMotionBefore); }

    // What the widget alone draws, on a clear ground.
    static QImage drawn(QWidget& widget)
    {
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // The flags leave out DrawWindowBackground, so a pixel the widget does not paint keeps an
        // alpha of 0.
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    // Read while the fixture is built, before a test body can change the setting.
    const bool reducedMotionBefore = ReducedMotion::shared().isOn();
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
    EXPECT_EQ(indicator.playback()->calmProgress(*first), 0.0) << "running";

    indicator.hide();
    // Time has to move while the indicator is hidden; otherwise a restart would carry the same
    // date as the first start and could not be told from a playback that went on.
    animationClock.advance(500ms);
    indicator.show();
    ASSERT_TRUE(indicator.playback()->startedAt());
    EXPECT_GT(*indicator.playback()->startedAt(), *first);
}

TEST_F(RunningChatMarksTest, TheShineStaysInsideItsShapeAndStandsStillWithReducedMotion)
{
    // Set outright so that the sweep runs whatever the setting was before.
    ReducedMotion::shared().setOn(false);
    QPainterPath leftHalf;
    leftHalf.addRect(0, 0, 50, 20);
    RunningChatShine shine(Qt::red, leftHalf, ticker);
    // The widget is twice as wide as the shape, so x from 50 to 99 is ground that the shine must
    // leave clear.
    shine.resize(100, 20);
    EXPECT_TRUE(shine.testAttribute(Qt::WA_TransparentForMouseEvents)) << "taps reach the row";
    shine.show();

    // Whatever the band's place, nothing is drawn outside the shape, and
    // over a sweep the band lights the shape.
    int litInside = 0;
    // 120 frames of 16 ms make 1920 ms of motion, sampled every fifth pixel along the middle row.
    for (int frame = 0; frame < 120; ++frame) {
        animationClock.advance(16ms);
        const QImage image = drawn(shine);
        for (int x = 50; x < 100; x += 5)
            ASSERT_EQ(qAlpha(image.pixel(x, 10)), 0) << "outside the shape at " << x;
        for (int x = 0; x < 50; x += 5)
            litInside += qAlpha(image.pixel(x, 10)) > 0;
    }
    // Without this, a shine that never painted at all would pass the check for the outside.
    EXPECT_GT(litInside, 0);

    ReducedMotion::shared().setOn(true);
    const Date still = shine.frameDate();
    animationClock.advance(500ms);
    EXPECT_EQ(shine.frameDate(), still) << "no frames with reduced motion";
    const QImage image = drawn(shine);
    // With motion off the shape has an even tint: opaque red, alpha 255, scaled by stillOpacity
    // and rounded to a whole alpha value.
    EXPECT_EQ(qAlpha(image.pixel(25, 10)), qRound(255 * RunningChatShine::stillOpacity));
    EXPECT_EQ(qAlpha(image.pixel(75, 10)), 0);
}

} // namespace vosk::testing
