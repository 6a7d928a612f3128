/*
 * Follows the flavour picker through its phases, from closed over opening, open and closing back
 * to closed, with a clock that the tests move by hand. The picker reads the stored flavour when it
 * is built, fills bottles as they come to the front, and on a choice stores the flavour at once
 * but hands it to the tint only after closing. The bottles' motions are reached through static
 * calls, outside the picker, so the tests can see which are held empty.
 */
#include "Screens/NoltBottle/NoltFlavorMotions.h"
#include "Screens/NoltFlavorPicker/NoltFlavorPicker.h"
#include "Screens/NoltBottle/NoltSloshMotion.h"
#include "ScopedUserDefaults.h"
#include "Support/ManualAnimationClock.h"
#include "Views/Style/NoltTint.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>

namespace vosk {
namespace {

using namespace std::chrono_literals;

// Members are built in the order they are declared, so the scoped defaults are in place before the
// clock and the tint. A picker made in a test body refers to both and is destroyed before them.
class NoltFlavorPickerTest : public ::testing::Test {
protected:

    // The frame has to be noted first, as open() does nothing without it. The loop stops as soon
    // as the picker is open and gives up after 120 frames, about 1.9 seconds, so a picker that
    // never opens cannot hang the test.
    void openFully(NoltFlavorPicker& picker)
    {
        picker.noteHomeBottleFrame(QRectF(10, 10, 50, 96));
        picker.open();
        for (int frame = 0; frame < 120 && picker.phase() != NoltFlavorPicker::Phase::open; ++frame)
            clock.advance(16ms);
    }

    // Runs 3.2 seconds of clock time, enough for the closing to end in these tests.
    void settle()
    {
        for (int frame = 0; frame < 200; ++frame)
            clock.advance(16ms);
    }

    testsupport::ScopedUserDefaults defaults;
    testing::ManualAnimationClock clock;
    NoltTint tint{NoltFlavor::classic};
};

TEST_F(NoltFlavorPickerTest, FocusRoundsHalvesAwayFromZeroAndWrapsEveryEightFlavours)
{
    struct Case {
        double focus;
        NoltFlavor flavor;
    };
    // 7.5 rounds to 8 and wraps to 0, classic. -0.5 rounds to -1 and wraps to 7, thaiTea; rounding
    // it up to 0 would give classic instead.
    for (const Case c : {Case{0, NoltFlavor::classic}, Case{-1, NoltFlavor::thaiTea}, Case{8, NoltFlavor::classic},
             Case{7.5, NoltFlavor::classic}, Case{-0.5, NoltFlavor::thaiTea}, Case{3.49, NoltFlavor::banana},
             Case{-9, NoltFlavor::thaiTea}})
        EXPECT_EQ(NoltFlavorPicker::flavorAt(c.focus), c.flavor) << c.focus;
}

TEST_F(NoltFlavorPickerTest, OpensOnlyOnceTheHomeBottleIsKnownAndTurnsIntoPlace)
{
    // Saved before the picker is built, because its constructor reads the stored flavour.
    NoltFlavors::save(NoltFlavor::banana);
    NoltFlavorPicker picker(tint, clock.schedule());
    EXPECT_EQ(picker.flavor(), NoltFlavor::banana);
    picker.open();
    EXPECT_EQ(picker.phase(), NoltFlavorPicker::Phase::closed) << "no home bottle frame yet";

    picker.noteHomeBottleFrame(QRectF(10, 10, 50, 96));
    picker.open();
    EXPECT_EQ(picker.phase(), NoltFlavorPicker::Phase::opening);
    EXPECT_TRUE(picker.isPresented());
    // Banana is flavour 3, so the dish starts half a flavour short and turns the rest while
    // opening.
    EXPECT_EQ(picker.focus(), 2.5);
    EXPECT_EQ(picker.filled(), (std::set<NoltFlavor>{NoltFlavor::banana})) << "nothing else pours while opening";
    EXPECT_TRUE(NoltFlavorMotions::motion(NoltFlavor::boba).isHeldEmpty());
    EXPECT_FALSE(NoltFlavorMotions::motion(NoltFlavor::banana).isHeldEmpty());
    picker.noteHomeBottleFrame(QRectF(0, 0, 1, 1));
    EXPECT_EQ(picker.homeBottleFrame(), QRectF(10, 10, 50, 96)) << "frozen while presented";

    for (int frame = 0; frame < 120 && picker.phase() != NoltFlavorPicker::Phase::open; ++frame)
        clock.advance(16ms);
    EXPECT_EQ(picker.phase(), NoltFlavorPicker::Phase::open);
    EXPECT_EQ(picker.focus(), 3);
    EXPECT_EQ(picker.appear(), 1);
}

TEST_F(NoltFlavorPickerTest, TurnsTakeTheShorterWayAndPourOnlyTheirTarget)
{
    NoltFlavorPicker picker(tint, clock.schedule());
    openFully(picker);
    struct Case {
        double from;
        NoltFlavor to;
        double target;
    };
    // From 0, thaiTea at 7 is nearer as -1, and matcha at 5 as -3. Boba is four away on either
    // side, and the tie goes forward. From 9, classic is nearest as 8, not 0.
    for (const Case c : {Case{0, NoltFlavor::thaiTea, -1}, Case{0, NoltFlavor::boba, 4}, Case{0, NoltFlavor::matcha, -3},
             Case{9, NoltFlavor::classic, 8}}) {
        picker.setFocus(c.from);
        picker.turnTo(c.to);
        // The clock has not moved since turnTo, so focus() already gives the target while the turn
        // is still to be shown.
        EXPECT_EQ(picker.focus(), c.target) << c.from;
    }
    picker.setFocus(2.4);
    picker.step(1);
    EXPECT_EQ(picker.focus(), 3) << "a step lands on a whole flavour";
    EXPECT_TRUE(picker.filled().count(NoltFlavor::banana));
    EXPECT_FALSE(NoltFlavorMotions::motion(NoltFlavor::banana).isHeldEmpty()) << "poured as it came to the front";
}

TEST_F(NoltFlavorPickerTest, ChoosingStoresTheFlavourAndTheThemeFollowsOnceTheDishHasGone)
{
    NoltFlavorPicker picker(tint, clock.schedule());
    openFully(picker);
    QSignalSpy selected(&picker, &NoltFlavorPicker::themeSelected);
    picker.setFocus(3);
    picker.choose();
    EXPECT_EQ(picker.phase(), NoltFlavorPicker::Phase::closing);
    // The choice is stored and reported while the dish is still closing; the tint has to wait.
    EXPECT_EQ(defaults->string(NoltFlavors::storageKey), QStringLiteral("banana"));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(tint.flavor(), NoltFlavor::classic) << "not before the dish has gone";
    picker.choose();
    EXPECT_EQ(selected.count(), 1) << "a second choice while closing does nothing";

    settle();
    EXPECT_EQ(picker.phase(), NoltFlavorPicker::Phase::closed);
    EXPECT_FALSE(picker.isPresented());
    EXPECT_EQ(tint.flavor(), NoltFlavor::banana);
    EXPECT_TRUE(picker.filled().empty());
    // Once closed, the flavour in use keeps its drink and classic, the one before it, is emptied.
    EXPECT_TRUE(NoltFlavorMotions::motion(NoltFlavor::classic).isHeldEmpty());
    EXPECT_FALSE(NoltFlavorMotions::motion(NoltFlavor::banana).isHeldEmpty());

    // The same picker can be opened again after closing, and now stands at banana.
    openFully(picker);
    picker.choose();
    EXPECT_EQ(selected.count(), 1) << "choosing the flavour in use reports nothing";
    settle();
    EXPECT_EQ(picker.phase(), NoltFlavorPicker::Phase::closed);
}

TEST_F(NoltFlavorPickerTest, AClosingDishFinishesEvenWhenItsSpringIsCutShort)
{
    NoltFlavorPicker picker(tint, clock.schedule());
    openFully(picker);
    picker.setFocus(1);
    picker.choose();
    // Stopping the running springs must finish the closing by itself: the clock is not advanced
    // before the checks, so a picker that waited for a last frame would stay in its closing phase
    // and never set the tint.
    for (QAbstractAnimation* spring : picker.findChildren<QAbstractAnimation*>()) {
        if (spring->state() == QAbstractAnimation::Running)
            spring->stop();
    }
    EXPECT_EQ(picker.phase(), NoltFlavorPicker::Phase::closed);
    EXPECT_EQ(tint.flavor(), NoltFlavor::strawberry);
}

} // namespace
} // namespace vosk
