/*
 * Checks how WorkspaceToolbarItems::make turns one set of Inputs into ordered item lists for the
 * leading, trailing and bottom places, plus the showsTitle flag. Every case grows out of
 * projectChat(), and with() applies a small change to it, so a row shows just what differs from
 * that base. The tables are plain data walked by a loop, and expected lists include the fixed
 * spacers, so a missing spacer or a swapped pair fails too.
 */
#include "Core/Workspace/WorkspaceToolbarItems.h"

#include <gtest/gtest.h>

namespace vosk::workspace_toolbar_items_tests {
namespace {

using BranchChipChoice::Chip;
using WorkspaceToolbarItems::Inputs;
using WorkspaceToolbarItems::Item;
using WorkspaceToolbarItems::Toolbar;

// A project chat pushed on the thread list, in its own stack, with one
// typed repository, on the chat pane of a regular window.
Inputs projectChat()
{
    Inputs inputs;
    inputs.wrapsInNavigationStack = true;
    inputs.hasOnClose = true;
    inputs.isPushedOnList = true;
    inputs.hasProject = true;
    inputs.reachedCount = 1;
    inputs.candidateCount = 1;
    inputs.isRegularWidth = true;
    inputs.isWideLayout = true;
    return inputs;
}

// Builds a fresh projectChat() on each call and lets the change edit it, so no row can leak a
// setting into another. A new default in projectChat() reaches every row that doesn't override it.
template<typename Change>
Inputs with(Change change)
{
    Inputs inputs = projectChat();
    change(inputs);
    return inputs;
}

TEST(WorkspaceToolbarItems, PlacesEachControlWhereItsConditionHolds)
{
    // The expected trailing side whenever a run control is shown, with the button or the menu
    // between two spacers. Rows that reach no repository expect the browser item alone, without
    // any spacer.
    const auto runTrailing = [](Item run) { return std::vector<Item>{Item::browser, Item::fixedSpacer, run, Item::fixedSpacer}; };
    struct Case {
        const char* name;
        Inputs inputs;
        std::vector<Item> leading;
        std::vector<Item> trailing;
        std::vector<Item> bottom;
    };
    // The base has one candidate, which gives runButton; two give runMenu and none gives no run
    // control. The run control doesn't hang on hasProject: a lone chat with one reached repository
    // still expects it.
    const std::vector<Case> cases{
        {"project chat", projectChat(), {Item::back, Item::fixedSpacer, Item::projectDetails}, runTrailing(Item::runButton), {}},
        {"no way back without a close action", with([](Inputs& i) { i.hasOnClose = false; }),
         {Item::fixedSpacer, Item::projectDetails}, runTrailing(Item::runButton), {}},
        {"no way back outside its own stack", with([](Inputs& i) { i.wrapsInNavigationStack = false; }),
         {Item::fixedSpacer, Item::projectDetails}, runTrailing(Item::runButton), {}},
        {"inside an opened project, no spacer", with([](Inputs& i) { i.isPushedOnList = false; }),
         {Item::back, Item::projectDetails}, runTrailing(Item::runButton), {}},
        {"new chat: Close, spacer, details",
         with([](Inputs& i) {
             // Not being pushed on the list drops the spacer, as the row above shows, but the
             // Close button brings one back between itself and the details.
             i.isPushedOnList = false;
             i.hasOnCloseNewChat = true;
         }),
         {Item::back, Item::close, Item::fixedSpacer, Item::projectDetails}, runTrailing(Item::runButton), {}},
        {"hidden sidebar first",
         with([](Inputs& i) {
             // Both flags are needed for the button. With the toggle flag alone, as in the next
             // row, the sidebar counts as shown and the leading side is the base one.
             i.hasThreadsColumnToggle = true;
             i.isThreadsColumnHidden = true;
         }),
         {Item::back, Item::showSidebar, Item::fixedSpacer, Item::projectDetails}, runTrailing(Item::runButton), {}},
        {"shown sidebar: no button", with([](Inputs& i) { i.hasThreadsColumnToggle = true; }),
         {Item::back, Item::fixedSpacer, Item::projectDetails}, runTrailing(Item::runButton), {}},
        {"several candidates: a menu", with([](Inputs& i) { i.reachedCount = i.candidateCount = 2; }),
         {Item::back, Item::fixedSpacer, Item::projectDetails}, runTrailing(Item::runMenu), {}},
        {"nothing reached: the browser alone", with([](Inputs& i) { i.reachedCount = i.candidateCount = 0; }),
         {Item::back, Item::fixedSpacer, Item::projectDetails}, {Item::browser}, {}},
        {"lone chat: no details, no files bar",
         with([](Inputs& i) {
             // The files pane flag is set here, yet the bottom stays empty because there is no
             // project.
             i.hasProject = false;
             i.isFilesPane = true;
             i.reachedCount = i.candidateCount = 0;
         }),
         {Item::back}, {Item::browser}, {}},
        {"lone chat that reaches repositories", with([](Inputs& i) { i.hasProject = false; }), {Item::back},
         runTrailing(Item::runButton), {}},
        {"files of the folder alone",
         with([](Inputs& i) {
             // A chip comes with its own spacer after it. The next row leaves branchChip at its
             // default, and the bar then starts at addMenu.
             i.isFilesPane = true;
             i.branchChip = Chip::projectBranch;
         }),
         {Item::back, Item::fixedSpacer, Item::projectDetails}, runTrailing(Item::runButton),
         {Item::projectBranchChip, Item::fixedSpacer, Item::addMenu, Item::fixedSpacer}},
        {"files, head unread: still Add", with([](Inputs& i) { i.isFilesPane = true; }),
         {Item::back, Item::fixedSpacer, Item::projectDetails}, runTrailing(Item::runButton),
         {Item::addMenu, Item::fixedSpacer}},
        {"files of several repositories, compact",
         with([](Inputs& i) {
             // Compact width adds search after the last spacer; at regular width the bar ends with
             // that spacer.
             i.isFilesPane = true;
             i.branchChip = Chip::scopeBranch;
             i.isRegularWidth = false;
         }),
         {Item::back, Item::fixedSpacer, Item::projectDetails}, runTrailing(Item::runButton),
         {Item::scopeBranchChip, Item::fixedSpacer, Item::addMenu, Item::fixedSpacer, Item::search}},
        {"runtime over the chat: the way back and the runtime's controls",
         with([](Inputs& i) {
             // The runtime's controls win over the other flags: the files pane would otherwise
             // fill the bottom and the new chat would add Close. Details, spacers and the run
             // control disappear as well.
             i.showsRuntimeInToolbar = true;
             i.isFilesPane = true;
             i.hasOnCloseNewChat = true;
         }),
         {Item::back}, {Item::runtimeControls}, {}},
    };
    for (const Case& row : cases) {
        const Toolbar toolbar = WorkspaceToolbarItems::make(row.inputs);
        // Vector equality covers order and length. EXPECT lets the loop go on after a failure, and
        // the row name tells which case broke.
        EXPECT_EQ(toolbar.leading, row.leading) << row.name;
        EXPECT_EQ(toolbar.trailing, row.trailing) << row.name;
        EXPECT_EQ(toolbar.bottom, row.bottom) << row.name;
    }
}

// Walks all four combinations of the two flags. Neither a narrow layout nor an open runtime hides
// the title by itself.
TEST(WorkspaceToolbarItems, ANarrowWindowWithARuntimeOpenHasNoTitle)
{
    struct Case {
        bool isWideLayout;
        bool isRuntimeOpen;
        bool showsTitle;
    };
    for (const Case row : {Case{true, true, true}, Case{true, false, true}, Case{false, false, true},
                           Case{false, true, false}}) {
        // with() runs the lambda before it returns, so capturing the loop's row by reference is
        // enough.
        const Inputs inputs = with([&row](Inputs& i) {
            i.isWideLayout = row.isWideLayout;
            i.isRuntimeOpen = row.isRuntimeOpen;
        });
        // The two flags print as digits on failure: 01 means a narrow layout with an open runtime.
        EXPECT_EQ(WorkspaceToolbarItems::make(inputs).showsTitle, row.showsTitle)
            << row.isWideLayout << row.isRuntimeOpen;
    }
}

} // namespace
} // namespace vosk::workspace_toolbar_items_tests
