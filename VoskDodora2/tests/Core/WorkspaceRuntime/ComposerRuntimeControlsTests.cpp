/*
 * Checks which runtime controls the chat's composer shows and what they act on, worked out from a
 * Snapshot of the workspace. The helpers build four typical layouts: simulator or browser, over
 * the chat or in the side column. The tests flip single flags on copies of these and compare the
 * resulting Values or the answer of isBrowserComposerShowing. A simulator in front takes
 * precedence over a presented browser page throughout.
 */
#include "Core/WorkspaceRuntime/ComposerRuntimeControls.h"

#include <gtest/gtest.h>

namespace vosk::composer_runtime_controls_tests {
namespace {

using ComposerRuntimeControls::PageMenu;
using ComposerRuntimeControls::Snapshot;
using ComposerRuntimeControls::Values;

// With isSideBySide left off, the simulator covers the chat, so the composer has to carry its
// buttons.
Snapshot simulatorOverTheChat()
{
    Snapshot s;
    s.showSimulator = true;
    return s;
}

// Side by side and with the column shown, the simulator no longer covers the chat.
Snapshot simulatorInTheColumn()
{
    Snapshot s;
    s.showSimulator = true;
    s.isSideBySide = true;
    s.showsRuntimeColumn = true;
    return s;
}

// Needs all three flags: the overlay is presented, the chat has a page, and the composer has
// replaced the address bar. The tests below clear them one at a time.
Snapshot browserComposerOverTheChat()
{
    Snapshot s;
    s.isBrowserOverlayPresented = true;
    s.chatHasBrowserPage = true;
    s.isBrowserComposerRevealed = true;
    return s;
}

// isBrowserComposerRevealed stays off, and the page menu is still expected in this layout. In the
// column the page does not depend on the revealed composer.
Snapshot browserInTheColumn()
{
    Snapshot s;
    s.isBrowserOverlayPresented = true;
    s.chatHasBrowserPage = true;
    s.isSideBySide = true;
    s.showsRuntimeColumn = true;
    return s;
}

TEST(ComposerRuntimeControls, TheRuntimeButtonsShowOverTheChatAndActOnWhatIsInFront)
{
    struct Case {
        const char* name;
        Snapshot snapshot;
        Values values;
    };
    // The page still lies over the chat, but with the address bar in place of the composer no
    // control is expected and no page menu either.
    Snapshot addressBarShowing = browserComposerOverTheChat();
    addressBarShowing.isBrowserComposerRevealed = false;
    Snapshot simulatorOverPresentedBrowser = browserComposerOverTheChat();
    simulatorOverPresentedBrowser.showSimulator = true;
    // The first value is true just for the rows with something over the chat and its composer in
    // use. The side column rows lose it but gain or keep a page menu. No row sets an annotation or
    // capture flag; the next test covers those.
    const std::vector<Case> cases{
        {"a plain chat", Snapshot{}, {false, false, false, false, PageMenu::none}},
        {"the simulator over the chat", simulatorOverTheChat(), {true, false, false, false, PageMenu::none}},
        {"the simulator in the side column", simulatorInTheColumn(), {false, false, false, false, PageMenu::simulatorScreen}},
        {"the browser's composer over the chat", browserComposerOverTheChat(), {true, true, false, false, PageMenu::browserPage}},
        {"the browser's address bar over the chat", addressBarShowing, {false, false, false, false, PageMenu::none}},
        {"the browser in the side column", browserInTheColumn(), {false, true, false, false, PageMenu::browserPage}},
        {"the simulator in front of a presented page", simulatorOverPresentedBrowser, {true, false, false, false, PageMenu::none}},
    };
    for (const Case& row : cases)
        EXPECT_EQ(ComposerRuntimeControls::values(row.snapshot), row.values) << row.name;
}

TEST(ComposerRuntimeControls, AnnotationFollowsTheTargetAndACaptureDisablesTheButtons)
{
    Snapshot simulator = simulatorOverTheChat();
    // The flag of the target that is not in front is set first and must have no effect; the
    // matching flag is added afterwards.
    simulator.isBrowserAnnotationMode = true;
    EXPECT_FALSE(ComposerRuntimeControls::values(simulator).isAnnotationMode) << "the page's drawing is not the simulator's";
    simulator.isSimulatorAnnotationMode = true;
    // A running capture disables the controls without ending the annotation, so both values are
    // true together.
    simulator.isCaptureRunning = true;
    const Values drawing = ComposerRuntimeControls::values(simulator);
    EXPECT_TRUE(drawing.isAnnotationMode);
    EXPECT_TRUE(drawing.isControlDisabled);

    Snapshot browser = browserComposerOverTheChat();
    browser.isSimulatorAnnotationMode = true;
    EXPECT_FALSE(ComposerRuntimeControls::values(browser).isAnnotationMode);
    browser.isBrowserAnnotationMode = true;
    EXPECT_TRUE(ComposerRuntimeControls::values(browser).isAnnotationMode);
}

TEST(ComposerRuntimeControls, TheBrowsersComposerShowsOnlyInFrontOfTheChat)
{
    EXPECT_TRUE(ComposerRuntimeControls::isBrowserComposerShowing(browserComposerOverTheChat()));
    // The composer flag is still on here, so the side by side layout alone hides it.
    Snapshot sideBySide = browserComposerOverTheChat();
    sideBySide.isSideBySide = true;
    EXPECT_FALSE(ComposerRuntimeControls::isBrowserComposerShowing(sideBySide));
    Snapshot noPage = browserComposerOverTheChat();
    noPage.chatHasBrowserPage = false;
    EXPECT_FALSE(ComposerRuntimeControls::isBrowserComposerShowing(noPage));
    Snapshot simulatorInFront = browserComposerOverTheChat();
    simulatorInFront.showSimulator = true;
    EXPECT_FALSE(ComposerRuntimeControls::isBrowserComposerShowing(simulatorInFront));
}

} // namespace
} // namespace vosk::composer_runtime_controls_tests
