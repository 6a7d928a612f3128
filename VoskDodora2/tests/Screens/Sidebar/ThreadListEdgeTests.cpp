#include "Screens/Sidebar/ThreadListEdge.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

TEST(ThreadListEdgeTest, FadeBlendsTheBandAndGradientByProgress)
{
    const struct {
        ThreadListEdge edge;
        double progress;
        double band;
        double gradient;
    } cases[] = {
        {{0, 100, 40, 140}, 0.5, 50, 46},   // blended halfway; foot 90 + 6
        {{0, 100, 40, 140}, 0, 0, 46},      // at rest
        {{0, 100, 40, 140}, 1, 100, 46},    // covered
        {{-30, -30, 20, 20}, 0, 0, 26},     // a negative band starts the gradient at the top
        {{80, 80, 20, 20}, 0, 80, 0},       // a foot above the band leaves no gradient
    };
    for (const auto& c : cases) {
        const ThreadListEdge::Fade fade = c.edge.fade(c.progress);
        EXPECT_DOUBLE_EQ(fade.bandHeight, c.band);
        EXPECT_DOUBLE_EQ(fade.gradientHeight, c.gradient);
    }
}

TEST(ThreadListEdgeTest, RowBlurGrowsWithTheSquareOfTheRiseIntoTheZone)
{
    // From 200 (origin 100 + hidden 100) to 300 (origin + foot 144 + 56).
    const ThreadListEdge edge{100, 100, 144, 144};
    const struct {
        double rowMiddle;
        double radius;
    } cases[] = {{400, 0}, {300, 0}, {250, 2.5}, {225, 5.625}, {200, 10}, {-50, 10}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(edge.rowBlurRadius(100, c.rowMiddle, 0), c.radius) << c.rowMiddle;
}

TEST(ThreadListEdgeTest, RowBlurUsesTheUnraisedBandAndTheBlendedFoot)
{
    // Covered: band top at -50 + 100 = 50, bottom at 100 + 44 + 56 = 200.
    const ThreadListEdge edge{0, -50, 200, 44};
    EXPECT_DOUBLE_EQ(edge.rowBlurRadius(100, 125, 1), 2.5);
}

TEST(ThreadListEdgeTest, AZoneOfAPointOrLessSwitchesWithinAboutAPoint)
{
    // Band and foot meet: the zone is 0.5 high.
    const ThreadListEdge edge{0, 0, -55.5, -55.5};
    EXPECT_DOUBLE_EQ(edge.rowBlurRadius(0, 0.5, 0), 0);
    EXPECT_DOUBLE_EQ(edge.rowBlurRadius(0, 0.25, 0), 10 * 0.25 * 0.25);
    EXPECT_DOUBLE_EQ(edge.rowBlurRadius(0, -0.5, 0), 10);
}

TEST(ThreadListEdgeTest, FadeStopsThinTheBackgroundToNothing)
{
    const QGradientStops stops = threadListFadeStops(QColor(10, 20, 30));
    const struct {
        double location;
        double opacity;
    } expected[] = {{0, 1}, {0.25, 0.84}, {0.5, 0.5}, {0.75, 0.16}, {1, 0}};
    ASSERT_EQ(stops.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(stops[i].first, expected[i].location);
        EXPECT_NEAR(stops[i].second.alphaF(), expected[i].opacity, 0.01);
        EXPECT_EQ(stops[i].second.rgb(), QColor(10, 20, 30).rgb());
    }
}

} // namespace
} // namespace vosk::testing
