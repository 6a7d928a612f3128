#include "Core/Workspace/WorkspaceAttachmentRoute.h"
#include "Core/Workspace/WorkspaceLayout.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::workspace_layout_tests {
namespace {

using WorkspaceLayout::SideColumn;

TEST(WorkspaceLayout, SideBySideNeedsRegularWidthAndRoomOf761OrAScreenNotMeasuredYet)
{
    struct Case {
        const char* what;
        bool isRegular;
        std::optional<double> chatSideRoom;
        double measured;
        bool expected;
    };
    const Case cases[] = {
        {"not measured yet", true, std::nullopt, 0, true},
        {"one point short", true, std::nullopt, 760, false},
        {"just wide enough", true, std::nullopt, 761, true},
        {"compact never", false, std::nullopt, 1400, false},
        {"compact not measured", false, std::nullopt, 0, false},
        {"the host's room of 0 wins over a narrow measure", true, 0.0, 600, true},
        {"the host's narrow room wins over a wide measure", true, 760.0, 1400, false},
        {"the host's wide room wins over a narrow measure", true, 900.0, 500, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkspaceLayout::isSideBySide(c.isRegular, c.chatSideRoom, c.measured), c.expected) << c.what;
}

TEST(WorkspaceLayout, TheFirstRequestedColumnInOrderShowsAndNoneShowsUnlessSideBySide)
{
    struct Case {
        const char* what;
        WorkspaceLayout::SideColumnRequests requests;
        SideColumn expected;
    };
    const Case cases[] = {
        {"everything asked, not side by side", {false, true, true, true, true}, SideColumn::none},
        {"the runtime before all", {true, true, true, true, true}, SideColumn::runtime},
        {"changes before the roadmap and a file", {true, false, true, true, true}, SideColumn::changes},
        {"the roadmap before a file", {true, false, false, true, true}, SideColumn::roadmap},
        {"a linked file alone", {true, false, false, false, true}, SideColumn::linked},
        {"nothing asked", {true, false, false, false, false}, SideColumn::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkspaceLayout::sideColumn(c.requests), c.expected) << c.what;
}

TEST(WorkspaceLayout, TheColumnWidthIsTheChosenOneBroughtInto340AndTheRoomLeftBesideTheChat)
{
    struct Case {
        const char* what;
        std::optional<double> threadColumnWidth;
        double runtimeColumnWidth;
        double screenWidth;
        double expected;
    };
    const Case cases[] = {
        {"too wide for the screen", std::nullopt, 1200, 1000, 579},
        {"below the least", std::nullopt, 200, 1400, 340},
        {"a just side-by-side screen", std::nullopt, 600, 761, 340},
        {"an unmeasured screen", std::nullopt, 600, 0, 340},
        {"the default fits", std::nullopt, 440, 1400, 440},
        {"this chat's width wins", 500.0, 900, 1400, 500},
        {"this chat's width is brought into range too", 100.0, 900, 1400, 340},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkspaceLayout::columnWidth(c.threadColumnWidth, c.runtimeColumnWidth, c.screenWidth), c.expected)
            << c.what;
}

TEST(WorkspaceLayout, TheDividerRangesFrom340ToTheRoomLeftButNeverBelow340)
{
    struct Case {
        double screenWidth;
        WorkspaceLayout::WidthRange expected;
    };
    const Case cases[] = {
        {761, {340, 340}},
        {0, {340, 340}},
        {1000, {340, 579}},
        {1600, {340, 1179}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkspaceLayout::dividerRange(c.screenWidth), c.expected) << c.screenWidth;
}

TEST(WorkspaceLayout, AColumnOnItsWayInNarrowsTheChatByItsShareAndStandsAtTheChatsEdgeBeyondTheDivider)
{
    struct Case {
        const char* what;
        double presented;
        WorkspaceLayout::ColumnPlacement expected;
    };
    // A 440-wide column with its divider takes 441 of a 1200-wide screen.
    const Case cases[] = {
        {"out of sight", 0, {1200, 1201}},
        {"a quarter of the way", 0.25, {1090, 1091}},
        {"half way, rounded", 0.5, {979, 980}},
        {"in place", 1, {759, 760}},
        {"a spring's swing past its end", 1.02, {759, 760}},
        {"a swing before its start", -0.1, {1200, 1201}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkspaceLayout::columnPlacement(1200, 440, c.presented), c.expected) << c.what;
    EXPECT_EQ(WorkspaceLayout::columnPlacement(300, 340, 1), (WorkspaceLayout::ColumnPlacement{0, -40}))
        << "a screen narrower than the column leaves the chat no room and the column its own width";
}

TEST(WorkspaceLayout, TheHostHearsTheColumnsRoomTheHintNamesTheColumnAndFullScreenIsTheRuntimes)
{
    struct Case {
        SideColumn column;
        double room;
        const char* hint;
        bool fullScreen;
    };
    const Case cases[] = {
        {SideColumn::none, 0, "Makes the browser or the simulator wider or narrower.", false},
        {SideColumn::runtime, 341, "Makes the browser or the simulator wider or narrower.", true},
        {SideColumn::changes, 341, "Makes the changes wider or narrower.", false},
        {SideColumn::roadmap, 341, "Makes the roadmap wider or narrower.", false},
        {SideColumn::linked, 341, "Makes the file wider or narrower.", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WorkspaceLayout::columnRoom(c.column), c.room) << int(c.column);
        EXPECT_EQ(WorkspaceLayout::dividerHint(c.column), QString::fromUtf8(c.hint)) << int(c.column);
        EXPECT_EQ(WorkspaceLayout::isRuntimeFullScreen(c.column, true), c.fullScreen) << int(c.column);
        EXPECT_FALSE(WorkspaceLayout::isRuntimeFullScreen(c.column, false)) << int(c.column);
    }
}

TEST(WorkspaceLayout, TheFullScreenSidebarButtonShowsOnlyWhileTheThreadsColumnIsHidden)
{
    struct Case {
        const char* what;
        SideColumn column;
        bool fullScreen;
        std::optional<bool> threadsColumnHidden;
        bool expected;
    };
    const Case cases[] = {
        {"hidden threads column", SideColumn::runtime, true, true, true},
        {"threads column showing", SideColumn::runtime, true, false, false},
        {"no threads column", SideColumn::runtime, true, std::nullopt, false},
        {"not full screen", SideColumn::runtime, false, true, false},
        {"no runtime in the column", SideColumn::changes, true, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkspaceLayout::showsFullScreenSidebarButton(c.column, c.fullScreen, c.threadsColumnHidden),
            c.expected)
            << c.what;
}

TEST(WorkspaceAttachmentRoute, EachToolReadsBackFromItsRawValueAndNoOtherTextIsATool)
{
    for (const WorkspaceAttachmentRoute route : {WorkspaceAttachmentRoute::sketch, WorkspaceAttachmentRoute::camera})
        EXPECT_EQ(workspaceAttachmentRouteFromRawValue(rawValue(route)), route);
    EXPECT_EQ(rawValue(WorkspaceAttachmentRoute::sketch), QStringLiteral("sketch"));
    EXPECT_EQ(rawValue(WorkspaceAttachmentRoute::camera), QStringLiteral("camera"));
    for (const char* text : {"Sketch", "", "photos", "camera "})
        EXPECT_EQ(workspaceAttachmentRouteFromRawValue(QString::fromUtf8(text)), std::nullopt) << text;
}

} // namespace
} // namespace vosk::workspace_layout_tests
