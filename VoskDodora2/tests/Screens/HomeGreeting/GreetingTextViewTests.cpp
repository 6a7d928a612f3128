/*
 * Checks how the greeting's text appears, changes and goes away. The first tests call the timing,
 * spring and blur functions directly with fixed inputs; the rest drive a real view by setText(), a
 * turn of the event loop and a manual clock. That order matters: setText() only schedules the
 * reveal, nextTurn() starts it and clock.advance() moves it along. The last test renders the view
 * and measures how dark its text comes out.
 */
#include "Screens/HomeGreeting/GreetingTextView.h"
#include "Views/Animation/Motion.h"

#include "Support/ManualAnimationClock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using std::chrono::milliseconds;

class GreetingTextViewTest : public ::testing::Test {
protected:
    GreetingTextViewTest()
    {
        // The margin on both sides is room for the glow, which leaves 400 x 60 for the text
        // itself.
        view.resize(400 + 2 * GreetingTextView::glowMargin, 60 + 2 * GreetingTextView::glowMargin);
    }

    // Runs the turn of the event loop on which the reveal is scheduled.
    static void nextTurn() { QCoreApplication::processEvents(); }

    // Declared ahead of the view, so it exists before the view is built and outlives it.
    ManualAnimationClock clock;
    GreetingTextView view;
};

} // namespace

TEST(GreetingReveal, GlowLightsUpAndFadesWhileTheTextFadesInAndGrows)
{
    struct Case {
        int milliseconds;
        double glow;
        double label;
    };
    // The glow peaks at 30 % of 0.7 s; the text starts at 15 %.
    for (const Case& c : {Case{0, 0, 0}, Case{105, 0.5, 0}, Case{210, 1, 0.0826}, Case{455, 0.5, 0.631}, Case{700, 0, 1}}) {
        // At 455 ms the glow is 245 ms into its 490 ms fall, hence 0.5. At 210 ms the text is 105
        // ms into its 595 ms fade, about 0.176 of the way, but its opacity is only 0.083: the fade
        // eases in.
        const auto frame = GreetingTextView::revealFrameAt(milliseconds(c.milliseconds), false);
        EXPECT_NEAR(frame.glowOpacity, c.glow, 0.001) << c.milliseconds;
        EXPECT_NEAR(frame.labelOpacity, c.label, 0.001) << c.milliseconds;
    }
    EXPECT_DOUBLE_EQ(GreetingTextView::revealFrameAt(milliseconds(0), false).scale, 0.97);
    const double midway = GreetingTextView::revealFrameAt(milliseconds(350), false).scale;
    // More than two thirds of the growth from 0.97 to 1 is done at half time.
    EXPECT_GT(midway, 0.99);
    EXPECT_LT(midway, 1.0);
    EXPECT_DOUBLE_EQ(GreetingTextView::revealFrameAt(milliseconds(700), false).scale, 1.0);
    EXPECT_DOUBLE_EQ(GreetingTextView::revealFrameAt(milliseconds(0), true).scale, 1.0) << "reduced motion does not grow";

    EXPECT_DOUBLE_EQ(GreetingTextView::fadeOutOpacityAt(milliseconds(0)), 1.0);
    // Half the 250 ms leaves 0.5 cubed, where a straight fade would leave 0.5.
    EXPECT_NEAR(GreetingTextView::fadeOutOpacityAt(milliseconds(125)), 0.125, 1e-9);
    EXPECT_DOUBLE_EQ(GreetingTextView::fadeOutOpacityAt(milliseconds(250)), 0.0);
}

TEST(GreetingReveal, SpringsSettleWithoutBounceAtFullDampingAndOvershootBelowIt)
{
    double highest = 0;
    for (int step = 0; step <= 300; ++step)
        highest = std::max(highest, Motion::springProgress(step / 100.0, 0.7, 1));
    EXPECT_LE(highest, 1.0);
    EXPECT_GT(highest, 0.9999);
    double overshoot = 0;
    for (int step = 0; step <= 300; ++step)
        overshoot = std::max(overshoot, Motion::springProgress(step / 100.0, 0.5, 0.85));
    // A damped spring with ratio 0.85 passes its target by exp(-pi * 0.85 / sqrt(1 - 0.85 *
    // 0.85)), about 0.6 %, which lies between these two bounds.
    EXPECT_GT(overshoot, 1.0);
    EXPECT_LT(overshoot, 1.01);
}

TEST(GreetingReveal, BoxBlurSpreadsALitPixelEvenlyAndKeepsItsLight)
{
    // The 5 x 5 square sits 18 pixels from the edges, so the borders cannot cut the blur off.
    QImage image(41, 41, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 18; y <= 22; ++y)
        for (int x = 18; x <= 22; ++x)
            image.setPixelColor(x, y, Qt::white);
    // A radius of 0 gives a null image, not a copy, so a caller has to be ready for that.
    EXPECT_TRUE(Motion::boxBlurred(image, 0).isNull());

    const QImage blurred = Motion::boxBlurred(image, 2);
    ASSERT_EQ(blurred.size(), image.size());
    // Three passes of 5 pixels reach at most 6 pixels beyond the square.
    EXPECT_GT(qAlpha(blurred.pixel(26, 20)), 0);
    // The square ends at x = 22 and the blur reaches 28, so 29 is the first column that must stay
    // empty.
    EXPECT_EQ(qAlpha(blurred.pixel(29, 20)), 0);
    EXPECT_EQ(qAlpha(blurred.pixel(20, 14)), qAlpha(blurred.pixel(20, 26))) << "symmetric";
    EXPECT_GT(qAlpha(blurred.pixel(20, 20)), qAlpha(blurred.pixel(22, 22)));
}

TEST_F(GreetingTextViewTest, FirstTextComesInThroughTheGlowWithoutAFadeOut)
{
    view.setText(QStringLiteral("Good evening, Ada"));
    EXPECT_EQ(view.fadingOutCount(), 0);
    EXPECT_FALSE(view.hasGlow()) << "the reveal waits for the next turn";
    EXPECT_DOUBLE_EQ(view.currentFrame().labelOpacity, 0);

    nextTurn();
    ASSERT_TRUE(view.hasGlow());
    EXPECT_EQ(view.glowImage().size(), QSize(400 + 40, 60 + 40));
    // This is the glow's peak, 30 % of 700 ms.
    clock.advance(milliseconds(210));
    EXPECT_NEAR(view.currentFrame().glowOpacity, 1, 0.02);
    clock.advance(milliseconds(600));
    EXPECT_FALSE(view.hasGlow()) << "the finished reveal removes its glow";
    EXPECT_DOUBLE_EQ(view.currentFrame().labelOpacity, 1);
    EXPECT_DOUBLE_EQ(view.currentFrame().scale, 1);
}

TEST_F(GreetingTextViewTest, TheSameTextTwiceStartsNothing)
{
    view.setText(QStringLiteral("Hello"));
    nextTurn();
    clock.advance(milliseconds(800));
    // With the first glow gone, one seen below could only come from a second reveal.
    ASSERT_FALSE(view.hasGlow());

    view.setText(QStringLiteral("Hello"));
    // Without this turn the next check would pass even if a reveal had been scheduled.
    nextTurn();
    EXPECT_FALSE(view.hasGlow());
    EXPECT_EQ(view.fadingOutCount(), 0);
    EXPECT_DOUBLE_EQ(view.currentFrame().labelOpacity, 1);
}

TEST_F(GreetingTextViewTest, NoTextFadesTheOldOneOutWithoutAReveal)
{
    view.setText(QStringLiteral("Hello"));
    nextTurn();
    clock.advance(milliseconds(800));

    view.setText(std::nullopt);
    nextTurn();
    EXPECT_EQ(view.fadingOutCount(), 1);
    EXPECT_FALSE(view.hasGlow());
    // The layout height drops at once, while the old text is still fading.
    EXPECT_EQ(view.textHeightForWidth(400), 0);
    clock.advance(milliseconds(300));
    EXPECT_EQ(view.fadingOutCount(), 0);
}

TEST_F(GreetingTextViewTest, TwoQuickChangesLeaveOneGlowAtMostAndNoneOnceDone)
{
    view.setText(QStringLiteral("Hello"));
    nextTurn();
    clock.advance(milliseconds(100));
    view.setText(QStringLiteral("Welcome back"));
    EXPECT_EQ(view.fadingOutCount(), 1);
    nextTurn();
    EXPECT_TRUE(view.hasGlow());
    // The second reveal began at 100 ms on the clock and is now 400 of its 700 ms in; the next
    // step takes it past its end.
    clock.advance(milliseconds(400));
    EXPECT_TRUE(view.hasGlow()) << "the first reveal's end removes nothing of the second";
    clock.advance(milliseconds(400));
    EXPECT_FALSE(view.hasGlow());
}

TEST_F(GreetingTextViewTest, WithoutWidthTheTextStillFadesInWithAnEmptyGlow)
{
    // Only the margins remain, so the text has no area. The reveal still runs, and hasGlow() is
    // true although the glow image is null.
    view.resize(2 * GreetingTextView::glowMargin, 2 * GreetingTextView::glowMargin);
    view.setText(QStringLiteral("Hello"));
    nextTurn();
    ASSERT_TRUE(view.hasGlow());
    EXPECT_TRUE(view.glowImage().isNull());
    EXPECT_DOUBLE_EQ(view.currentFrame().scale, 0.97);
    clock.advance(milliseconds(800));
    EXPECT_DOUBLE_EQ(view.currentFrame().labelOpacity, 1);
}

TEST_F(GreetingTextViewTest, ReducedMotionCrossFadesWithoutGrowing)
{
    view.setReduceMotion(true);
    view.setText(QStringLiteral("Hello"));
    nextTurn();
    clock.advance(milliseconds(350));
    EXPECT_DOUBLE_EQ(view.currentFrame().scale, 1);
    EXPECT_GT(view.currentFrame().labelOpacity, 0.2);
    EXPECT_GT(view.currentFrame().glowOpacity, 0.2);
}

TEST_F(GreetingTextViewTest, DrawsItsTextAndACoveredVeilSoftensIt)
{
    view.setText(QStringLiteral("Hello"));
    nextTurn();
    clock.advance(milliseconds(800));
    const auto inkIn = [](const QImage& image) {
        int darkest = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        return darkest;
    };
    const auto render = [this] {
        QImage image(view.size(), QImage::Format_ARGB32);
        // White paper lets the darkest grey stand for the ink; places the view leaves unpainted
        // count as 255.
        image.fill(Qt::white);
        view.render(&image);
        return image;
    };
    const int sharp = inkIn(render());
    EXPECT_LT(sharp, 120) << "the text is drawn";

    view.setVeil(18, 0.12);
    const int veiled = inkIn(render());
    // The gap between 120 and 200 leaves room for differences in how fonts are drawn.
    EXPECT_GT(veiled, 200) << "fully covered, only a faint smear is left";
}

} // namespace vosk::testing
