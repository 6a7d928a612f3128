/*
 * Checks two answers BrowserComposer derives from a RuntimeFront: which page menu the composer
 * offers, and which buttons and paddings the bottom bar gets. The menu is tested through a
 * parameterized table, while the bar is tested by calling bottomBar on two fixed fronts and
 * varying its two flags.
 */
#include "Core/WorkspaceRuntime/BrowserComposer.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::browser_composer_tests {
namespace {

using BrowserComposer::PageMenu;

struct MenuCase {
    const char* name;
    RuntimeFront front;
    PageMenu menu;
};

class PageMenus : public ::testing::TestWithParam<MenuCase> {};

TEST_P(PageMenus, TheSectionFollowsWhatTheComposerTargets)
{
    EXPECT_EQ(BrowserComposer::pageMenu(GetParam().front), GetParam().menu);
}

// A browser page over the chat needs the composer revealed to get its menu, while a page beside
// the chat gets it without that flag. The column alone is not enough: without a session the answer
// is none. A simulator likewise counts only beside the chat.
INSTANTIATE_TEST_SUITE_P(Table, PageMenus,
    ::testing::Values(MenuCase{"plainChat", {}, PageMenu::none},
        MenuCase{"compactBrowserComposer",
            {.isBrowserOverlayPresented = true, .hasBrowserSession = true, .isBrowserComposerRevealed = true},
            PageMenu::browserPage},
        MenuCase{"compactBrowserAddressBar", {.isBrowserOverlayPresented = true, .hasBrowserSession = true},
            PageMenu::none},
        MenuCase{"pageBeside",
            {.isBrowserOverlayPresented = true, .hasBrowserSession = true, .isSideBySide = true,
                .showsRuntimeColumn = true},
            PageMenu::browserPage},
        MenuCase{"columnWithoutSession", {.isSideBySide = true, .showsRuntimeColumn = true}, PageMenu::none},
        MenuCase{"simulatorBeside", {.showSimulator = true, .isSideBySide = true, .showsRuntimeColumn = true},
            PageMenu::simulatorScreen},
        MenuCase{"simulatorOverChat", {.showSimulator = true, .hasBrowserSession = true}, PageMenu::none}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

// The second argument of bottomBar stands for the keyboard and the third for the drawing. Either
// one hides the address bar button.
TEST(BrowserComposerBottomBar, TheButtonsStepAsideForTheKeyboardAndTheDrawing)
{
    const RuntimeFront composer{.isBrowserOverlayPresented = true, .hasBrowserSession = true,
        .isBrowserComposerRevealed = true};
    const RuntimeFront address{.isBrowserOverlayPresented = true, .hasBrowserSession = true};

    const BrowserComposer::BottomBar composing = BrowserComposer::bottomBar(composer, false, false);
    EXPECT_TRUE(composing.showsAddressBarButton);
    EXPECT_EQ(composing.composerLeadingPadding, 8);
    // The padding goes with the button: 8 beside a visible button, 16 once it is gone.
    const BrowserComposer::BottomBar drawing = BrowserComposer::bottomBar(composer, false, true);
    EXPECT_FALSE(drawing.showsAddressBarButton);
    EXPECT_EQ(drawing.composerLeadingPadding, 16);
    EXPECT_FALSE(BrowserComposer::bottomBar(composer, true, false).showsAddressBarButton);

    // The address bar mirrors this on its trailing side, where typing hides the chat button and
    // widens the padding from 8 to 16.
    const BrowserComposer::BottomBar typingAddress = BrowserComposer::bottomBar(address, true, false);
    EXPECT_FALSE(typingAddress.showsChatButton);
    EXPECT_EQ(typingAddress.addressTrailingPadding, 16);
    const BrowserComposer::BottomBar restingAddress = BrowserComposer::bottomBar(address, false, false);
    EXPECT_TRUE(restingAddress.showsChatButton);
    EXPECT_EQ(restingAddress.addressTrailingPadding, 8);
}

} // namespace
} // namespace vosk::browser_composer_tests
