/*
 * Checks how BrowserPullTabArguments::of derives the pull tab's arguments from the workspace
 * state. The first test changes one base set of Inputs to see when the tab is allowed, and the
 * second walks combinations of layer, keyboard and page state to check the covered, resting,
 * ending and edge values.
 */
#include "Core/WorkspaceRuntime/BrowserPullTabArguments.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vosk::browser_pull_tab_arguments_tests {
namespace {

using namespace BrowserPullTabArguments;

TEST(BrowserPullTabArguments, TheTabIsAllowedOnlyOverAMeasuredChatWhosePageIsNotEnding)
{
    // Pane and width class keep their defaults, which the rows below count as the chat pane at
    // compact width.
    Inputs base;
    base.hasProject = true;
    base.workspaceWidth = 400;
    struct Case {
        const char* name;
        std::function<void(Inputs&)> change;
        bool allowed;
    };
    // The files pane blocks the tab only when there is a project, and the artifacts pane only at
    // regular width. A width of 0 counts as not measured yet.
    const std::vector<Case> cases{
        {"chat pane", [](Inputs&) {}, true},
        {"files pane of a project", [](Inputs& in) { in.pane = WorkspacePane::files; }, false},
        {"artifacts pane, regular width", [](Inputs& in) { in.pane = WorkspacePane::artifacts; in.isRegularWidth = true; },
            false},
        {"artifacts pane, compact width", [](Inputs& in) { in.pane = WorkspacePane::artifacts; }, true},
        {"files pane without a project", [](Inputs& in) { in.pane = WorkspacePane::files; in.hasProject = false; },
            true},
        {"width not measured", [](Inputs& in) { in.workspaceWidth = 0; }, false},
        {"session ending", [](Inputs& in) { in.isEndingSession = true; }, false},
    };
    for (const Case& row : cases) {
        // Each row edits its own copy, leaving the base unchanged for the next.
        Inputs inputs = base;
        row.change(inputs);
        EXPECT_EQ(of(inputs).isAllowed, row.allowed) << row.name;
    }
}

TEST(BrowserPullTabArguments, CoverRestAndEndFollowTheLayerTheKeyboardAndTheKeepingTest)
{
    struct Case {
        bool presented;
        bool moving;
        bool keyboard;
        bool kept;
        bool covered;
        bool resting;
    };
    // Covered means presented and not moving, or the keyboard is visible; resting means neither
    // presented nor moving. Both can hold at once, as in the fifth row, where the keyboard covers
    // a resting tab.
    const std::vector<Case> cases{
        {true, false, false, false, true, false},
        {true, true, false, false, false, false},
        {true, true, true, false, true, false},
        {false, false, false, false, false, true},
        {false, false, true, true, true, true},
        {false, true, false, true, false, false},
    };
    for (const Case& row : cases) {
        Inputs inputs;
        inputs.workspaceWidth = 400;
        inputs.isPresented = row.presented;
        inputs.isMoving = row.moving;
        inputs.isKeyboardVisible = row.keyboard;
        inputs.isPageWorthKeeping = row.kept;
        const Arguments arguments = of(inputs);
        EXPECT_EQ(arguments.isCovered, row.covered) << row.presented << row.moving << row.keyboard;
        EXPECT_EQ(arguments.isResting, row.resting) << row.presented << row.moving;
        // Ending depends on the page alone: a page worth keeping can't be ended, whatever the
        // layer does.
        EXPECT_EQ(arguments.canEnd, !row.kept);
        EXPECT_EQ(arguments.edge, 16);
    }
}

} // namespace
} // namespace vosk::browser_pull_tab_arguments_tests
