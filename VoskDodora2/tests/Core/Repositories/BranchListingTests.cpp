/*
 * Pins down the value logic behind the branch list: the order and filtering of branches, the
 * choice of remote, the conflict note, the action names and the start point of a new branch. The
 * functions are called with plain values and need no repository or event loop, so most tests are
 * tables of input and expected result run through one loop.
 */
#include "Core/Repositories/BranchActivity.h"
#include "Core/Repositories/BranchListing.h"
#include "Core/Repositories/ProjectBranchState.h"
#include "Core/Repositories/PullConflictNote.h"

#include <gtest/gtest.h>

using namespace vosk;
using duzudevi::GitBranch;
using Head = ProjectBranchState::Head;

namespace {

// The tracking fields stay at their defaults, which the first test expects to come out as no
// upstream, 0 ahead and 0 behind.
GitBranch localGitBranch(const QString& name, bool isHead = false)
{
    GitBranch branch;
    branch.name = name;
    branch.isHead = isHead;
    return branch;
}

GitBranch remoteGitBranch(const QString& name)
{
    GitBranch branch;
    branch.name = name;
    branch.isRemote = true;
    return branch;
}

QStringList listedBranchNames(const std::vector<LocalBranch>& branches)
{
    QStringList names;
    for (const LocalBranch& branch : branches)
        names.append(branch.name);
    return names;
}

} // namespace

TEST(BranchListing, LocalBranchesComeInNaturalOrderWithTheirDistances)
{
    GitBranch tracked = localGitBranch("Main", true);
    tracked.upstream = "origin/Main";
    tracked.ahead = 2;
    tracked.behind = 3;
    const BranchListing listing =
        BranchListing::from({localGitBranch("feature-10"), tracked, localGitBranch("feature-9"), remoteGitBranch("origin/Main")}, {});

    // Numbers compare by value and case is ignored: feature-9 comes before feature-10, and Main
    // comes last, though a comparison by character code would put it first. The remote branch does
    // not appear in this list.
    EXPECT_EQ(listedBranchNames(listing.branches), (QStringList{"feature-9", "feature-10", "Main"}));
    EXPECT_EQ(listing.branches[2], (LocalBranch{"Main", QString("origin/Main"), 2, 3, true}));
    EXPECT_EQ(listing.branches[0], (LocalBranch{"feature-9", std::nullopt, 0, 0, false}));
}

// A remote branch is left out when its short name is HEAD or when a local branch has that short
// name. In the first case origin/HEAD goes for the one reason and origin/main for the other, while
// origin/feature stays. The local branch need not be the current one, as fix/a shows.
TEST(BranchListing, RemoteBranchesLeaveOutHeadsAndThoseCheckedOutAlready)
{
    const struct {
        std::vector<GitBranch> branches;
        QStringList remoteBranches;
    } cases[] = {
        {{localGitBranch("main", true), remoteGitBranch("origin/HEAD"), remoteGitBranch("origin/main"),
          remoteGitBranch("origin/feature")},
         {"origin/feature"}},
        // The short name is what follows the first "/", so a local fix/a hides origin/fix/a.
        {{localGitBranch("fix/a"), remoteGitBranch("origin/fix/a"), remoteGitBranch("upstream/fix/b")}, {"upstream/fix/b"}},
        // Ordered by the whole name, remote first, numbers by value.
        {{remoteGitBranch("upstream/b"), remoteGitBranch("origin/v10"), remoteGitBranch("origin/v9")},
         {"origin/v9", "origin/v10", "upstream/b"}},
        {{localGitBranch("main")}, {}},
    };
    for (const auto& [branches, remoteBranches] : cases)
        EXPECT_EQ(BranchListing::from(branches, {}).remoteBranches, remoteBranches) << qPrintable(remoteBranches.join(", "));
}

// The name origin wins wherever it stands in the list. Without it the first name given is taken,
// and an empty list gives no remote at all, not an empty name.
TEST(BranchListing, TheRemoteIsOriginWhenThereIsOneElseTheFirst)
{
    const struct {
        QStringList remoteNames;
        std::optional<QString> remote;
    } cases[] = {
        {{"upstream", "origin"}, "origin"},
        {{"upstream"}, "upstream"},
        {{"fork", "upstream"}, "fork"},
        {{"Origin", "zeta"}, "Origin"},
        {{}, std::nullopt},
    };
    for (const auto& [remoteNames, remote] : cases)
        EXPECT_EQ(BranchListing::from({}, remoteNames).remote, remote) << qPrintable(remoteNames.join(", "));
}

// Cutting at the first slash keeps fix/a whole in origin/fix/a. A name without a slash is its own
// short name, and origin/ leaves an empty one.
TEST(BranchListing, ShortNamesFollowTheFirstSlash)
{
    const struct {
        QString name;
        QString shortName;
    } cases[] = {{"origin/fix/a", "fix/a"}, {"origin/main", "main"}, {"main", "main"}, {"origin/", ""}};
    for (const auto& [name, shortName] : cases)
        EXPECT_EQ(BranchListing::shortName(name), shortName) << qPrintable(name);
}

// The count covers all paths while at most five are named: seven paths give "7 files", then a to e
// and a mark for the rest. Exactly five give no mark, and a single path takes the singular "file".
TEST(PullConflictNote, NamesTheCountAndTheFirstFivePaths)
{
    const QString closing = ". The merge is still in progress; ask the agent to resolve it or abort it.";
    const struct {
        QStringList paths;
        QString note;
    } cases[] = {
        {{"notes.txt"}, "The pull stopped on conflicts in 1 file: notes.txt" + closing},
        {{"a", "b"}, "The pull stopped on conflicts in 2 files: a, b" + closing},
        {{"a", "b", "c", "d", "e"}, "The pull stopped on conflicts in 5 files: a, b, c, d, e" + closing},
        {{"a", "b", "c", "d", "e", "f", "g"},
         QString::fromUtf8("The pull stopped on conflicts in 7 files: a, b, c, d, e, \xE2\x80\xA6") + closing},
    };
    for (const auto& [paths, note] : cases)
        EXPECT_EQ(pullConflictNote(paths), note) << qPrintable(paths.join(", "));
}

TEST(BranchActivity, EachActivityHasItsActionName)
{
    const struct {
        BranchActivity activity;
        QString actionName;
    } cases[] = {
        {BranchActivity::publishing("main"), "publish"},  {BranchActivity::pushing("main"), "push"},
        {BranchActivity::switching("main"), "switch_branch"}, {BranchActivity::fetching(), "fetch"},
        {BranchActivity::pulling(), "pull"},               {BranchActivity::creating(), "create_branch"},
    };
    for (const auto& [activity, actionName] : cases)
        EXPECT_EQ(activity.actionName(), actionName);
}

// A nullopt result stands for the current head. Blank text counts as no start point, so two spaces
// give nullopt, and main gives it only while main is the checked-out branch. Other names come back
// as written: origin/main is a different name from main, and HEAD gets no special treatment.
TEST(BranchStartPoint, NoneEmptyOrTheCurrentBranchMeansTheCurrentHead)
{
    const struct {
        std::optional<QString> startPoint;
        std::optional<Head> head;
        std::optional<QString> resolved;
    } cases[] = {
        {std::nullopt, Head::branch("main"), std::nullopt},
        {"", Head::branch("main"), std::nullopt},
        {"  ", Head::branch("main"), std::nullopt},
        {"main", Head::branch("main"), std::nullopt},
        {"origin/main", Head::branch("main"), "origin/main"},
        {"HEAD", Head::branch("main"), "HEAD"},
        // Only a branch head makes its name the current point.
        {"main", Head::unborn("main"), "main"},
        {"abc1234", Head::detached("abc1234"), "abc1234"},
        {"main", std::nullopt, "main"},
    };
    for (const auto& [startPoint, head, resolved] : cases)
        EXPECT_EQ(ProjectBranchState::resolvedStartPoint(startPoint, head), resolved)
            << qPrintable(startPoint.value_or("<none>"));
}
