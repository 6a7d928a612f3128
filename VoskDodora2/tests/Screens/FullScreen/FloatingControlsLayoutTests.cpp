/*
 * Checks the placement arithmetic of the floating controls on plain numbers, without a widget:
 * where the handle rests, how wide the panel grows and which corner a drag ends in. The handle's
 * centre keeps 38 points from the edges, so a space of 1000 × 700 gives 38 or 962 across and 38 or
 * 662 down. The last test turns to the spring and checks that its computed length agrees with its
 * curve.
 */
#include "Screens/FullScreen/FloatingControlsLayout.h"
#include "Views/Animation/SpringAnimation.h"
#include "Views/Animation/Motion.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

namespace Layout = FloatingControlsLayout;
using Layout::Corner;

TEST(FloatingControlsLayout, CornersKeepTheHandleSixteenPointsInside)
{
    const QSizeF space(1000, 700);
    EXPECT_EQ(Layout::cornerPoint(Corner::topLeading, space), QPointF(38, 38));
    EXPECT_EQ(Layout::cornerPoint(Corner::topTrailing, space), QPointF(962, 38));
    EXPECT_EQ(Layout::cornerPoint(Corner::bottomLeading, space), QPointF(38, 662));
    EXPECT_EQ(Layout::cornerPoint(Corner::bottomTrailing, space), QPointF(962, 662));
    // The corner (962, 38) plus the drag gives (862, 2038): x is within range and stays, y is cut
    // to 662.
    EXPECT_EQ(Layout::collapsedCentre(Corner::topTrailing, space, QPointF(-100, 2000)), QPointF(862, 662))
        << "a drag is clamped into the rest area";
}

TEST(FloatingControlsLayout, TheExpandedPanelStaysInsideThePane)
{
    EXPECT_EQ(Layout::panelWidth(3), 268);
    // The width is 84 per action plus 16, so 3 gives 268; no actions count as one, 84 + 16 = 100.
    EXPECT_EQ(Layout::panelWidth(0), 100);
    // Across, 1000 - 16 - 268 / 2 = 850.
    EXPECT_EQ(Layout::expandedCentre(Corner::topTrailing, QSizeF(1000, 700), 3), QPointF(850, 60));
    EXPECT_EQ(Layout::expandedCentre(Corner::bottomLeading, QSizeF(1000, 700), 2), QPointF(16 + 92, 640));
    // Too narrow for the panel: it keeps its leading margin.
    EXPECT_EQ(Layout::expandedCentre(Corner::topTrailing, QSizeF(200, 100), 3).x(), 16 + 134);
}

TEST(FloatingControlsLayout, DragsSettleInTheCornerTheirPredictedEndPointsTo)
{
    const QSizeF space(1000, 700);
    // A flick toward the bottom-left that stops before the middle lines.
    EXPECT_EQ(Layout::settledCorner(Corner::topTrailing, space, QPointF(-700, 500)), Corner::bottomLeading);
    // (962, 38) plus the drag is (662, 238), still right of 500 and above 350, so the corner is
    // kept.
    EXPECT_EQ(Layout::settledCorner(Corner::topTrailing, space, QPointF(-300, 200)), Corner::topTrailing);
    // On the middle lines: trailing and bottom.
    EXPECT_EQ(Layout::settledCorner(Corner::topLeading, space, QPointF(462, 312)), Corner::bottomTrailing);

    // Narrower than 76 points: a single column at x = 38, which counts as trailing.
    const QSizeF narrow(60, 700);
    EXPECT_EQ(Layout::cornerPoint(Corner::topLeading, narrow).x(), 38);
    EXPECT_EQ(Layout::cornerPoint(Corner::topTrailing, narrow).x(), 38);
    EXPECT_EQ(Layout::settledCorner(Corner::topLeading, narrow, QPointF(-500, 0)), Corner::topTrailing);
}

TEST(FloatingControlsLayout, QuarterTurnedDragsAreTurnedBack)
{
    // (x, y) becomes (y, -x), the inverse of a quarter turn clockwise.
    EXPECT_EQ(Layout::turnedTranslation(QPointF(0, 50), true), QPointF(50, 0));
    EXPECT_EQ(Layout::turnedTranslation(QPointF(30, 0), true), QPointF(0, -30));
    EXPECT_EQ(Layout::turnedTranslation(QPointF(0, 50), false), QPointF(0, 50));
}

TEST(SpringAnimation, LastsUntilTheSpringHasSettledAndEndsAtTheEndValue)
{
    const int settling = SpringAnimation::settlingMilliseconds(0.35, 0.7);
    // Every sample in the half second after settling must be near 1, as an underdamped curve can
    // cross 1 early and swing away again.
    for (int ms = settling; ms < settling + 500; ms += 7)
        EXPECT_NEAR(Motion::springProgress(ms / 1000.0, 0.35, 0.7), 1.0, 0.001) << ms;
    EXPECT_GT(settling, 350);
    EXPECT_LT(settling, 1000);

    SpringAnimation animation(0.35, 0.7);
    animation.setStartValue(QPointF(0, 0));
    animation.setEndValue(QPointF(100, 50));
    animation.setCurrentTime(animation.duration());
    EXPECT_EQ(animation.currentValue().toPointF(), QPointF(100, 50)) << "ends exactly at the end value";
}

} // namespace
} // namespace vosk
