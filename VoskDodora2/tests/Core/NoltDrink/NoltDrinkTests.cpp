/*
 * Drives whole simulated pours through their stages and checks stage order and durations, levels,
 * ice and pearl drops, syrup kicks, the idle state and emptying. The tests get a drink with a
 * fixed random seed from drinkOf, set a target, then call reset to begin the pour. From there they
 * go on in one of two ways: advance runs a full frame, liquid included, while advanceStage moves
 * only the stage logic and leaves the liquid level where it was. Some tests write stage and
 * stageTime directly to read a level at an exact moment without running frames.
 */
#include "Core/NoltDrink/NoltBottleFrame.h"
#include "Core/NoltDrink/NoltDrink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vosk {
namespace {

constexpr double frame = 1.0 / 60;

// The seed goes in after setUp, so whatever generator setUp leaves behind is replaced and the
// random drops repeat from run to run.
NoltDrink drinkOf(NoltPour pour, bool pearls = false, bool ice = false)
{
    NoltDrink drink;
    drink.pour = pour;
    drink.slosh.bottleSize = {138, 265};
    drink.setUp(0.8, pearls, ice);
    drink.dropGenerator = NoltRandom::seeded(3);
    return drink;
}

// One stage and the simulated time spent in it; a pour is compared as a list of these in order.
struct StageSpan {
    NoltPourStage stage;
    double seconds;
};

// Pours from empty toward the target and notes how long each stage lasted.
std::vector<StageSpan> pourStages(NoltDrink& drink, double target)
{
    drink.target = target;
    drink.reset();
    std::vector<StageSpan> spans{{drink.stage, 0}};
    // The limit of 1800 frames is 30 simulated seconds, well over the longest expected pour (iced,
    // 13.1 s), so a stage that fails to end makes the test fail instead of running on.
    for (int frames = 0; frames < 60 * 30 && drink.stage != NoltPourStage::done; ++frames) {
        drink.advance(frame);
        // The frame is credited before the stage is compared, so the frame that ends a stage
        // counts toward that stage and the new span starts at 0.
        spans.back().seconds += frame;
        if (drink.stage != spans.back().stage)
            spans.push_back({drink.stage, 0});
    }
    return spans;
}

// A plain drink has no staged pour: reset leaves it at done, so its list holds that single stage.
// The times are those for a target of 0.8, and the ice flag is set for the two iced pours because
// their first stage drops cubes.
TEST(NoltDrinkTest, EachPourRunsItsStagesForTheirTimes)
{
    using S = NoltPourStage;
    struct Case {
        const char* what;
        NoltPour pour;
        bool pearls;
        bool ice;
        std::vector<StageSpan> expected;
    };
    const std::vector<Case> cases{
        {"plain", NoltPour::plain, false, false, {{S::done, 0}}},
        {"latte", NoltPour::latte, false, false, {{S::shot, 0.6}, {S::rest, 0.3}, {S::nolt, 4.4}, {S::done, 0}}},
        {"iced", NoltPour::iced, false, true,
            {{S::ice, 1.6}, {S::icedBase, 1.5}, {S::layerOver, 1.4}, {S::layerSinking, 8.6}, {S::done, 0}}},
        {"iced tea", NoltPour::icedTea, false, true,
            {{S::ice, 1.6}, {S::icedBase, 1.6}, {S::layerOver, 0.9}, {S::layerSinking, 6.1}, {S::done, 0}}},
        {"syrup", NoltPour::syrupSwirl, false, false, {{S::syrupNolt, 1.6}, {S::syrup, 6.5}, {S::done, 0}}},
    };
    for (const Case& c : cases) {
        NoltDrink drink = drinkOf(c.pour, c.pearls, c.ice);
        const std::vector<StageSpan> spans = pourStages(drink, 0.8);
        // The sizes must match before the loop below, which indexes both lists with the same
        // index.
        ASSERT_EQ(spans.size(), c.expected.size()) << c.what;
        for (std::size_t index = 0; index < spans.size(); ++index) {
            EXPECT_EQ(spans[index].stage, c.expected[index].stage) << c.what << " " << index;
            // The last span is skipped because pourStages stops as soon as it sees done, so that
            // stage has no measured time.
            if (index + 1 < spans.size()) {
                // A stage ends on the first frame at or past its time, and adding up 1/60 s
                // rounds, so the measure may be one frame off; the factor 1.01 leaves room for the
                // rounding itself.
                EXPECT_NEAR(spans[index].seconds, c.expected[index].seconds, frame * 1.01) << c.what << " " << index;
            }
        }
    }
}

TEST(NoltDrinkTest, PearlsDropOneByOneOnceTheTeaIsMostlyPoured)
{
    NoltDrink drink = drinkOf(NoltPour::pearlsLast, true);
    drink.target = 0.8;
    drink.reset();
    EXPECT_EQ(drink.stage, NoltPourStage::tea);
    EXPECT_TRUE(drink.pearls->hasWaiting());
    while (drink.stage == NoltPourStage::tea)
        drink.advance(frame);
    // The tea stage hands over at 62% of the target: 0.62 * 0.8 = 0.496. The level moves in
    // frame-sized steps, so it may overshoot a little, up to 0.546 here.
    EXPECT_GE(drink.slosh.level, 0.62 * 0.8);
    EXPECT_LT(drink.slosh.level, 0.62 * 0.8 + 0.05);
    double pearlsTime = 0;
    while (drink.stage == NoltPourStage::pearls) {
        drink.advance(frame);
        pearlsTime += frame;
    }
    EXPECT_NEAR(pearlsTime, 20 * 0.04, 2 * frame) << "twenty pearls at one each 0.04 s";
    EXPECT_FALSE(drink.pearls->hasWaiting());

    NoltDrink toEmpty = drinkOf(NoltPour::pearlsLast, true);
    toEmpty.target = 0;
    toEmpty.reset();
    toEmpty.advance(frame);
    EXPECT_EQ(toEmpty.stage, NoltPourStage::pearls) << "a target of 0 is reached at once";
}

// Calls advanceStage with one long time instead of many frames, so several drops fall due in a
// single call.
TEST(NoltDrinkTest, OneLongFrameAfterAnIcedResetDropsThreeCubesAndKeepsTheChange)
{
    NoltDrink drink = drinkOf(NoltPour::iced, false, true);
    drink.reset();
    drink.advanceStage(0.5);
    int dropped = 0;
    for (const NoltIce::Cube& cube : drink.ice->cubes)
        dropped += cube.phase == NoltIce::Phase::inGlass;
    EXPECT_EQ(dropped, 3);
    // The three drops account for 0.36 s of the 0.5 s. The remaining 0.14 s stays on the clock for
    // the next frame; clearing it would make the drop rhythm depend on the frame rate.
    EXPECT_NEAR(drink.dropClock, 0.14, 1e-12);

    NoltDrink noIce = drinkOf(NoltPour::iced);
    noIce.reset();
    noIce.advanceStage(1.5);
    EXPECT_EQ(noIce.stage, NoltPourStage::ice);
    noIce.advanceStage(0.1);
    EXPECT_EQ(noIce.stage, NoltPourStage::icedBase) << "without ice the stage lasts exactly 1.6 s";
}

// Places the drink at the end of a stage by writing stage and stageTime, so pourLevel can be
// compared without the easing of the liquid that follows it.
TEST(NoltDrinkTest, StageLevelsFollowThePourTables)
{
    NoltDrink iced = drinkOf(NoltPour::iced);
    iced.target = 0.2;
    iced.reset();
    iced.stage = NoltPourStage::icedBase;
    iced.stageTime = 1.5;
    EXPECT_DOUBLE_EQ(iced.pourLevel(), 0.36) << "the base fills above a low target";
    iced.stage = NoltPourStage::layerOver;
    iced.stageTime = 1.4;
    EXPECT_DOUBLE_EQ(iced.pourLevel(), 0.2) << "and the layer lowers it to the target";

    NoltDrink tea = drinkOf(NoltPour::icedTea);
    tea.target = 0.5;
    tea.stage = NoltPourStage::icedBase;
    tea.stageTime = 1.6;
    EXPECT_DOUBLE_EQ(tea.pourLevel(), 0.44);
    EXPECT_DOUBLE_EQ(tea.spreadCurve(7), 0.36);
    // The spread eases out with a cube over 7 s: halfway, at 3.5 s, the open part is 0.5 cubed =
    // 0.125, which gives 0.36 * 0.875 = 0.315.
    EXPECT_DOUBLE_EQ(tea.spreadCurve(3.5), 0.36 * (1 - 0.125));

    NoltDrink held = drinkOf(NoltPour::latte);
    held.reset();
    held.isHeldEmpty = true;
    EXPECT_EQ(held.pourLevel(), 0);
}

// Uses advanceStage alone, so the level stays 0 and the foam, steam and mix values can depend only
// on the stage and its time.
TEST(NoltDrinkTest, ALatteEndsItsPourWithFoamAndMixWhateverTheLevel)
{
    NoltDrink low = drinkOf(NoltPour::latte);
    low.target = 0.05;
    low.reset();
    low.advanceStage(0.6);
    low.advanceStage(0.3);
    ASSERT_EQ(low.stage, NoltPourStage::nolt);
    bool steamed = false;
    // 300 frames are 5 s, enough for the 4.4 s of this stage.
    for (int frames = 0; frames < 300 && low.stage == NoltPourStage::nolt; ++frames) {
        low.advanceStage(frame);
        EXPECT_EQ(low.latteMix, 1) << "a target under the shot keeps the drink colour";
        steamed = steamed || low.steam > 0.5;
    }
    EXPECT_TRUE(steamed);
    EXPECT_EQ(low.stage, NoltPourStage::done);
    EXPECT_EQ(low.foamShare, 1);
    EXPECT_EQ(low.steam, 0);
    EXPECT_EQ(low.slosh.level, 0) << "only the stages ran; the liquid never moved";
}

TEST(NoltDrinkTest, EachSyrupStreakKicksTheSurfaceOnceAsItReachesIt)
{
    NoltDrink drink = drinkOf(NoltPour::syrupSwirl);
    drink.reset();
    // The level is set by hand because advanceStage does not fill the bottle, and the streaks need
    // a surface at a known height to reach.
    drink.slosh.level = 0.8;
    drink.advanceStage(1.6);
    ASSERT_EQ(drink.stage, NoltPourStage::syrup);
    int kickedFrames = 0;
    int reached = 0;
    while (drink.stage == NoltPourStage::syrup) {
        // Recomputes the streaks for the moments just before and just after the frame; syrupTime
        // is still unset on the first pass, which counts as 0.
        const NoltSyrup before = NoltSyrup::at(drink.syrupTime.value_or(0), NoltBottleFrame::surfaceHeight(0.8));
        const auto rates = drink.slosh.rates;
        drink.advanceStage(frame);
        const NoltSyrup after = NoltSyrup::at(drink.stageTime, NoltBottleFrame::surfaceHeight(0.8));
        int reachedNow = 0;
        // Ribbons come in pairs per streak, and the odd entry stays 0 until that streak reaches
        // the surface. A change from 0 to a positive value therefore marks the frame of arrival.
        for (int streak = 0; streak < 7; ++streak)
            reachedNow += before.ribbons[2 * streak + 1] == 0 && after.ribbons[2 * streak + 1] > 0;
        reached += reachedNow;
        const bool kicked = rates != drink.slosh.rates;
        EXPECT_EQ(kicked, reachedNow > 0) << drink.stageTime;
        kickedFrames += kicked;
    }
    EXPECT_EQ(reached, 7);
    // Streaks may arrive in the same frame, so there can be fewer kicked frames than the seven
    // arrivals.
    EXPECT_GE(kickedFrames, 4);
    EXPECT_FALSE(drink.syrupTime);
}

// Idle needs the level close to the target, no boil running and the froth nearly gone, so the test
// takes these away one after another.
TEST(NoltDrinkTest, AStillDrinkGoesIdleAndBoilsOrFrothKeepItAwake)
{
    NoltDrink drink = drinkOf(NoltPour::plain, true, true);
    EXPECT_TRUE(drink.isIdle()) << "set up at rest";
    drink.target = 0.3;
    EXPECT_FALSE(drink.isIdle());
    int frames = 0;
    while (!drink.isIdle() && frames < 60 * 60) {
        drink.advance(frame);
        ++frames;
    }
    EXPECT_TRUE(drink.isIdle());
    EXPECT_NEAR(drink.slosh.level, 0.3, 0.001) << "idle once within a thousandth";
    EXPECT_GT(frames, 30);

    drink.boil();
    drink.advance(frame);
    EXPECT_FALSE(drink.isIdle());
    while (drink.slosh.boilAge)
        drink.advance(frame);
    EXPECT_FALSE(drink.isIdle()) << "froth of " << drink.slosh.froth << " keeps it awake";
    while (drink.slosh.froth >= 0.005)
        drink.advance(frame);
    // Froth under 0.005 need not be the last thing to settle, so up to 10 s more are allowed for
    // the rest.
    for (int more = 0; more < 600 && !drink.isIdle(); ++more)
        drink.advance(frame);
    EXPECT_TRUE(drink.isIdle());
}

TEST(NoltDrinkTest, EmptyingEndsThePourAndSetsEverythingWaiting)
{
    NoltDrink drink = drinkOf(NoltPour::icedTea, false, true);
    EXPECT_DOUBLE_EQ(drink.layerShare, 0.13) << "a bottle shown full has its layer";
    EXPECT_DOUBLE_EQ(drink.layerSpread, 0.36);
    drink.target = 0.8;
    drink.reset();
    drink.advance(frame);
    // Holding the bottle empty makes pourLevel answer 0 even though the target stays at 0.8.
    drink.isHeldEmpty = true;
    drink.empty();
    EXPECT_EQ(drink.stage, NoltPourStage::done);
    EXPECT_EQ(drink.slosh.level, 0);
    EXPECT_EQ(drink.layerShare, 0);
    EXPECT_TRUE(drink.ice->hasWaiting());
    EXPECT_TRUE(drink.ice->drawn(1).empty());
    EXPECT_EQ(drink.target, 0.8) << "emptying keeps the target a later pour fills to";
    EXPECT_EQ(drink.pourLevel(), 0);
}

} // namespace
} // namespace vosk
