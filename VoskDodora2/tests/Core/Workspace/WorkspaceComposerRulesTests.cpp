#include "Core/Workspace/BrowserTabClearance.h"
#include "Core/Workspace/WorkspaceComposerHeight.h"

#include <gtest/gtest.h>

#include <string>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::workspace_composer_rules_tests {
namespace {

struct HeightCase {
    const char* name;
    double available;
    double accessories;
    bool hasAccessories;
    double maximum;
};

class ComposerHeight : public ::testing::TestWithParam<HeightCase> {};

TEST_P(ComposerHeight, LeavesItsReserveAndTheBarsAndNeverFallsUnderOne)
{
    const HeightCase& row = GetParam();
    EXPECT_DOUBLE_EQ(WorkspaceComposerHeight::maximum(row.available, row.accessories, row.hasAccessories), row.maximum);
}

INSTANTIATE_TEST_SUITE_P(Table, ComposerHeight,
                         ::testing::Values(HeightCase{"noBars", 600, 0, false, 536},
                                           HeightCase{"barsStand", 600, 120, true, 416},
                                           HeightCase{"measuredButNoneStand", 600, 120, false, 536},
                                           HeightCase{"barsFillTheArea", 150, 120, true, 1},
                                           HeightCase{"exactlyTheReserve", 64, 0, false, 1},
                                           HeightCase{"noHeightYet", 0, 0, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ClearanceCase {
    const char* name;
    BrowserTabClearance::Inputs inputs;
    double clearance;
};

class TabClearance : public ::testing::TestWithParam<ClearanceCase> {};

TEST_P(TabClearance, KeepsTheTabsHeightOnlyWhereTheTabShows)
{
    EXPECT_DOUBLE_EQ(BrowserTabClearance::of(GetParam().inputs), GetParam().clearance);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TabClearance,
    ::testing::Values(
        ClearanceCase{"nothing", {}, 0},
        ClearanceCase{"compactUnderTheBrowser", {.isBrowserOverlayPresented = true}, 20},
        ClearanceCase{"compactUnderTheSimulator", {.showSimulator = true}, 20},
        ClearanceCase{"fullScreenSimulatorFirst", {.isSimulatorFullScreenPresented = true, .isBrowserOverlayPresented = true, .isBrowserPulled = true}, 0},
        ClearanceCase{"closingBrowser", {.isBrowserClosing = true, .isBrowserOverlayPresented = true}, 0},
        ClearanceCase{"sideBySideBrowser", {.isSideBySide = true, .isBrowserOverlayPresented = true}, 0},
        ClearanceCase{"sideBySidePulled", {.isSideBySide = true, .isBrowserPulled = true}, 20},
        ClearanceCase{"compactDragging", {.isDismissDragging = true}, 20},
        ClearanceCase{"closingWhileDragging", {.isBrowserClosing = true, .isDismissDragging = true}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vosk::workspace_composer_rules_tests
