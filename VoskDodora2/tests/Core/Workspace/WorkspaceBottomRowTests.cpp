#include "Core/Workspace/WorkspaceBottomRow.h"

#include <gtest/gtest.h>

#include <string>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::workspace_bottom_row_tests {
namespace {

struct RowCase {
    const char* name;
    WorkspaceBottomRows::Inputs inputs;
    bool browserInFront;
    WorkspaceBottomRow row;
};

class BottomRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(BottomRow, TheBrowserRowOnlyWhileTheCompactBrowserIsInFront)
{
    EXPECT_EQ(WorkspaceBottomRows::isBrowserInFront(GetParam().inputs), GetParam().browserInFront);
    EXPECT_EQ(WorkspaceBottomRows::choose(GetParam().inputs), GetParam().row);
}

constexpr auto composer = WorkspaceBottomRow::composer;

INSTANTIATE_TEST_SUITE_P(
    Table, BottomRow,
    ::testing::Values(
        RowCase{"plainChat", {}, false, composer},
        RowCase{"compactBrowser",
                {.isBrowserOverlayPresented = true, .hasBrowserSession = true, .hasBrowserBottomBar = true},
                true, WorkspaceBottomRow::browser},
        RowCase{"compactBrowserWithoutItsBar", {.isBrowserOverlayPresented = true, .hasBrowserSession = true}, true,
                composer},
        RowCase{"noSession", {.isBrowserOverlayPresented = true, .hasBrowserBottomBar = true}, false, composer},
        RowCase{"simulatorInFront",
                {.isBrowserOverlayPresented = true, .showSimulator = true, .hasBrowserSession = true, .hasBrowserBottomBar = true},
                false, composer},
        RowCase{"sideBySide",
                {.isSideBySide = true, .isBrowserOverlayPresented = true, .hasBrowserSession = true, .hasBrowserBottomBar = true},
                false, composer},
        RowCase{"notPresented", {.hasBrowserSession = true, .hasBrowserBottomBar = true}, false, composer}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vosk::workspace_bottom_row_tests
