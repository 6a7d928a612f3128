/*
 * Checks the rules behind the commit sheet as plain functions of their input, with no git and no
 * widgets: the totals, the selected repository, whether a commit may start, and the texts shown.
 * Throughout, a missing list means that nothing is loaded yet, while an empty list means that the
 * load found no changes.
 */
#include "Screens/Repositories/CommitSheetRules.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using namespace CommitSheetRules;

RepositoryDiffSection repository(QString url, qint64 files, qint64 insertions, qint64 deletions)
{
    return RepositoryDiffSection{std::move(url), {files, insertions, deletions}, true, {}};
}

TEST(CommitSheetRulesTest, TotalsSumEveryRepositoryAndAreAbsentUntilLoaded)
{
    // Not loaded gives no totals at all; loaded but empty gives zeros.
    EXPECT_EQ(totals(std::nullopt), std::nullopt);
    EXPECT_EQ(totals(std::vector<RepositoryDiffSection>{}), (duzudevi::GitChangeSummary{0, 0, 0}));
    EXPECT_EQ(totals(std::vector{repository("/p/a", 1, 2, 3), repository("/p/b", 4, 5, 6)}),
              (duzudevi::GitChangeSummary{5, 7, 9}));
}

TEST(CommitSheetRulesTest, TheSelectionFallsBackToTheFirstRepository)
{
    const Repositories two = std::vector{repository("/p/a", 1, 0, 0), repository("/p/b", 1, 0, 0)};
    EXPECT_EQ(selectedRepository(std::nullopt, QStringLiteral("/p/a")), nullptr);
    EXPECT_EQ(selectedRepository(std::vector<RepositoryDiffSection>{}, std::nullopt), nullptr);
    EXPECT_EQ(selectedRepository(two, QStringLiteral("/p/b"))->url, QStringLiteral("/p/b"));
    // A selection that has left the list falls back to the first entry, as no selection does.
    EXPECT_EQ(selectedRepository(two, QStringLiteral("/p/gone"))->url, QStringLiteral("/p/a"));
    EXPECT_EQ(selectedRepository(two, std::nullopt)->url, QStringLiteral("/p/a"));

    // Unlike selectedRepository, this takes a loaded list and returns the url to keep, or nothing
    // when the list is empty.
    EXPECT_EQ(selectionAfterLoad(*two, QStringLiteral("/p/b")), QStringLiteral("/p/b"));
    EXPECT_EQ(selectionAfterLoad({repository("/p/a", 1, 0, 0)}, QStringLiteral("/p/b")), QStringLiteral("/p/a"));
    EXPECT_EQ(selectionAfterLoad({}, QStringLiteral("/p/b")), std::nullopt);
}

TEST(CommitSheetRulesTest, CommitNeedsAMessageARepositoryAndNothingInTheWay)
{
    // The flags after the message are, in order: has a repository, committing, loading, locked,
    // has a load error. Each refused case below changes one value of this one, so a failure points
    // at a single condition.
    const CommitConditions ready{QStringLiteral("Fix"), true, false, false, false, false};
    const struct {
        const char* name;
        CommitConditions conditions;
        bool canCommit;
    } cases[] = {
        {"ready", ready, true},
        {"a message of spaces and new lines", {QStringLiteral("  \n\t \n"), true, false, false, false, false}, false},
        {"no repository", {QStringLiteral("Fix"), false, false, false, false, false}, false},
        {"committing", {QStringLiteral("Fix"), true, true, false, false, false}, false},
        {"loading", {QStringLiteral("Fix"), true, false, true, false, false}, false},
        {"locked", {QStringLiteral("Fix"), true, false, false, true, false}, false},
        {"a load error", {QStringLiteral("Fix"), true, false, false, false, true}, false},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(canCommit(testCase.conditions), testCase.canCommit) << testCase.name;
}

TEST(CommitSheetRulesTest, Texts)
{
    // Only a count of 1 takes the singular, so zero reads "0 files". The sign before deletions is
    // U+2212, not a hyphen.
    EXPECT_EQ(summaryLine({1, 3, 0}), QStringLiteral("(1 file \u00B7 +3 \u22120)"));
    EXPECT_EQ(summaryLine({2, 5, 7}), QStringLiteral("(2 files \u00B7 +5 \u22127)"));
    EXPECT_EQ(summaryLine({0, 0, 0}), QStringLiteral("(0 files \u00B7 +0 \u22120)"));
    // Trimmed at both ends, then closed with exactly one new line.
    EXPECT_EQ(committedMessage(QStringLiteral(" \n Fix the tests \n\n")), QStringLiteral("Fix the tests\n"));
    EXPECT_EQ(commitFailureText(QStringLiteral("/home/ada/Shop/api"), QStringLiteral("The index is locked.")),
              QStringLiteral("api: The index is locked."));
    EXPECT_EQ(loadFailureText(QStringLiteral("Not a repository.")),
              QStringLiteral("Couldn\u2019t read the changes. Not a repository."));
    // The slash at the end must not leave the name empty.
    EXPECT_EQ(commitTargetLabel(QStringLiteral("/home/ada/Shop/web/")), QStringLiteral("Commit to web"));
}

} // namespace
} // namespace vosk
