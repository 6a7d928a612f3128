/*
 * Drives the flavor picker behind the home screen's bottle in the running app. The first test
 * opens the dish with a click, moves and chooses with keys, then follows the choice through the
 * stored default, the analytics, the shared tint, the window's palette and the bottle, and once
 * more after a relaunch. The second turns reduced motion on and off and checks that the bottle and
 * the shared frame ticker follow. Both wait for the prepared project's header before they look up
 * the home view.
 */
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ScreenTest.h"

#include "Screens/HomeGreeting/HomeGreetingBottle.h"
#include "Screens/NoltBottle/NoltSloshMotion.h"
#include "Screens/NoltBottle/VoskBottleNoltView.h"
#include "Screens/NoltFlavorPicker/DishScene.h"
#include "Screens/NoltFlavorPicker/HomeBottleButton.h"
#include "Screens/NoltFlavorPicker/NoltFlavorPicker.h"
#include "Screens/NoltFlavorPicker/NoltFlavorPickerOverlay.h"
#include "Screens/Sidebar/ProjectRowsNavigationView.h"
#include "Screens/Sidebar/SidebarContent.h"
#include "Views/Animation/FrameTicker.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/NoltTint.h"

#include "Settings/UserDefaults.h"

#include <QAccessible>

namespace vosk::screens {
namespace {

class FlavorPickerScreenTest : public ScreenTest<FlavorPickerScreenTest> {
public:
    static inline const QString projectName = QStringLiteral("Lemonade");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) { session.makeProjectFolder(projectName); }};
    }
};

// Reads the default itself rather than the picker's state, so the test sees what was really saved.
// A default that was never written gives an empty string.
QString storedFlavor()
{
    return duzudevi::UserDefaults::shared()->string(NoltFlavors::storageKey).value_or(QString());
}

} // namespace

TEST_F(FlavorPickerScreenTest, TheBottleOpensThePickerWhereKeysChooseBananaWhichStaysAfterARelaunch)
{
    ASSERT_TRUE(projectHeader(projectName));
    auto* home = find<ProjectRowsNavigationView>();
    ASSERT_TRUE(home);
    NoltFlavorPicker* picker = home->flavorPicker();
    HomeBottleButton* button = home->bottleButton();
    ASSERT_TRUE(waitUntil([&] { return button->isVisible(); })) << "no button over the home bottle";
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Nolt Flavor"));
    QAccessibleInterface* voice = QAccessible::queryAccessibleInterface(button);
    ASSERT_TRUE(voice);
    // The steps below count from Classic, so this also checks where they start.
    EXPECT_TRUE(voice->text(QAccessible::Value).startsWith(QStringLiteral("Classic")));
    // The bottle's frame is in global coordinates, so the button's corner is mapped there too
    // before the two are compared.
    const QRectF bottle = picker->homeBottleFrame();
    EXPECT_TRUE(QRectF(button->mapToGlobal(QPointF(0, 0)), QSizeF(button->size())).contains(bottle.center()));

    click(button);
    ASSERT_TRUE(waitUntil([&] { return picker->phase() == NoltFlavorPicker::Phase::open; })) << "the dish never opened";
    auto* overlay = find<NoltFlavorPickerOverlay>();
    ASSERT_TRUE(overlay && overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), home->rect()) << "the dish covers the home screen";
    // Three steps right lead from Classic to Banana. The title is awaited before Return, so that
    // Return does not take a flavor the dish is still passing.
    for (int step = 0; step < 3; ++step)
        press(overlay, Qt::Key_Right);
    ASSERT_TRUE(waitUntil([&] { return overlay->scene()->title() == QStringLiteral("Banana Nolt"); }));
    press(overlay, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !picker->isPresented() && !find<NoltFlavorPickerOverlay>(); }))
        << "the dish never went away";

    EXPECT_EQ(storedFlavor(), QStringLiteral("banana"));
    const auto selected = app().analytics().events(QStringLiteral("theme_selected"));
    // One event in all: the flavors passed on the way were not reported. The size is asserted
    // because front() needs an entry.
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().properties.value(QStringLiteral("theme")), QStringLiteral("banana"));
    EXPECT_EQ(selected.front().properties.value(QStringLiteral("previous_theme")), QStringLiteral("classic"));
    EXPECT_EQ(app().analytics().personProperties().value(QStringLiteral("theme")), QStringLiteral("banana"));
    EXPECT_EQ(NoltTint::shared().flavor(), NoltFlavor::banana);
    // Looked up for the scheme of the window's own palette, so the check holds in light and in
    // dark.
    const QColor accent = *NoltFlavors::accentColor(colorSchemeOf(home->palette()), NoltFlavor::banana);
    EXPECT_EQ(home->palette().color(QPalette::Highlight), accent) << "prominent controls take the banana accent";
    VoskBottleNoltView* homeBottle = home->content()->greetingBottle()->bottle();
    EXPECT_TRUE(homeBottle->isVisible()) << "the home bottle shows again";
    EXPECT_EQ(homeBottle->flavor(), NoltFlavor::banana);

    // The views found so far belong to the app that ends here, so home is looked up again below.
    app().relaunch();
    ASSERT_TRUE(app().failure().isEmpty()) << app().failure().toStdString();
    ASSERT_TRUE(projectHeader(projectName));
    home = find<ProjectRowsNavigationView>();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->flavorPicker()->flavor(), NoltFlavor::banana) << "the choice outlives the app";
    EXPECT_EQ(storedFlavor(), QStringLiteral("banana"));
}

TEST_F(FlavorPickerScreenTest, WithReducedMotionTheHomeBottleStandsStillAndTakesNoFrames)
{
    ASSERT_TRUE(projectHeader(projectName));
    auto* home = find<ProjectRowsNavigationView>();
    ASSERT_TRUE(home);
    VoskBottleNoltView* bottle = home->content()->greetingBottle()->bottle();
    // The setting is shared by the whole process. Only EXPECTs follow until it is turned off
    // again, so a failed check cannot leave it on.
    ReducedMotion::shared().setOn(true);
    // The kick gives the bottle a motion that it has to hold back.
    bottle->motion()->kick(1);
    EXPECT_FALSE(bottle->isShowingMotion());
    EXPECT_TRUE(waitUntil([] { return !FrameTicker::shared().isRunning(); })) << "a still bottle takes frames";
    EXPECT_GT(bottle->level(), 0) << "drawn at its level";
    ReducedMotion::shared().setOn(false);
    EXPECT_TRUE(bottle->isShowingMotion());
}

} // namespace vosk::screens
