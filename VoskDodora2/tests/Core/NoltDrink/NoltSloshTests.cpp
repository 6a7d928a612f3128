/*
 * Checks the shape of the bottle's inside and the liquid in it: its level, its lean, three surface
 * wave modes and the boil. Each call to step moves the level and the lean toward their goals by a
 * share that depends on the frame time, and lets the waves swing and die down. Kicks add speed to
 * the wave modes, and a boil runs on its own age until that age is cleared. Most tests compare
 * against closed formulas, so changing a rate or a limit in the liquid means changing it here too.
 */
#include "Core/NoltDrink/NoltBottleFrame.h"
#include "Core/NoltDrink/NoltSlosh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace vosk {
namespace {

// Gravity as the liquid expects it for an upright bottle, with y negative, unlike the particles'
// direction, where down is positive.
constexpr NoltVector upright{0, -1};

// Keeps the bottle's proportions, so a height of 265 gives a width of 138.
NoltSlosh bottleOf(double height)
{
    NoltSlosh slosh;
    slosh.bottleSize = {height * 138 / 265, height};
    return slosh;
}

// The half widths form a table of 512 entries from top to foot. Places outside the bottle take the
// nearest end, and a place that is not a number takes the first entry.
TEST(NoltBottleFrameTest, TheInsideOfTheGlassAndTheSurfaceFollowTheProfile)
{
    EXPECT_NEAR(NoltBottleFrame::glassHalfWidths()[0], 106.0 / 414 * 0.945 * NoltBottleFrame::width, 1e-15);
    EXPECT_DOUBLE_EQ(NoltBottleFrame::glassHalfWidths()[511], 0.1462075471698113);
    EXPECT_EQ(NoltBottleFrame::glassHalfWidth(-0.5), NoltBottleFrame::glassHalfWidths()[0]);
    EXPECT_EQ(NoltBottleFrame::glassHalfWidth(2), NoltBottleFrame::glassHalfWidths()[511]);
    EXPECT_EQ(NoltBottleFrame::glassHalfWidth(std::nan("")), NoltBottleFrame::glassHalfWidths()[0]);
    // The straight body (design y 560…880) is 206.5 wide.
    EXPECT_NEAR(NoltBottleFrame::glassHalfWidth(0.6), 206.5 / 414 * 0.945 * NoltBottleFrame::width, 1e-12);
    // The surface height is measured from the top, so a full bottle has the smaller number, 0.205,
    // and an empty one 0.988. Levels outside 0 to 1 are held at the ends.
    EXPECT_DOUBLE_EQ(NoltBottleFrame::surfaceHeight(1), 0.205);
    EXPECT_EQ(NoltBottleFrame::surfaceHeight(0), 0.988);
    EXPECT_EQ(NoltBottleFrame::surfaceHeight(-2), 0.988);
    EXPECT_DOUBLE_EQ(NoltBottleFrame::surfaceHeight(3), 0.205);
    EXPECT_EQ(NoltBottleFrame::layoutKey(0.5004), 500);
    EXPECT_EQ(NoltBottleFrame::layoutKey(0.4996), 500);
    EXPECT_EQ(NoltBottleFrame::layoutKey(7), 1000);
    EXPECT_EQ(NoltBottleFrame::layoutKey(std::numeric_limits<double>::quiet_NaN()), 0);
}

// The open gap shrinks to a fixed share per second, 4e-13 when snapping and 0.12 normally, raised
// to the frame time so the speed is the same at any frame rate. One frame of 1/60 s from empty
// toward 1 gives about 0.379 with snap and 0.035 without. Targets of 1.5 and -3 act as 1 and 0.
TEST(NoltSloshTest, TheLevelClosesItsGapAtTheSnapAndNormalRatesAndLandsExactly)
{
    struct Case {
        bool snap;
        double target;
        double expected;
    };
    for (const Case c : {Case{true, 1, 1 - std::pow(4e-13, 1.0 / 60)}, Case{false, 1, 1 - std::pow(0.12, 1.0 / 60)},
             Case{true, 1.5, 1 - std::pow(4e-13, 1.0 / 60)}, Case{false, -3, 0}}) {
        NoltSlosh slosh = bottleOf(265);
        slosh.step(c.snap, 1.0 / 60, c.target, upright, 0);
        EXPECT_NEAR(slosh.level, c.expected, 1e-12) << c.snap << " " << c.target;
    }
    NoltSlosh slosh = bottleOf(265);
    int frames = 0;
    // The loop compares exactly because pure easing would only come closer and closer. From 0 to
    // 0.4 the gap falls under 0.0005 after about 190 frames, and then the target is taken over.
    while (slosh.level != 0.4 && frames < 1000) {
        slosh.step(false, 1.0 / 60, 0.4, upright, 0);
        ++frames;
    }
    EXPECT_EQ(slosh.level, 0.4) << "within 0.0005 it takes the target exactly";
    EXPECT_GT(frames, 100);
}

// Infinity gets the shortest time and not the longest: a time that is not finite is replaced, not
// clamped. Starting from a fresh liquid, elapsed shows the time one step really used.
TEST(NoltSloshTest, FrameTimesAreHeldBetweenAQuarterOfAFrameAndATwentiethOfASecond)
{
    for (const auto& [dt, taken] : {std::pair{0.0, 1.0 / 240}, {-1.0, 1.0 / 240}, {2.0, 0.05}, {0.02, 0.02},
             {std::numeric_limits<double>::infinity(), 1.0 / 240}, {std::nan(""), 1.0 / 240}}) {
        NoltSlosh slosh = bottleOf(265);
        slosh.step(false, dt, 0, upright, 0);
        EXPECT_DOUBLE_EQ(slosh.elapsed, taken) << dt;
    }
}

TEST(NoltSloshTest, GravityLeansTheSurfaceUpToItsLimit)
{
    NoltSlosh upright_ = bottleOf(265);
    upright_.step(false, 0.05, 0, upright, 0);
    EXPECT_EQ(upright_.lean, 0);
    NoltSlosh flat = bottleOf(265);
    // The bottle lies almost flat, so the tiny y is replaced by 0.15 as divisor: 0.3 / 0.15 = 2,
    // held at 0.55. One step of 0.05 s covers a third of the way, giving a lean of about 0.183.
    flat.step(false, 0.05, 0, {0.3, -0.01}, 0);
    EXPECT_NEAR(flat.lean, 0.55 * (1 - std::pow(0.0003, 0.05)), 1e-12) << "divided by 0.15 and held at 0.55";
}

// Follows one boil through three phases that meet at 0.55 s and 0.97 s and end at 0.97 + 1.55 =
// 2.52 s. The dome and the surge have exact formulas, while the froth is checked only for its
// direction and limits.
TEST(NoltSloshTest, TheBoilRisesWobblesSettlesAndEndsAfter2_52Seconds)
{
    NoltSlosh slosh = bottleOf(265);
    slosh.boilAge = 0;
    double frothBefore = 0;
    int frames = 0;
    while (slosh.boilAge && frames < 400) {
        slosh.advanceBoil(0.01);
        ++frames;
        // The call that ends the boil clears its age, so there is nothing left to read.
        if (!slosh.boilAge)
            break;
        const double a = *slosh.boilAge;
        if (a < 0.55) {
            const double c = 1 - std::pow(1 - a / 0.55, 2.4);
            EXPECT_NEAR(slosh.dome, c, 1e-12) << a;
            EXPECT_NEAR(slosh.surge, c, 1e-12) << a;
            EXPECT_GE(slosh.froth, frothBefore) << "the froth follows the bulge up";
        } else if (a < 0.97) {
            // Two and a half waves of height 0.06. The sine is 0 at both ends of the phase, so the
            // dome joins its neighbours at 1 without a jump.
            EXPECT_NEAR(slosh.dome, 1 + 0.06 * std::sin((a - 0.55) / 0.42 * 5 * std::numbers::pi), 1e-12) << a;
            EXPECT_EQ(slosh.surge, 1) << a;
            EXPECT_EQ(slosh.froth, 1) << a;
        } else {
            const double s = (a - 0.97) / 1.55;
            // The dome sinks faster than the surge at first: halfway through, at s = 0.5, it is
            // down to about 0.39 while the surge is still at 0.5.
            EXPECT_NEAR(slosh.dome, std::max(1 - std::pow(s, 0.72), 0.0), 1e-12) << a;
            EXPECT_NEAR(slosh.surge, 1 - s * s * (3 - 2 * s), 1e-12) << a;
            EXPECT_LE(slosh.froth, frothBefore) << "fading from 0.97 s on";
            EXPECT_LT(slosh.froth, 1) << a;
        }
        frothBefore = slosh.froth;
    }
    // 252 steps of 0.01 s make 2.52 s; one step either way allows for the rounding of the added
    // age.
    EXPECT_NEAR(frames, 252, 1);
    EXPECT_EQ(slosh.dome, 0);
    EXPECT_EQ(slosh.surge, 0);
    EXPECT_GT(slosh.froth, 0) << "the froth needs longer to fade";

    // A new boil while froth remains keeps at least that froth until 0.97 s.
    const double left = slosh.froth;
    slosh.boilAge = 0;
    slosh.advanceBoil(0.01);
    EXPECT_GE(slosh.froth, left);
}

// A kick at the right edge moves the three modes by 1, -1/2 and 1/3 of its strength, and one at
// the left edge by -1, -1/2 and -1/3. Without a given strength it uses 0.006 times gravity scaled
// to the bottle's height.
TEST(NoltSloshTest, KicksSetTheModesMovingAndAnEmptyBottleCalmsAgain)
{
    NoltSlosh slosh = bottleOf(265);
    EXPECT_TRUE(slosh.isCalm()) << "a cleared liquid is calm";
    slosh.kick(1.0);
    const double g = 265 * 9.81 / 0.15;
    EXPECT_DOUBLE_EQ(slosh.rates[0], 0.006 * g);
    EXPECT_DOUBLE_EQ(slosh.rates[1], -0.003 * g);
    EXPECT_DOUBLE_EQ(slosh.rates[2], 0.002 * g);
    EXPECT_FALSE(slosh.isCalm());

    NoltSlosh atEdge = bottleOf(265);
    atEdge.kick(0.0, 10.0);
    EXPECT_DOUBLE_EQ(atEdge.rates[0], -10);
    EXPECT_DOUBLE_EQ(atEdge.rates[1], -5);
    EXPECT_DOUBLE_EQ(atEdge.rates[2], -10.0 / 3);

    int frames = 0;
    while (!slosh.isCalm() && frames < 2000) {
        slosh.step(false, 1.0 / 60, 0, upright, 0);
        // Each mode's swing is held to 4.2% of the bottle's height, 11.13 here, checked after each
        // frame and not only at the end.
        for (int mode = 0; mode < 3; ++mode)
            ASSERT_LE(std::abs(slosh.amounts[mode]), 0.042 * 265 + 1e-9) << "capped";
        ++frames;
    }
    EXPECT_TRUE(slosh.isCalm()) << "an empty bottle's modes keep a finite frequency and die down";
}

// A single value that is not finite would stay in the state and spread with the following steps,
// so both step and kick must keep it out.
TEST(NoltSloshTest, NumbersThatAreNotFiniteNeverReachTheLiquid)
{
    NoltSlosh slosh = bottleOf(265);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    slosh.step(false, nan, nan, {nan, nan}, nan);
    slosh.kick(nan);
    slosh.kick(nan, nan);
    for (int mode = 0; mode < 3; ++mode) {
        EXPECT_TRUE(std::isfinite(slosh.amounts[mode]));
        EXPECT_TRUE(std::isfinite(slosh.rates[mode]));
    }
    EXPECT_TRUE(std::isfinite(slosh.level));
    EXPECT_TRUE(std::isfinite(slosh.lean));
}

} // namespace
} // namespace vosk
