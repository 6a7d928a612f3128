/*
 * Checks the branch chip's visible text, its accessible name and its hints as plain functions of
 * their inputs, with no widget or repository behind them.
 */
#include "Screens/Repositories/BranchChipTexts.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using Head = duzudevi::GitStatus::Head;

TEST(BranchChipTexts, TheChipShowsTheBranchOrWhereTheHeadIsDetached)
{
    // An unborn head reads the same as a branch head, only a detached one gets a prefix, and
    // markup in a branch name comes back unchanged.
    const struct {
        Head head;
        const char* text;
    } cases[] = {
        {Head::branch(QStringLiteral("main")), "main"},
        {Head::unborn(QStringLiteral("main")), "main"},
        {Head::branch(QStringLiteral("feature/<b>x</b>")), "feature/<b>x</b>"},
        {Head::detached(QStringLiteral("a1b2c3d")), "detached at a1b2c3d"},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(BranchChipTexts::branchText(example.head), QString::fromUtf8(example.text));
        // The accessible name is the visible text behind a fixed word, so main gives "Branch
        // main".
        EXPECT_EQ(BranchChipTexts::chipAccessibleName(example.head), "Branch " + QString::fromUtf8(example.text));
    }
}

TEST(BranchChipTexts, HintsSayWhenTheyWaitForTheAgent)
{
    EXPECT_EQ(BranchChipTexts::chipHint(true), QStringLiteral("Available when the agent finishes"));
    EXPECT_EQ(BranchChipTexts::chipHint(false), QStringLiteral("Shows the branches"));
    EXPECT_EQ(BranchChipTexts::pickerHint(true), QStringLiteral("Available when the agent finishes"));
    EXPECT_EQ(BranchChipTexts::pickerHint(false), QStringLiteral("Choose a repository to view its branches and commits"));
}

} // namespace
} // namespace vosk
