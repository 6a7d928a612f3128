/*
 * Checks the steam puffs that a static function returns for a strength, an origin, a size, a time
 * and a colour scheme. Nothing is kept between calls, so equal arguments must give equal puffs.
 */
#include "Screens/NoltBottle/VoskBottleVapour.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vosk {
namespace {

TEST(VoskBottleVapourTest, PuffsRiseGrowAndFadeAsAPureFunctionOfTime)
{
    EXPECT_TRUE(VoskBottleVapour::puffs(0.001, {50, 100}, 40, 12.3, false).empty()) << "the faintest steam draws nothing";
    EXPECT_FALSE(VoskBottleVapour::puffs(0.0011, {50, 100}, 40, 12.3, false).empty());

    // Puff 0 is half way through its life at 1.05 s.
    const auto puffs = VoskBottleVapour::puffs(1, {50, 100}, 40, 1.05, false);
    ASSERT_FALSE(puffs.empty());
    const VoskBottleVapour::Puff& first = puffs.front();
    // At half its life the puff is 0.31 * 40 = 12.4 wide and has climbed half of 1.15 * 40, which
    // is 23, so its centre is at y = 77.
    EXPECT_NEAR(first.rect.width(), 0.31 * 40, 1e-9);
    EXPECT_NEAR(first.rect.height(), 0.68 * 0.31 * 40, 1e-9);
    EXPECT_NEAR(first.rect.center().y(), 100 - 0.5 * 1.15 * 40, 1e-9);
    EXPECT_NEAR(first.opacity, 0.55, 1e-9) << "full strength in the light scheme";
    EXPECT_EQ(first.grey, 0.74);
    EXPECT_LE(puffs.size(), 9u);

    const auto again = VoskBottleVapour::puffs(1, {50, 100}, 40, 1.05, false);
    ASSERT_EQ(again.size(), puffs.size());
    for (std::size_t index = 0; index < puffs.size(); ++index)
        EXPECT_EQ(again[index].rect, puffs[index].rect);
    // In the dark scheme the same puff is fainter but paler.
    const auto dark = VoskBottleVapour::puffs(1, {50, 100}, 40, 1.05, true);
    EXPECT_NEAR(dark.front().opacity, 0.42, 1e-9);
    EXPECT_EQ(dark.front().grey, 0.92);
}

} // namespace
} // namespace vosk
