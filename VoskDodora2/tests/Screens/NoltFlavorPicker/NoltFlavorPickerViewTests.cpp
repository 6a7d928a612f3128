/*
 * Drives the flavour picker with key presses, clicks and accessibility actions on a shown window,
 * while its animation takes time from a clock the tests advance by hand. One picker holds the
 * phase and the focus, and a host puts an overlay over the window while the picker is presented. A
 * test opens the picker, acts on the overlay, then lets the frames run out before it reads titles
 * or the chosen tint.
 */
#include "Core/Accounts/FreeSips.h"
#include "Screens/NoltFlavorPicker/DishScene.h"
#include "Screens/NoltFlavorPicker/HomeBottleButton.h"
#include "Screens/NoltFlavorPicker/NoltFlavorPicker.h"
#include "Screens/NoltFlavorPicker/NoltFlavorPickerHost.h"
#include "Screens/NoltFlavorPicker/NoltFlavorPickerOverlay.h"
#include "ScopedUserDefaults.h"
#include "Support/ManualAnimationClock.h"
#include "Views/Style/NoltTint.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace vosk {
namespace {

using namespace std::chrono_literals;

class NoltFlavorPickerViewTest : public ::testing::Test {
protected:
    NoltFlavorPickerViewTest()
    {
        window.resize(800, 600);
        window.show();
    }

    void openFully()
    {
        // The bottle's frame goes in as screen coordinates and before open(), so the picker has it
        // when the opening starts.
        picker.noteHomeBottleFrame(QRectF(window.mapToGlobal(QPoint(20, 30)), QSizeF(50, 96)));
        picker.open();
        // The cap of 120 frames, 120 × 16 ms = 1.92 s of clock time, turns an opening that never
        // ends into a failed assertion instead of an endless loop.
        for (int frame = 0; frame < 120 && picker.phase() != NoltFlavorPicker::Phase::open; ++frame)
            clock.advance(16ms);
        ASSERT_EQ(picker.phase(), NoltFlavorPicker::Phase::open);
    }

    void settle()
    {
        // Runs 200 × 16 ms = 3.2 s with no stop condition, since the picker may come to rest
        // either open or closed.
        for (int frame = 0; frame < 200; ++frame)
            clock.advance(16ms);
    }

    testsupport::ScopedUserDefaults defaults;
    // Declaration order matters from here: the picker is built from the tint and the clock, the
    // host from the picker, the sips and the window. Destruction runs in reverse, host first.
    testing::ManualAnimationClock clock;
    NoltTint tint{NoltFlavor::classic};
    FreeSips sips;
    QWidget window;
    NoltFlavorPicker picker{tint, clock.schedule()};
    NoltFlavorPickerHost host{picker, sips, &window};
};

TEST_F(NoltFlavorPickerViewTest, TheOverlayCoversTheScreenOnlyWhilePresented)
{
    EXPECT_FALSE(host.overlay());
    openFully();
    ASSERT_TRUE(host.overlay());
    EXPECT_EQ(host.overlay()->geometry(), window.rect());
    EXPECT_EQ(host.overlay()->scene()->title(), QStringLiteral("Classic"));
    QTest::keyClick(host.overlay(), Qt::Key_Right);
    EXPECT_EQ(picker.focus(), 1);
    // The focus moves at the key press, but the title is read only after the turn has run out.
    settle();
    EXPECT_EQ(host.overlay()->scene()->title(), QStringLiteral("Strawberry Nolt"));
    QAccessibleInterface* voice = QAccessible::queryAccessibleInterface(host.overlay());
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->text(QAccessible::Value), QStringLiteral("Strawberry Nolt"));
    voice->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(picker.focus(), 0) << "turning it down steps back";
    voice->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    settle();
    QTest::keyClick(host.overlay(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(picker.phase(), NoltFlavorPicker::Phase::closed);
    EXPECT_EQ(tint.flavor(), NoltFlavor::strawberry) << "escape chooses the front flavour";
    // Pending events run before the overlay is expected gone, as the closed phase alone may not
    // have removed it yet.
    QCoreApplication::processEvents();
    EXPECT_FALSE(host.overlay());
}

TEST_F(NoltFlavorPickerViewTest, AClickOnASideBottleTurnsToItAndElsewhereChooses)
{
    openFully();
    NoltFlavorPickerOverlay* overlay = host.overlay();
    const DishGeometry dish = overlay->scene()->geometry();
    // Bottle 1 is placed as seen with the current focus, so the click lands on it while it still
    // stands to the side.
    const QPointF side = dish.placement(1, picker.focus()).frame.center();
    QTest::mouseClick(overlay, Qt::LeftButton, {}, side.toPoint());
    EXPECT_EQ(picker.focus(), 1) << "turned to strawberry";
    EXPECT_NE(picker.phase(), NoltFlavorPicker::Phase::closing);
    settle();
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(picker.phase(), NoltFlavorPicker::Phase::closing) << "a click on empty space chooses";
    settle();
    EXPECT_EQ(tint.flavor(), NoltFlavor::strawberry);
}

TEST_F(NoltFlavorPickerViewTest, TheHomeBottleButtonOpensThePickerAndTellsTheAllowanceLeft)
{
    QWidget bottle(&window);
    bottle.setGeometry(100, 100, 50, 96);
    bottle.show();
    HomeBottleButton button(picker, sips, [&] { return QRectF(bottle.mapToGlobal(QPointF(0, 0)), QSizeF(bottle.size())); },
                            &window);
    // The button reaches past the 50 × 96 bottle at (100, 100) by 12 on the left and right and 10
    // above and below: 50 + 24 = 74 and 96 + 20 = 116.
    EXPECT_EQ(button.geometry(), QRect(88, 90, 74, 116));
    EXPECT_TRUE(button.isVisible());
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Nolt Flavor"));
    EXPECT_EQ(button.valueText(), QStringLiteral("Classic")) << "no allowance known";
    // An allowance of 0 out of 100 must read as 0%, not as the unknown allowance, which shows the
    // flavour alone.
    SipsBalance balance;
    balance.sips = 0;
    balance.dailySips = 100;
    sips.publish(balance);
    EXPECT_EQ(button.valueText(), QStringLiteral("Classic, 0% of the daily allowance left"));
    QAccessibleInterface* voice = QAccessible::queryAccessibleInterface(&button);
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->text(QAccessible::Name), QStringLiteral("Nolt Flavor"));
    EXPECT_EQ(voice->text(QAccessible::Value), button.valueText());

    button.click();
    EXPECT_TRUE(picker.isPresented());
    EXPECT_FALSE(button.isVisible()) << "it takes no clicks while the picker is presented";
}

} // namespace
} // namespace vosk
