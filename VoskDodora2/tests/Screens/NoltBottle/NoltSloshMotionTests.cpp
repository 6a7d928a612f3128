/*
 * Drives the drink's motion by hand, giving it frame times instead of waiting for a screen. A
 * motion takes its size and level from the first bottle that configures it, ticks while something
 * moves, and falls still by itself or when its last viewer leaves. Most tests let it come to rest
 * first, so that any ticking seen later was caused by the call under test. The last test covers
 * the motions shared per flavour.
 */
#include "Screens/NoltBottle/NoltFlavorMotions.h"
#include "Screens/NoltBottle/NoltSloshMotion.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vosk {
namespace {

// Ticks a motion at 60 frames a second until it stops or the time is up.
int tickUntilStill(NoltSloshMotion& motion, double& clock, double seconds = 30)
{
    // The clock is the caller's and moves on with each frame, so a later call continues from the
    // same time. The default limit is 30 * 60 = 1800 frames, which ends the loop even if the
    // motion never settles. The returned count tells how long it took.
    int frames = 0;
    while (motion.isTicking() && frames < seconds * 60) {
        clock += 1.0 / 60;
        motion.tick(clock);
        ++frames;
    }
    return frames;
}

// Releasing depends on whether a bottle has configured the motion. If one has, the pour starts at
// once. If not, the release turns the hold back into starting empty, and the pour waits for the
// first bottle.
TEST(NoltSloshMotionTest, ReleasingAHeldLiquidPoursAtOnceOnlyWhenABottleHasTakenItUp)
{
    struct Case {
        bool configured;
        bool startsEmptyAfterRelease;
        bool ticking;
        const char* what;
    };
    for (const Case c : {Case{true, false, true, "a bottle shows it: reset and started"},
             Case{false, true, false, "no bottle yet: the first one pours it"}}) {
        NoltSloshMotion motion;
        if (c.configured) {
            motion.configure(138, 265, 0.7, true);
            double clock = 0;
            // Brought to rest first, so ticking after the release can only come from the release.
            tickUntilStill(motion, clock);
        }
        // Made after the configuration, so it counts just the signals of the two calls below.
        // Together they may send one.
        QSignalSpy changes(&motion, &NoltSloshMotion::changed);
        motion.setStartsEmpty(true);
        motion.holdEmpty();
        EXPECT_TRUE(motion.isHeldEmpty()) << c.what;
        EXPECT_FALSE(motion.startsEmpty()) << c.what << ": holding replaces starting empty";
        EXPECT_EQ(changes.count(), 1) << c.what << ": drawn empty at once";
        EXPECT_EQ(motion.slosh().level, 0) << c.what;

        motion.releaseHeldEmpty();
        EXPECT_FALSE(motion.isHeldEmpty()) << c.what;
        EXPECT_EQ(motion.startsEmpty(), c.startsEmptyAfterRelease) << c.what;
        EXPECT_EQ(motion.isTicking(), c.ticking) << c.what;
    }
}

TEST(NoltSloshMotionTest, TheFirstConfigurationFixesThePictureAndLaterOnesOnlyTheSize)
{
    NoltSloshMotion motion;
    motion.setHasPearls(true);
    EXPECT_FALSE(motion.drink().pearls) << "no pearls before a bottle takes it up";
    motion.configure(138, 265, 0.6, true);
    ASSERT_TRUE(motion.drink().pearls);
    EXPECT_EQ(motion.slosh().level, 0.6);
    EXPECT_EQ(motion.target(), 0.6);
    motion.setTarget(0.9);
    // The NaN width and the 0.2 height both become 1, and the level and target passed along are
    // ignored.
    motion.configure(std::numeric_limits<double>::quiet_NaN(), 0.2, 0.1, false);
    EXPECT_EQ(motion.slosh().level, 0.6) << "not reset by a second configuration";
    EXPECT_EQ(motion.target(), 0.9);
    EXPECT_EQ(motion.slosh().bottleSize, (NoltVector{1, 1})) << "sizes held at one point or more";

    NoltSloshMotion emptied;
    emptied.setHasIce(true);
    emptied.holdEmpty();
    // Held empty before any bottle came, the motion keeps 0.5 as its target but starts at level 0,
    // with its ice still waiting.
    emptied.configure(138, 265, 0.5, true);
    EXPECT_EQ(emptied.slosh().level, 0);
    EXPECT_EQ(emptied.target(), 0.5);
    EXPECT_TRUE(emptied.drink().ice->hasWaiting());
}

TEST(NoltSloshMotionTest, TicksStepByTheTimeBetweenFramesAndStopOnceStill)
{
    NoltSloshMotion motion;
    motion.configure(138, 265, 0.5, true);
    // The clock may start anywhere, as only the differences between frames count.
    double clock = 100;
    tickUntilStill(motion, clock);
    ASSERT_FALSE(motion.isTicking()) << "a drink at rest stops ticking";

    motion.setTarget(0.5);
    EXPECT_FALSE(motion.isTicking()) << "the same target starts nothing";
    QSignalSpy ticking(&motion, &NoltSloshMotion::tickingChanged);
    motion.setTarget(0.2);
    EXPECT_TRUE(motion.isTicking());
    motion.startTicking();
    EXPECT_EQ(ticking.count(), 1) << "starting again while ticking changes nothing";

    const double elapsed = motion.slosh().elapsed;
    // The first frame after a start has no earlier one to measure from. Without this rule, the
    // time spent at rest would count as one long step.
    motion.tick(clock);
    EXPECT_EQ(motion.slosh().level, 0.5) << "the first frame only notes the time";
    // 0.3 s have passed, but the liquid moves on by only 0.05 s, so a late frame cannot make it
    // jump.
    motion.tick(clock + 0.3);
    EXPECT_LT(motion.slosh().level, 0.5);
    EXPECT_NEAR(motion.slosh().elapsed - elapsed, 0.05, 1e-9) << "the liquid steps at most 0.05 s";
    const double level = motion.slosh().level;
    motion.tick(clock + 0.3);
    EXPECT_EQ(motion.slosh().level, level) << "a second view's frame at the same time is the same frame";

    // Catches up with the last time the motion saw. Otherwise the next frames would lie before it.
    clock += 0.3;
    const int frames = tickUntilStill(motion, clock);
    EXPECT_FALSE(motion.isTicking());
    EXPECT_GT(frames, 60);
    EXPECT_NEAR(motion.slosh().level, 0.2, 0.001);
}

TEST(NoltSloshMotionTest, TheLastViewerToLeaveStopsASharedMotion)
{
    NoltSloshMotion motion;
    motion.configure(138, 265, 0.5, true);
    motion.addViewer();
    motion.addViewer();
    // Sets the drink moving, so there is ticking for the last viewer to stop.
    motion.kick(1);
    motion.removeViewer();
    EXPECT_TRUE(motion.isTicking()) << "another view still shows it";
    motion.removeViewer();
    EXPECT_FALSE(motion.isTicking());
    motion.removeViewer();
    EXPECT_EQ(motion.viewers(), 0) << "never below 0";
}

TEST(NoltSloshMotionTest, KicksAndBoilsWakeTheDrink)
{
    NoltSloshMotion motion;
    motion.configure(138, 265, 0.5, true);
    double clock = 0;
    tickUntilStill(motion, clock);
    motion.kick(0.5);
    EXPECT_TRUE(motion.isTicking());
    tickUntilStill(motion, clock);
    motion.boil();
    EXPECT_TRUE(motion.isTicking());
    const int frames = tickUntilStill(motion, clock);
    // 2.52 * 60 is 151.2, so at least 152 frames must pass.
    EXPECT_GT(frames, 2.52 * 60) << "ticks through the boil and while froth remains";
    EXPECT_LT(motion.slosh().froth, 0.005);
}

TEST(NoltFlavorMotionsTest, EachFlavourHasOneSharedMotionWithItsPourPearlsAndIce)
{
    NoltSloshMotion& boba = NoltFlavorMotions::motion(NoltFlavor::boba);
    // Compares addresses: two requests for one flavour must give the same object, so every bottle
    // of that flavour shows the same liquid. The motions from makeMotion below are separate each
    // time.
    EXPECT_EQ(&boba, &NoltFlavorMotions::motion(NoltFlavor::boba));
    EXPECT_TRUE(boba.hasPearls());
    EXPECT_FALSE(boba.hasIce());
    EXPECT_EQ(boba.pour(), NoltPour::pearlsLast);
    NoltSloshMotion& thai = NoltFlavorMotions::motion(NoltFlavor::thaiTea);
    EXPECT_TRUE(thai.hasIce());
    EXPECT_FALSE(thai.hasPearls());
    EXPECT_EQ(thai.pour(), NoltPour::icedTea);
    const auto first = NoltFlavorMotions::makeMotion(NoltFlavor::classic);
    const auto second = NoltFlavorMotions::makeMotion(NoltFlavor::classic);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->pour(), NoltPour::plain);
    EXPECT_FALSE(first->hasPearls());
    EXPECT_FALSE(first->hasIce());
    // Only the first pair spells out its type, and the braced ones after it take the same.
    for (const auto& [flavor, pour] : {std::pair{NoltFlavor::strawberry, NoltPour::syrupSwirl}, {NoltFlavor::chocolate, NoltPour::plain},
             {NoltFlavor::banana, NoltPour::plain}, {NoltFlavor::matcha, NoltPour::latte}, {NoltFlavor::icedMatcha, NoltPour::iced}})
        EXPECT_EQ(NoltFlavorMotions::pourOf(flavor), pour);
}

} // namespace
} // namespace vosk
