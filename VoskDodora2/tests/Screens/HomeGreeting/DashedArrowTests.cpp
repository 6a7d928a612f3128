/*
 * Checks the geometry of a dashed arrow and the widget that draws it in step by step. The geometry
 * tests call DashedArrowStrokes directly, with the home arrow, a curve of no length and values
 * that are not finite. The widget tests go through ArrowRig, which replaces waits, clock and taps:
 * showing the arrow asks for a wait, running that wait out brings the next step, and moving the
 * clock advances the fades. Waits and clock are independent, so a step can arrive without its
 * stroke becoming visible.
 */
#include "Screens/HomeGreeting/DashedArrow.h"
#include "Screens/HomeGreeting/DashedArrowStrokes.h"
#include "Screens/HomeGreeting/HomeArrow.h"
#include "Views/Style/NoltTint.h"

#include "RunTask.h"
#include "Support/ManualSleeps.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;

// The default tolerance suits expected coordinates written with two decimals.
void expectNear(QPointF actual, QPointF expected, double tolerance = 0.01)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

// Adds up the straight pieces between neighbouring points, so a bent dash measures at most its
// true length. A stroke with one point or none gives 0.
double strokeLength(const DashedArrowStrokes::Stroke& stroke)
{
    double length = 0;
    for (std::size_t index = 1; index < stroke.points.size(); ++index)
        length += std::hypot(stroke.points[index].x() - stroke.points[index - 1].x(),
                             stroke.points[index].y() - stroke.points[index - 1].y());
    return length;
}

// The home screen's arrow on a clock and with waits the test moves.
struct ArrowRig {
    // The callbacks capture this, so a rig has to stay where it was built and must not be copied
    // or moved.
    ArrowRig()
        : arrow(HomeArrow::size, HomeArrow::curve, HomeArrow::delay, nullptr, sleeps.function(),
                [this](double intensity) { taps.push_back(intensity); }, [this] { return now; })
    {
        arrow.resize(HomeArrow::size.toSize());
    }

    // Lets the newest wait run out and the drawing-in take its next step.
    void runOutLatestWait()
    {
        // Counted before the wait ends, so that a wait asked for by the next step can be told from
        // the old one.
        const std::size_t count = sleeps.sleeps().size();
        sleeps.runOut(count - 1);
        testsupport::waitUntil([&] { return sleeps.sleeps().size() > count || arrow.shown() == steps; });
    }

    // Members are built in this order and destroyed in reverse. The arrow uses sleeps, taps and
    // now through its callbacks, so it has to be declared after them.
    ManualSleeps sleeps;
    std::vector<double> taps;
    std::chrono::nanoseconds now{0};
    DashedArrow arrow;
    int steps = DashedArrowStrokes::stepCount(DashedArrowStrokes::strokes(HomeArrow::size, HomeArrow::curve));
};

} // namespace

TEST(DashedArrowStrokes, TheHomeArrowHasTwelveDashesAndAHeadAtItsTip)
{
    const auto strokes = DashedArrowStrokes::strokes(HomeArrow::size, HomeArrow::curve);
    // Twelve dashes of 8.30 take 99.6 of the 187.61, which leaves about 88.0 for the 11 gaps
    // between them, or 8.0 each on average.
    EXPECT_NEAR(DashedArrowStrokes::length(HomeArrow::size, HomeArrow::curve), 187.61, 0.01);
    // There are 14 strokes but 13 steps, because both barbs carry step 12 and appear together.
    ASSERT_EQ(strokes.size(), 14u);
    EXPECT_EQ(DashedArrowStrokes::stepCount(strokes), 13);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(strokes[k].step, k);
        EXPECT_NEAR(strokeLength(strokes[k]), 8.30, 0.02) << "dash " << k;
    }
    expectNear(strokes[0].points.front(), {12, 0});
    expectNear(strokes[11].points.back(), {74.4, 170});
    for (const auto& barb : {strokes[12], strokes[13]}) {
        EXPECT_EQ(barb.step, 12);
        ASSERT_EQ(barb.points.size(), 2u);
        expectNear(barb.points[0], {74.4, 170});
    }
    // Both barbs come out 14.0 long: the first runs (-11.54, -7.92) from the tip, the second
    // (7.09, -12.07), about 86° apart.
    expectNear(strokes[12].points[1], {62.86, 162.08});
    expectNear(strokes[13].points[1], {81.49, 157.93});
}

TEST(DashedArrowStrokes, ACurveWithoutLengthIsOneDotAndAHeadOpenToTheLeft)
{
    // Curve points are fractions of the size, so 0.5 of 100 lands at 50. With all four points
    // equal the curve has neither length nor direction.
    const QPointF point(0.5, 0.5);
    const auto strokes = DashedArrowStrokes::strokes({100, 100}, {point, point, point, point});
    ASSERT_EQ(strokes.size(), 3u);
    EXPECT_NEAR(strokeLength(strokes[0]), 0, 1e-9);
    expectNear(strokes[0].points.back(), {50, 50});
    EXPECT_EQ(DashedArrowStrokes::stepCount(strokes), 2);
    // Back direction π: both barbs open to the left of the tip.
    for (const auto& barb : {strokes[1], strokes[2]})
        EXPECT_LT(barb.points[1].x(), 50);
    // y grows downwards, so the first barb lies below the tip and the second above it.
    EXPECT_GT(strokes[1].points[1].y(), 50);
    EXPECT_LT(strokes[2].points[1].y(), 50);
}

// Mend: a size or curve that is not finite has no whole dash count; such an
// arrow draws nothing instead of failing.
TEST(DashedArrowStrokes, SizesOrCurvesThatAreNotFiniteDrawNoArrow)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(DashedArrowStrokes::strokes({nan, 170}, HomeArrow::curve).empty());
    EXPECT_TRUE(DashedArrowStrokes::strokes({120, infinity}, HomeArrow::curve).empty());
    // A copy with one bad coordinate shows that the curve is checked too, not just the size.
    auto curve = HomeArrow::curve;
    curve.bend = QPointF(nan, 0.62);
    EXPECT_TRUE(DashedArrowStrokes::strokes(HomeArrow::size, curve).empty());
    EXPECT_TRUE(DashedArrowStrokes::strokes({1e300, 1e300}, HomeArrow::curve).empty()) << "too long to count its dashes";
    // The count is one more than the highest step, but an empty list still gives 1, so it cannot
    // be used to tell that there is nothing to draw.
    EXPECT_EQ(DashedArrowStrokes::stepCount({}), 1);
}

TEST(DashedArrow, DrawsInAfterItsDelayOneTapPerStepAndAgainWhenShownAgain)
{
    ArrowRig rig;
    rig.arrow.show();
    ASSERT_EQ(rig.sleeps.sleeps().size(), 1u);
    EXPECT_EQ(rig.sleeps.sleeps()[0].duration, 350ms);
    EXPECT_EQ(rig.arrow.shown(), 0);

    // Steps 1 to 12 add a dash each and step 13 adds both barbs.
    for (int step = 1; step <= 13; ++step) {
        rig.runOutLatestWait();
        EXPECT_EQ(rig.arrow.shown(), step);
        // Holds for step 13 as well: the total below only adds up if a 70 ms wait also follows the
        // last step.
        EXPECT_EQ(rig.sleeps.sleeps().back().duration, 70ms);
    }
    // The barbs share a step, so they give one tap between them: 13 taps for 14 strokes.
    EXPECT_EQ(rig.taps, std::vector<double>(13, 0.6));
    // 0.35 + 13 × 0.07 = 1.26 s of waits in all.
    std::chrono::milliseconds total{0};
    for (const auto& sleep : rig.sleeps.sleeps())
        total += sleep.duration;
    EXPECT_EQ(total, 1260ms);

    rig.arrow.hide();
    EXPECT_EQ(rig.arrow.shown(), 13) << "leaving the screen keeps what was drawn";
    // The reset is checked without running out a wait, so it has to happen within show() itself.
    rig.arrow.show();
    EXPECT_EQ(rig.arrow.shown(), 0) << "shown again, it draws in from nothing";
    EXPECT_EQ(rig.sleeps.sleeps().back().duration, 350ms);
}

TEST(DashedArrow, LeavingTheScreenDuringTheDelayDrawsNothingAndTapsNothing)
{
    ArrowRig rig;
    rig.arrow.show();
    rig.arrow.hide();
    EXPECT_TRUE(rig.sleeps.isCancelled(0));
    // The condition is never met, so the full 50 ms pass and a step that wrongly survived the
    // hiding gets time to show itself.
    testsupport::waitUntil([] { return false; }, 50ms);
    EXPECT_EQ(rig.arrow.shown(), 0);
    EXPECT_TRUE(rig.taps.empty());
    EXPECT_EQ(rig.sleeps.sleeps().size(), 1u);
}

TEST(DashedArrow, StrokesFadeInAndTheirGroupIsDrawnAtHalfOpacityWithoutDarkerOverlaps)
{
    ArrowRig rig;
    rig.arrow.show();
    rig.runOutLatestWait();
    // Running out a wait does not move the clock, so the fade is still at its very start here.
    EXPECT_EQ(rig.arrow.strokeOpacity(0), 0) << "a stroke starts its fade from nothing";
    rig.now += 75ms;
    EXPECT_NEAR(rig.arrow.strokeOpacity(0), 0.875, 1e-9);
    EXPECT_EQ(rig.arrow.strokeOpacity(1), 0) << "the next step has not come";
    while (rig.arrow.shown() < rig.steps)
        rig.runOutLatestWait();
    // Steps brought in by the loop all began fading at the same frozen time; this carries them
    // past their fades before the picture is taken.
    rig.now += 1s;

    QImage image(rig.arrow.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and the colour sums below count on white underneath.
    image.fill(Qt::white);
    // Over white, not the window's own background.
    rig.arrow.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor tint = NoltTint::shared().tintColor(rig.arrow.palette());
    // Half opacity over white averages each channel with 255: a channel of 0 becomes 127. Were
    // strokes blended one by one, a crossing would fall to about 63, and the sum of three such
    // channels would miss the tolerance of 6 by far.
    const QColor halfway((tint.red() + 255) / 2, (tint.green() + 255) / 2, (tint.blue() + 255) / 2);
    // Starts at the sum for white, 765, so the first tinted pixel lowers it.
    int darkest = 255 * 3;
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            darkest = std::min(darkest, pixel.red() + pixel.green() + pixel.blue());
            // The comparison adds 1 for each pixel that is not pure white, however faint its tint.
            inked += pixel != QColor(Qt::white);
        }
    }
    EXPECT_GT(inked, 200) << "the dashes are drawn";
    // Where the barbs cross at the tip, one layer at half opacity is no
    // darker than a single stroke.
    EXPECT_NEAR(darkest, halfway.red() + halfway.green() + halfway.blue(), 6);
}

} // namespace vosk::testing
