/*
 * Checks the particle side of the drink: the random numbers, ice cubes, pearls and syrup streaks.
 * Ice and pearls start either from a settled layout for a given level or from waiting pieces that
 * dropNext releases one at a time, and both then move in fixed time steps, with leftover frame
 * time kept in unspent. Syrup has no such state: its whole picture is computed from a time and a
 * surface height. Positions are fractions of the bottle, with y growing downward, so a piece above
 * the bottle has a negative y.
 */
#include "Core/NoltDrink/NoltBottleFrame.h"
#include "Core/NoltDrink/NoltIce.h"
#include "Core/NoltDrink/NoltPearls.h"
#include "Core/NoltDrink/NoltRandom.h"
#include "Core/NoltDrink/NoltSyrup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vosk {
namespace {

using NoltBottleFrame::centre;
using NoltBottleFrame::glassHalfWidth;

// Gravity for an upright bottle: positive y points to the foot.
constexpr NoltVector down{0, 1};

// The two constants are the well-known first outputs of SplitMix64 for seed 0, so a change to the
// mixing steps shows at once. A range of zero width must return its only value.
TEST(NoltRandomTest, SplitMixGivesThePublishedSequenceAndRangesIncludeTheirEnds)
{
    NoltSplitMix random(0);
    EXPECT_EQ(random.next(), 0xe220a8397b1dcdafULL);
    EXPECT_EQ(random.next(), 0x6e789e6aa1b965f4ULL);
    NoltSplitMix ranged(11);
    for (int draw = 0; draw < 1000; ++draw) {
        const double value = ranged.uniform(-0.5, 0.5);
        ASSERT_GE(value, -0.5);
        ASSERT_LE(value, 0.5);
    }
    EXPECT_EQ(NoltSplitMix(3).uniform(2, 2), 2);
}

// Compares with exact equality on purpose: equal inputs must give identical layouts, not merely
// close ones. The ASSERT only leaves this helper, so the calling test goes on after a size
// mismatch.
void expectSameCubes(const NoltIce& a, const NoltIce& b)
{
    ASSERT_EQ(a.cubes.size(), b.cubes.size());
    for (std::size_t index = 0; index < a.cubes.size(); ++index) {
        EXPECT_EQ(a.cubes[index].x, b.cubes[index].x);
        EXPECT_EQ(a.cubes[index].y, b.cubes[index].y);
        EXPECT_EQ(a.cubes[index].angle, b.cubes[index].angle);
    }
}

TEST(NoltIceTest, SettledLayoutsFloatInsideTheGlassAndAreKeptPerThousandth)
{
    const NoltIce half = NoltIce::layout(0.5004);
    // Both levels round to the same thousandth, 500.4 and 499.6 to 500, so they must share one
    // layout.
    expectSameCubes(half, NoltIce::layout(0.4996));
    EXPECT_TRUE(half.isResting);
    EXPECT_EQ(half.quietSteps, 40);
    ASSERT_EQ(half.cubes.size(), 6u);
    const double surface = NoltBottleFrame::surfaceHeight(0.5);
    int atSurface = 0;
    for (const NoltIce::Cube& cube : half.cubes) {
        EXPECT_EQ(cube.phase, NoltIce::Phase::inGlass);
        EXPECT_EQ(cube.spin, 0);
        // Equal current and previous positions mean the cube carries no motion over into the next
        // step.
        EXPECT_EQ(cube.previousX, cube.x);
        EXPECT_LE(std::abs(cube.x - centre), glassHalfWidth(cube.y) + 1e-3) << "inside the glass";
        // Counts a cube when its centre lies less than one cube size from the surface, as a
        // floating cube is partly above and partly below it.
        atSurface += std::abs(cube.y - surface) < cube.size;
    }
    EXPECT_GE(atSurface, 3) << "the top layer floats at the surface";
    // Too little liquid to float in: the cubes lie at the foot.
    for (const NoltIce::Cube& cube : NoltIce::layout(0.01).cubes)
        EXPECT_GT(cube.y, 0.75);
    // A level that is not a number takes the layout of an empty bottle.
    expectSameCubes(NoltIce::layout(std::nan("")), NoltIce::layout(0));
}

// The copy is made before the first call, so both start from the same state. A one-second frame
// must then equal exactly six single steps.
TEST(NoltIceTest, AFrameSpendsAtMostSixFixedStepsAndKeepsTheRest)
{
    NoltIce ice = NoltIce::make(6, 11);
    NoltIce stepped = ice;
    ice.advance(1.0, down, 0, 0.5, 0);
    for (int step = 0; step < 6; ++step)
        stepped.step(NoltIce::stepTime, down, 0, 0.5, 0);
    expectSameCubes(ice, stepped);
    // Time beyond the six steps is not saved up, or a long pause would make the following frames
    // catch up; what stays is less than one step.
    EXPECT_LT(ice.unspent, NoltIce::stepTime);

    NoltIce idle = NoltIce::layout(0.5);
    idle.advance(0.004, down, 0, 0.5, 0);
    EXPECT_DOUBLE_EQ(idle.unspent, 0.004) << "too short for a step";
    expectSameCubes(idle, NoltIce::layout(0.5));
}

TEST(NoltIceTest, ACubeOnTheFloorSquaresUp)
{
    NoltIce ice;
    NoltIce::Cube cube;
    cube.size = 0.12;
    cube.x = centre;
    // The height at which this cube rests on the floor: 0.985 - 0.46 * 0.12 = 0.9298. With
    // previousX and previousY equal to the position, it starts without motion, and only the tilt
    // of 0.3 has to go.
    cube.y = 0.985 - 0.46 * cube.size;
    cube.previousX = cube.x;
    cube.previousY = cube.y;
    cube.angle = 0.3;
    cube.phase = NoltIce::Phase::inGlass;
    ice.cubes = {cube};
    // The level is 0.0, so no liquid lifts the cube and the floor alone turns it flat.
    for (int step = 0; step < 600; ++step)
        ice.step(NoltIce::stepTime, down, 0, 0.0, 0);
    EXPECT_NEAR(ice.cubes[0].angle, 0, 0.02);
    EXPECT_NEAR(ice.cubes[0].y, 0.985 - 0.46 * cube.size, 1e-9);
}

// Goes from a settled layout to all cubes waiting, drops them one by one, then feeds in numbers
// that are not finite.
TEST(NoltIceTest, DropsResetsAndBadNumbersLeaveTheIceWhole)
{
    NoltIce ice = NoltIce::layout(0.6);
    ice.reset();
    EXPECT_TRUE(ice.drawn(265).empty()) << "waiting cubes are not drawn";
    NoltSplitMix random(5);
    ice.dropNext(random);
    ASSERT_EQ(ice.drawn(265).size(), 1u);
    EXPECT_LT(ice.cubes[0].y, 0) << "dropped from above the bottle";
    // The starting speed is stored as the distance between the current and the previous position:
    // a fall of 0.4 per second over 1/120 s.
    EXPECT_NEAR(ice.cubes[0].y - ice.cubes[0].previousY, 0.4 / 120, 1e-12);
    for (int index = 0; index < 5; ++index)
        ice.dropNext(random);
    EXPECT_FALSE(ice.hasWaiting());
    // With no cube waiting, a further drop must be harmless.
    ice.dropNext(random);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One broken cube is enough to spoil its neighbours through collisions, so the whole set has
    // to recover, not just this cube.
    ice.cubes[2].x = nan;
    ice.advance(0.05, down, 0, 0.6, 0);
    EXPECT_TRUE(ice.isFinite()) << "it returns to its settled layout";
    ice.advance(nan, {nan, nan}, nan, nan, nan);
    EXPECT_TRUE(ice.isFinite());
}

TEST(NoltPearlsTest, SettledPearlsLieInTheTeaInsideTheGlass)
{
    const NoltPearls pearls = NoltPearls::layout(0.7);
    ASSERT_EQ(pearls.pearls.size(), 20u);
    EXPECT_TRUE(pearls.isResting);
    const double surface = NoltBottleFrame::surfaceHeight(0.7);
    for (std::size_t index = 0; index < pearls.pearls.size(); ++index) {
        const NoltPearls::Pearl& pearl = pearls.pearls[index];
        EXPECT_EQ(pearl.phase, NoltPearls::Phase::inTea);
        // Pearls alternate between two layers by index, which spreads the twenty evenly, ten to
        // each.
        EXPECT_EQ(pearl.layer, int(index % 2));
        EXPECT_GE(pearl.y, surface + pearl.radius - 1e-9);
        EXPECT_LE(pearl.y, 0.985 - pearl.radius + 1e-9);
        EXPECT_LE(std::abs(pearl.x - centre), glassHalfWidth(pearl.y) - pearl.radius + 1e-9);
    }
    const std::vector<float> data = pearls.instanceData(100);
    // Four floats for each of the twenty pearls. The first is x and the third the radius, both
    // scaled by the size passed in, here 100.
    ASSERT_EQ(data.size(), 80u);
    EXPECT_FLOAT_EQ(data[0], float(pearls.pearls[0].x * 100));
    EXPECT_FLOAT_EQ(data[2], float(pearls.pearls[0].radius * 100));
}

// The kick gives the pearls motion, so that a step taken too early would show as a changed x.
// 0.004 s is shorter than a step; with 0.005 s more the total of 0.009 s pays for one step and the
// remainder is kept.
TEST(NoltPearlsTest, ShortFramesWaitForAWholeStep)
{
    NoltPearls pearls = NoltPearls::layout(0.7);
    pearls.kick(1);
    const double before = pearls.pearls[0].x;
    pearls.step(0.004, down, 0, 0.7, 0);
    EXPECT_EQ(pearls.pearls[0].x, before);
    pearls.step(0.005, down, 0, 0.7, 0);
    EXPECT_NE(pearls.pearls[0].x, before);
    EXPECT_NEAR(pearls.unspent, 0.009 - NoltPearls::stepTime, 1e-12);
}

TEST(NoltPearlsTest, AFallingPearlSplashesOnceAsItEntersTheTea)
{
    NoltPearls pearls = NoltPearls::layout(0.7);
    pearls.reset();
    NoltSplitMix random(1);
    pearls.dropNext(random);
    ASSERT_EQ(pearls.falling(1).size(), 1u);
    int splashes = 0;
    // 120 frames are two seconds, long enough for the pearl to fall in and for a second splash to
    // show if entering were reported more than once.
    for (int frame = 0; frame < 120; ++frame) {
        const auto now = pearls.step(1.0 / 60, down, 0, 0.7, 0);
        splashes += int(now.size());
        for (const NoltPearls::Splash& splash : now) {
            EXPECT_GT(splash.strength, 0);
            EXPECT_LE(splash.strength, 1);
            EXPECT_NEAR(splash.position, 0.5, 0.2);
        }
    }
    EXPECT_EQ(splashes, 1);
    EXPECT_EQ(pearls.pearls[0].phase, NoltPearls::Phase::inTea);
    EXPECT_TRUE(pearls.falling(1).empty());
}

// Two pearls of radius 0.03 start 0.01 apart and so overlap. In the same layer they are pushed
// until they just touch, 0.03 + 0.03 = 0.06; in different layers they stay overlapped.
TEST(NoltPearlsTest, PearlsOfOneLayerPushEachOtherAndPassThroughTheOther)
{
    for (const int secondLayer : {0, 1}) {
        NoltPearls pearls;
        NoltPearls::Pearl pearl;
        pearl.radius = 0.03;
        pearl.x = centre;
        pearl.y = 0.8;
        pearl.previousX = pearl.x;
        pearl.previousY = pearl.y;
        pearl.phase = NoltPearls::Phase::inTea;
        pearls.pearls = {pearl, pearl};
        pearls.pearls[1].x += 0.01;
        // The previous position moves along with x; otherwise the shift of 0.01 would be taken for
        // speed.
        pearls.pearls[1].previousX += 0.01;
        pearls.pearls[1].layer = secondLayer;
        pearls.step(NoltPearls::stepTime, down, 0, 0.9, 0);
        const double apart = std::hypot(pearls.pearls[1].x - pearls.pearls[0].x, pearls.pearls[1].y - pearls.pearls[0].y);
        if (secondLayer == 0) {
            EXPECT_NEAR(apart, 0.06, 1e-6);
        } else {
            EXPECT_LT(apart, 0.02);
        }
    }
}

// At time 0 the ribbon list already has its full size, two numbers for each of seven streaks: a
// fixed place and an amount that starts at 0. Only the list of visible streaks grows and shrinks
// with time.
TEST(NoltSyrupTest, StreaksStartAfterTheirDelaysAndMixOnceTheyReachTheSurface)
{
    const NoltSyrup start = NoltSyrup::at(0, 0.5);
    EXPECT_TRUE(start.streaks.empty());
    ASSERT_EQ(start.ribbons.size(), 14u);
    EXPECT_FLOAT_EQ(start.ribbons[0], -0.95f);
    EXPECT_EQ(start.ribbons[1], 0);
    EXPECT_FLOAT_EQ(start.ribbons[12], 3.85f);
    EXPECT_EQ(start.turn, 0);
    EXPECT_EQ(start.mix, 0);

    const NoltSyrup justAfter = NoltSyrup::at(1e-4, 0.5);
    ASSERT_EQ(justAfter.streaks.size(), 1u);
    EXPECT_EQ(justAfter.streaks[0].top, 0.03);
    EXPECT_GT(justAfter.streaks[0].end, 0.03);
    EXPECT_DOUBLE_EQ(justAfter.streaks[0].width, 0.013);
    EXPECT_TRUE(justAfter.streaks[0].isRunning);

    const NoltSyrup late = NoltSyrup::at(6, 0.5);
    EXPECT_TRUE(late.streaks.empty()) << "every top has passed the surface";
    for (int streak = 0; streak < 7; ++streak)
        EXPECT_GT(late.ribbons[2 * streak + 1], 0.9f);
    // The turn nears 1.8 ever more slowly and stands at about 1.644 at 6 s.
    EXPECT_NEAR(late.turn, 1.8 * (1 - std::exp(-4.4 / 1.8)), 1e-12);
}

} // namespace
} // namespace vosk
