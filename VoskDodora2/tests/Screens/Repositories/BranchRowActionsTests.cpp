/*
 * Checks the rules that turn a branch's upstream, its ahead and behind counts and the remote into
 * the actions, titles and details of a branch row. A second group of checks matches a row against
 * the activity in progress, which decides whether that row counts as running or as being switched
 * to. All of it is pure value logic fed from tables, so a new rule usually means a new table
 * entry.
 */
#include "Screens/Repositories/BranchRowActions.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using BranchRowAction = BranchRowActions::Action;

const std::optional<QString> origin = QStringLiteral("origin");

// The counts come in the order ahead, behind, so branch(tracked, 3, 1) has 3 commits to push and 1
// to pull. isCurrent is true even for the checks on other branches, so those expectations hold
// with the flag set.
LocalBranch branch(std::optional<QString> upstream, qint64 ahead, qint64 behind)
{
    return {.name = QStringLiteral("main"), .upstream = std::move(upstream), .ahead = ahead, .behind = behind, .isCurrent = true};
}

TEST(BranchRowActionsTest, CurrentAndOtherBranchesOfferTheirActions)
{
    const std::optional<QString> tracked = QStringLiteral("origin/main");
    // The remote is decided first: without one nothing is offered, even with an upstream and
    // counts of 3 and 2. With a remote, a missing upstream means publish. Otherwise behind gives
    // pull and ahead gives push, in that order, and a branch that is not current is never offered
    // a pull: 3 ahead and 1 behind leaves it only push.
    const struct {
        const char* name;
        LocalBranch branch;
        std::optional<QString> remote;
        std::vector<BranchRowAction> current;
        std::optional<BranchRowAction> other;
    } cases[] = {
        {"no remote", branch(std::nullopt, 3, 2), std::nullopt, {}, std::nullopt},
        {"no remote with upstream", branch(tracked, 3, 2), std::nullopt, {}, std::nullopt},
        {"no upstream", branch(std::nullopt, 0, 0), origin, {BranchRowAction::publish}, BranchRowAction::publish},
        {"even", branch(tracked, 0, 0), origin, {}, std::nullopt},
        {"behind and ahead", branch(tracked, 3, 1), origin, {BranchRowAction::pull, BranchRowAction::push}, BranchRowAction::push},
        {"behind only", branch(tracked, 0, 2), origin, {BranchRowAction::pull}, std::nullopt},
        {"ahead only", branch(tracked, 1, 0), origin, {BranchRowAction::push}, BranchRowAction::push},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BranchRowActions::currentBranchActions(c.branch, c.remote), c.current) << c.name;
        EXPECT_EQ(BranchRowActions::otherBranchAction(c.branch, c.remote), c.other) << c.name;
    }
}

TEST(BranchRowActionsTest, DetailsCountCommitsAndNameTheRemote)
{
    // Pull must count behind and push must count ahead, so the last entry, 1 ahead and 11 behind,
    // would read 11 if the two were mixed up. Only a count of 1 takes the singular; 0 reads "0
    // commits".
    const struct {
        BranchRowAction action;
        LocalBranch branch;
        std::optional<QString> remote;
        const char* detail;
    } cases[] = {
        {BranchRowAction::publish, branch(std::nullopt, 0, 0), origin, "Not on origin yet"},
        {BranchRowAction::publish, branch(std::nullopt, 0, 0), std::nullopt, "Not on the remote yet"},
        {BranchRowAction::pull, branch(QStringLiteral("origin/main"), 3, 1), origin, "1 commit to pull"},
        {BranchRowAction::push, branch(QStringLiteral("origin/main"), 3, 1), origin, "3 commits to push"},
        {BranchRowAction::pull, branch(QStringLiteral("origin/main"), 1, 0), origin, "0 commits to pull"},
        {BranchRowAction::push, branch(QStringLiteral("origin/main"), 1, 11), origin, "1 commit to push"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BranchRowActions::detail(c.action, c.branch, c.remote), QLatin1String(c.detail)) << c.detail;
    EXPECT_EQ(BranchRowActions::title(BranchRowAction::publish), QStringLiteral("Publish"));
    EXPECT_EQ(BranchRowActions::title(BranchRowAction::pull), QStringLiteral("Pull"));
    EXPECT_EQ(BranchRowActions::title(BranchRowAction::push), QStringLiteral("Push"));
}

TEST(BranchRowActionsTest, AnActionRunsForItsOwnBranchAndAPullForAny)
{
    const QString main = QStringLiteral("main");
    // Publish and push match on both the kind of activity and the exact branch name, so "Main"
    // does not match "main". A pull carries no branch name and matches on its kind alone.
    const struct {
        BranchRowAction action;
        std::optional<BranchActivity> activity;
        bool running;
    } cases[] = {
        {BranchRowAction::publish, BranchActivity::publishing(main), true},
        {BranchRowAction::publish, BranchActivity::publishing(QStringLiteral("Main")), false},
        {BranchRowAction::publish, BranchActivity::pushing(main), false},
        {BranchRowAction::push, BranchActivity::pushing(main), true},
        {BranchRowAction::push, BranchActivity::pushing(QStringLiteral("other")), false},
        {BranchRowAction::pull, BranchActivity::pulling(), true},
        {BranchRowAction::pull, BranchActivity::fetching(), false},
        {BranchRowAction::push, BranchActivity::creating(), false},
        {BranchRowAction::pull, std::nullopt, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BranchRowActions::isRunning(c.action, main, c.activity), c.running) << int(c.action);
}

TEST(BranchRowActionsTest, ARemoteRowFollowsTheSwitchToItsLocalName)
{
    EXPECT_TRUE(BranchRowActions::isSwitchingTo(QStringLiteral("feature/login"), BranchActivity::switching(QStringLiteral("feature/login"))));
    // The whole name has to match; a shared prefix such as "feature" is not enough.
    EXPECT_FALSE(BranchRowActions::isSwitchingTo(QStringLiteral("feature/login"), BranchActivity::switching(QStringLiteral("feature"))));
    EXPECT_FALSE(BranchRowActions::isSwitchingTo(QStringLiteral("feature/login"), BranchActivity::pulling()));
    EXPECT_FALSE(BranchRowActions::isSwitchingTo(QStringLiteral("feature/login"), std::nullopt));
    EXPECT_EQ(BranchRowActions::remoteSectionHeader(origin), QStringLiteral("On origin"));
    EXPECT_EQ(BranchRowActions::remoteSectionHeader(std::nullopt), QStringLiteral("On the remote"));
}

} // namespace
} // namespace vosk::testing
