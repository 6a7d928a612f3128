// How the start page's heading and tiles come in.

#include "Screens/Browser/StartPageReveal.h"

#include <gtest/gtest.h>

using namespace vosk::StartPageReveal;

namespace {

TEST(StartPageRevealTests, TilesGrowAndFadeInOneAfterAnother)
{
    EXPECT_EQ(tileLook(0, 0, false), (TileLook{0.4, 0}));
    // Each tile starts 0.04 s after the one before, so the fourth is still at its start at 3 ×
    // 0.04 = 0.12 s. From there it repeats the first tile's course, which is why the two looks
    // below are equal.
    EXPECT_EQ(tileLook(3, 0.12, false), (TileLook{0.4, 0}));
    const TileLook first = tileLook(0, 0.1, false);
    const TileLook fourth = tileLook(3, 0.1 + 0.12, false);
    EXPECT_EQ(first, fourth);
    EXPECT_GT(first.scale, 0.4);
    EXPECT_GT(first.opacity, 0);
    EXPECT_LT(first.opacity, 1);
    // The spring swings past full size before it rests there.
    double largest = 0;
    // Samples the first second in steps of 0.01 s, as the moment of the peak is not fixed here.
    for (double seconds = 0; seconds < 1; seconds += 0.01)
        largest = std::max(largest, tileLook(0, seconds, false).scale);
    EXPECT_GT(largest, 1.0);
    EXPECT_EQ(tileLook(11, 2, false), (TileLook{1, 1}));
}

TEST(StartPageRevealTests, WithReducedMotionTilesOnlyFade)
{
    EXPECT_EQ(tileLook(0, 0, true), (TileLook{1, 0}));
    EXPECT_EQ(tileLook(2, 0.08, true), (TileLook{1, 0}));
    const TileLook fading = tileLook(0, 0.1, true);
    EXPECT_EQ(fading.scale, 1);
    EXPECT_GT(fading.opacity, 0);
    EXPECT_LT(fading.opacity, 1);
    // The fade takes 0.25 s, the same as the heading's.
    EXPECT_EQ(tileLook(0, 0.25, true), (TileLook{1, 1}));
}

TEST(StartPageRevealTests, TheRevealSettlesAfterTheLastTile)
{
    EXPECT_EQ(headingOpacity(0), 0);
    EXPECT_EQ(headingOpacity(0.25), 1);
    // The twelfth tile starts at 11 × 0.04 = 0.44 s and fades for 0.25 s, so the reveal ends at
    // 0.69 s: 0.64 is too early.
    EXPECT_FALSE(isSettled(12, 0.44 + 0.2, true));
    EXPECT_TRUE(isSettled(12, 0.44 + 0.25, true));
    EXPECT_FALSE(isSettled(12, 0.5, false));
    EXPECT_TRUE(isSettled(12, 3, false));
}

} // namespace
