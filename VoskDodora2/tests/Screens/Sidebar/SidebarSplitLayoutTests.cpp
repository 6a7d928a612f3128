/*
 * Checks the sidebar's width and tab bar rules as plain functions, without a window: each takes
 * numbers or a snapshot and returns a value. The cases are tables whose rows carry or build a
 * text, so a failure names its row.
 */
#include "Screens/Sidebar/SidebarSplitLayout.h"
#include "Screens/Sidebar/SidebarTabBarRules.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

// The upper limit is what the row leaves after the chat's 420 and any runtime room, held between
// 320 and 560: 900 − 420 = 480, and 1,200 − 300 − 420 = 480. For 700 the rest is 280, so the
// minimum wins and the range shrinks to 320 alone. A row of 0 counts as not measured and keeps the
// full range.
TEST(SidebarSplitLayoutTest, TheColumnKeepsBetween320And560AndLeavesTheChatItsRoom)
{
    struct Case {
        double stored;
        double splitWidth;
        double runtimeRoom;
        double lower;
        double upper;
        double width;
        const char* what;
    };
    const Case cases[] = {
        {380, 0, 0, 320, 560, 380, "not measured yet: the default as stored"},
        {1000, 0, 0, 320, 560, 560, "not measured yet: held to 560"},
        {380, 1000, 0, 320, 560, 380, "a 1,000-point row"},
        {1000, 1000, 0, 320, 560, 560, "a wide stored width"},
        {500, 900, 0, 320, 480, 480, "a 900-point row"},
        {500, 700, 0, 320, 320, 320, "a 700-point row keeps the minimum"},
        {200, 1000, 0, 320, 560, 320, "a narrow stored width"},
        {560, 1200, 0, 320, 560, 560, "no runtime column"},
        {560, 1200, 300, 320, 480, 480, "300 points of runtime room narrow it"},
        {400, 500, 0, 320, 320, 320, "a row narrower than both"},
    };
    for (const Case& c : cases) {
        const ColumnWidthRange range = SidebarSplitLayout::sidebarWidthRange(c.splitWidth, c.runtimeRoom);
        EXPECT_EQ(range, (ColumnWidthRange{c.lower, c.upper})) << c.what;
        // The stored width is held to the range just checked: 500 becomes 480 in a 900-point row,
        // and 200 becomes 320.
        EXPECT_EQ(SidebarSplitLayout::columnWidth(c.stored, c.splitWidth, c.runtimeRoom), c.width) << c.what;
    }
}

// An unmeasured row gives no value at all, where plain subtraction would give 0 − 321. The second
// argument chooses between the whole row and the row less the narrowest column.
TEST(SidebarSplitLayoutTest, TheChatsSideRoomCountsTheNarrowestColumnOrTheWholeRow)
{
    EXPECT_EQ(SidebarSplitLayout::chatSideRoomValue(0, false), std::nullopt);
    EXPECT_EQ(SidebarSplitLayout::chatSideRoomValue(0, true), std::nullopt);
    EXPECT_EQ(SidebarSplitLayout::chatSideRoomValue(1200, true), 1200);
    EXPECT_EQ(SidebarSplitLayout::chatSideRoomValue(1200, false), 879) << "1,200 − 321, whatever the column's width";
}

TEST(SidebarTabBarRulesTest, WideWindowsFloatTheirBarAndNarrowOnesShowThePlainBarOverTheList)
{
    using SidebarTabBarRules::Snapshot;
    struct Case {
        Snapshot snapshot;
        bool showsTabBar;
        bool floating;
        bool plain;
        int bottomRoom;
    };
    // The snapshot's values are the tab, wide, selecting, and the list showing with no chat
    // pushed. Selecting hides the bar only on the threads tab; a pushed chat hides it only in a
    // narrow window. Room of 58 is kept for the floating bar alone.
    const Case cases[] = {
        {{HomeTab::threads, true, false, true}, true, true, false, 58},
        {{HomeTab::threads, true, false, false}, true, true, false, 58},
        {{HomeTab::threads, true, true, true}, false, false, false, 0},
        {{HomeTab::integrations, true, true, true}, true, true, false, 58},
        {{HomeTab::threads, false, false, true}, true, false, true, 0},
        {{HomeTab::threads, false, false, false}, false, false, false, 0},
        {{HomeTab::threads, false, true, true}, false, false, false, 0},
        {{HomeTab::integrations, false, true, false}, true, false, true, 0},
    };
    for (const Case& c : cases) {
        const auto& s = c.snapshot;
        // The rows have no names, so the failure text is put together from the snapshot.
        const std::string what = std::string("tab ") + (s.selectedTab == HomeTab::threads ? "threads" : "integrations")
            + (s.isRegularWidth ? " wide" : " narrow") + (s.isSelecting ? " selecting" : "")
            + (s.isThreadsPathEmpty ? " list" : " chat pushed");
        EXPECT_EQ(SidebarTabBarRules::showsTabBar(s), c.showsTabBar) << what;
        EXPECT_EQ(SidebarTabBarRules::showsFloatingBar(s), c.floating) << what;
        EXPECT_EQ(SidebarTabBarRules::showsPlainBar(s), c.plain) << what;
        EXPECT_EQ(SidebarTabBarRules::bottomRoom(s), c.bottomRoom) << what;
    }
}

} // namespace
} // namespace vosk
