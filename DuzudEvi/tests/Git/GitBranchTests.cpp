#include "Git/LibGit2RepositoryBranches.h"
#include "GitTesting.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using gittesting::git;
using gittesting::qs;
using gittesting::refusalOf;
using testsupport::TemporaryFolder;

namespace {

// A repository on main with README.md and shared.txt committed, and a
// branch "feature" one commit ahead that changes shared.txt and adds
// feature.txt; HEAD stays on main.
class GitBranches : public ::testing::Test {
protected:
    GitBranches()
    {
        repository = gittesting::repositoryWithCommit(folder, qs("repo"));
        folder.writeFile(qs("repo/shared.txt"), "base\n");
        gittesting::commitAll(repository, qs("Add shared"));
        run("switch -q -c feature");
        folder.writeFile(qs("repo/shared.txt"), "feature\n");
        folder.writeFile(qs("repo/feature.txt"), "only on feature\n");
        gittesting::commitAll(repository, qs("Feature work"));
        run("switch -q main");
    }

    void run(const QString& arguments) const { git(repository, arguments.split(u' ')); }
    QString output(const QString& arguments) const { return git(repository, arguments.split(u' ')).trimmed(); }
    QString currentBranch() const { return output(qs("rev-parse --abbrev-ref HEAD")); }
    QString porcelainStatus() const { return git(repository, {qs("status"), qs("--porcelain")}); }
    QByteArray file(const char* name) const { return folder.readFile(qs("repo/") + qs(name)); }

    // A remote named like the branch's first part, and the remote-tracking
    // branch at the commit, as a fetch would leave them.
    void addRemoteTrackingBranch(const QString& remoteBranch, const QString& commit) const
    {
        const QString remote = remoteBranch.section(u'/', 0, 0);
        if (!output(qs("remote")).split(u'\n').contains(remote))
            run(qs("remote add ") + remote + u' ' + folder.filePath(remote + qs(".git")));
        run(qs("update-ref refs/remotes/") + remoteBranch + u' ' + commit);
    }

    TemporaryFolder folder;
    QString repository;
};

} // namespace

TEST_F(GitBranches, ListsLocalBranchesFirstEachGroupByNameAndLeavesOutARemotesHead)
{
    addRemoteTrackingBranch(qs("origin/main"), qs("main~1"));
    addRemoteTrackingBranch(qs("origin/feature"), qs("feature"));
    run(qs("symbolic-ref refs/remotes/origin/HEAD refs/remotes/origin/main"));
    run(qs("branch zeta main~1"));
    run(qs("branch -q --set-upstream-to=origin/main main"));
    run(qs("branch -q --set-upstream-to=origin/feature feature"));

    const std::vector<GitBranch> listed = LibGit2Repository::branches(repository);
    QStringList names;
    for (const GitBranch& branch : listed)
        names.append(branch.name);
    EXPECT_EQ(names, (QStringList{qs("feature"), qs("main"), qs("zeta"), qs("origin/feature"), qs("origin/main")}));

    const GitBranch& main = listed[1];
    EXPECT_TRUE(main.isHead);
    EXPECT_FALSE(main.isRemote);
    EXPECT_EQ(main.shortSHA, output(qs("rev-parse --short=7 main")));
    EXPECT_EQ(main.summary, qs("Add shared"));
    EXPECT_EQ(main.upstream, qs("origin/main"));
    EXPECT_EQ(main.ahead, 1);
    EXPECT_EQ(main.behind, 0);

    const GitBranch& feature = listed[0];
    EXPECT_FALSE(feature.isHead);
    EXPECT_EQ(feature.upstream, qs("origin/feature"));
    EXPECT_EQ(feature.ahead, 0);

    const GitBranch& zeta = listed[2];
    EXPECT_EQ(zeta.upstream, std::nullopt);
    EXPECT_EQ(zeta.summary, qs("First"));

    const GitBranch& remote = listed[4];
    EXPECT_TRUE(remote.isRemote);
    EXPECT_FALSE(remote.isHead);
    EXPECT_EQ(remote.upstream, std::nullopt);
    EXPECT_EQ(remote.shortSHA, output(qs("rev-parse --short=7 main~1")));
}

TEST(GitBranchList, ARepositoryWithoutCommitsHasNoBranches)
{
    TemporaryFolder folder;
    const QString repository = testsupport::initRepository(folder, QStringLiteral("empty"));
    EXPECT_TRUE(LibGit2Repository::branches(repository).empty());
}

TEST_F(GitBranches, SwitchingRewritesTheFilesAndCarriesAlongChangesTheTargetDoesNotTouch)
{
    folder.writeFile(qs("repo/README.md"), "edited, not committed\n");
    folder.writeFile(qs("repo/scratch.txt"), "untracked\n");

    EXPECT_EQ(LibGit2Repository::switchBranch(repository, qs("feature")), qs("Switched to branch 'feature'."));
    EXPECT_EQ(currentBranch(), qs("feature"));
    EXPECT_EQ(file("shared.txt"), "feature\n");
    EXPECT_EQ(file("feature.txt"), "only on feature\n");
    EXPECT_EQ(file("README.md"), "edited, not committed\n");
    EXPECT_EQ(file("scratch.txt"), "untracked\n");
    EXPECT_EQ(porcelainStatus(), qs(" M README.md\n?? scratch.txt\n"));

    EXPECT_EQ(LibGit2Repository::switchBranch(repository, qs("main")), qs("Switched to branch 'main'."));
    EXPECT_EQ(file("shared.txt"), "base\n");
    EXPECT_FALSE(folder.exists(qs("repo/feature.txt")));
}

TEST_F(GitBranches, SwitchingToTheCurrentBranchTouchesNothing)
{
    folder.writeFile(qs("repo/shared.txt"), "edited\n");
    EXPECT_EQ(LibGit2Repository::switchBranch(repository, qs("main")), qs("Already on 'main'."));
    EXPECT_EQ(file("shared.txt"), "edited\n");
    EXPECT_EQ(porcelainStatus(), qs(" M shared.txt\n"));
}

TEST_F(GitBranches, AChangeTheTargetWouldOverwriteRefusesTheSwitchAndLeavesEverythingAsItWas)
{
    const QString before = output(qs("rev-parse HEAD"));
    folder.writeFile(qs("repo/shared.txt"), "mine\n");
    EXPECT_EQ(refusalOf([&] { LibGit2Repository::switchBranch(repository, qs("feature")); }),
              qs("Switching would overwrite uncommitted changes or untracked files. Commit or discard them first."));
    EXPECT_EQ(currentBranch(), qs("main"));
    EXPECT_EQ(output(qs("rev-parse HEAD")), before);
    EXPECT_EQ(file("shared.txt"), "mine\n");
    EXPECT_FALSE(folder.exists(qs("repo/feature.txt")));

    // An untracked file in the way refuses as well.
    run(qs("checkout -q -- shared.txt"));
    folder.writeFile(qs("repo/feature.txt"), "in the way\n");
    EXPECT_FALSE(refusalOf([&] { LibGit2Repository::switchBranch(repository, qs("feature")); }).isEmpty());
    EXPECT_EQ(file("feature.txt"), "in the way\n");
}

TEST_F(GitBranches, SwitchingToARemoteBranchMakesATrackingBranchOnlyWhenOneRemoteHasIt)
{
    const QString featureTip = output(qs("rev-parse feature"));
    addRemoteTrackingBranch(qs("origin/topic"), featureTip);
    addRemoteTrackingBranch(qs("fork/topic"), qs("main"));
    addRemoteTrackingBranch(qs("origin/release/x"), featureTip);

    EXPECT_EQ(refusalOf([&] { LibGit2Repository::switchBranch(repository, qs("topic")); }),
              qs("'topic' exists on more than one remote (fork/topic, origin/topic); "
                 "create the branch from one of them explicitly."));
    EXPECT_EQ(refusalOf([&] { LibGit2Repository::switchBranch(repository, qs("missing")); }),
              qs("No local or remote branch named 'missing'."));
    EXPECT_EQ(refusalOf([&] { LibGit2Repository::switchBranch(repository, qs("x")); }),
              qs("No local or remote branch named 'x'."));
    // A remote's HEAD names no branch to switch to.
    run(qs("symbolic-ref refs/remotes/origin/HEAD refs/remotes/origin/topic"));
    EXPECT_EQ(refusalOf([&] { LibGit2Repository::switchBranch(repository, qs("HEAD")); }),
              qs("No local or remote branch named 'HEAD'."));

    EXPECT_EQ(LibGit2Repository::switchBranch(repository, qs("release/x")),
              qs("Switched to a new branch 'release/x' tracking 'origin/release/x'."));
    EXPECT_EQ(currentBranch(), qs("release/x"));
    EXPECT_EQ(output(qs("rev-parse --abbrev-ref release/x@{upstream}")), qs("origin/release/x"));
    EXPECT_EQ(output(qs("rev-parse HEAD")), featureTip);
    EXPECT_EQ(file("feature.txt"), "only on feature\n");
}

TEST_F(GitBranches, AFailedSwitchToARemoteBranchLeavesNoNewBranch)
{
    addRemoteTrackingBranch(qs("origin/topic"), output(qs("rev-parse feature")));
    folder.writeFile(qs("repo/shared.txt"), "mine\n");
    EXPECT_FALSE(refusalOf([&] { LibGit2Repository::switchBranch(repository, qs("topic")); }).isEmpty());
    EXPECT_EQ(output(qs("branch --list topic")), QString());
    EXPECT_EQ(currentBranch(), qs("main"));
}

TEST_F(GitBranches, DeletingAsksForForceOnlyWhenCommitsWouldBeLost)
{
    run(qs("branch merged main~1"));
    LibGit2Repository::deleteBranch(repository, qs("merged"), false);
    EXPECT_EQ(output(qs("branch --list merged")), QString());

    EXPECT_EQ(refusalOf([&] { LibGit2Repository::deleteBranch(repository, qs("feature"), false); }),
              qs("'feature' has commits that are not on the current branch. "
                 "Delete it with force only if losing them is intended."));
    EXPECT_EQ(output(qs("branch --list feature")), qs("feature"));
    LibGit2Repository::deleteBranch(repository, qs("feature"), true);
    EXPECT_EQ(output(qs("branch --list feature")), QString());

    EXPECT_EQ(refusalOf([&] { LibGit2Repository::deleteBranch(repository, qs("main"), true); }),
              qs("'main' is the current branch; switch to another branch before deleting it."));
    EXPECT_EQ(refusalOf([&] { LibGit2Repository::deleteBranch(repository, qs("origin/main"), true); }),
              qs("No local branch named 'origin/main'."));
}

TEST_F(GitBranches, DeletingWhileHeadHasNoCommitNeverAsksForForce)
{
    run(qs("switch -q --orphan fresh"));
    LibGit2Repository::deleteBranch(repository, qs("feature"), false);
    EXPECT_EQ(output(qs("branch --list feature")), QString());
}

TEST(GitBranchNames, ANameGitWouldNotTakeIsRefused)
{
    for (const char* name : {"bad..name", "ends.lock", "with space", "-dash", ""}) {
        EXPECT_EQ(refusalOf([&] { LibGit2Repository::validateBranchName(QString::fromUtf8(name)); }),
                  u'\'' + QString::fromUtf8(name) + QStringLiteral("' is not a valid branch name."))
            << name;
    }
    EXPECT_NO_THROW(LibGit2Repository::validateBranchName(QStringLiteral("release/x-1")));
}

TEST_F(GitBranches, CreatingABranchMovesHeadAndTheFilesOntoIt)
{
    folder.writeFile(qs("repo/README.md"), "carried along\n");
    LibGit2Repository::createBranch(repository, qs("topic"), qs("feature"));
    EXPECT_EQ(currentBranch(), qs("topic"));
    EXPECT_EQ(output(qs("rev-parse topic")), output(qs("rev-parse feature")));
    EXPECT_EQ(file("shared.txt"), "feature\n");
    EXPECT_EQ(file("feature.txt"), "only on feature\n");
    EXPECT_EQ(file("README.md"), "carried along\n");

    LibGit2Repository::createBranch(repository, qs("from-head"), std::nullopt);
    EXPECT_EQ(currentBranch(), qs("from-head"));
    EXPECT_EQ(output(qs("rev-parse from-head")), output(qs("rev-parse feature")));

    EXPECT_EQ(refusalOf([&] { LibGit2Repository::createBranch(repository, qs("main"), std::nullopt); }),
              qs("A branch named 'main' already exists."));
    EXPECT_EQ(refusalOf([&] { LibGit2Repository::createBranch(repository, qs("two..dots"), std::nullopt); }),
              qs("'two..dots' is not a valid branch name."));
    EXPECT_EQ(refusalOf([&] { LibGit2Repository::createBranch(repository, qs("other"), qs("no-such-start")); }),
              qs("Unknown revision 'no-such-start'."));
}

TEST_F(GitBranches, ABranchWhoseCheckoutIsRefusedIsTakenAwayAgain)
{
    folder.writeFile(qs("repo/shared.txt"), "mine\n");
    EXPECT_EQ(refusalOf([&] { LibGit2Repository::createBranch(repository, qs("topic"), qs("feature")); }),
              qs("Switching would overwrite uncommitted changes or untracked files. Commit or discard them first."));
    EXPECT_EQ(output(qs("branch --list topic")), QString());
    EXPECT_EQ(currentBranch(), qs("main"));
    EXPECT_EQ(file("shared.txt"), "mine\n");
}

TEST(GitBranchCreation, WithoutCommitsABranchIsOnlyNamedByHead)
{
    TemporaryFolder folder;
    const QString repository = testsupport::initRepository(folder, QStringLiteral("empty"));
    LibGit2Repository::createBranch(repository, QStringLiteral("first"), std::nullopt);
    EXPECT_EQ(git(repository, {QStringLiteral("symbolic-ref"), QStringLiteral("HEAD")}).trimmed(),
              QStringLiteral("refs/heads/first"));
    EXPECT_TRUE(LibGit2Repository::branches(repository).empty());
    try {
        LibGit2Repository::createBranch(repository, QStringLiteral("second"), QStringLiteral("first"));
        FAIL() << "a branch made from no commit";
    } catch (const GitError& error) {
        EXPECT_EQ(error, GitError::noCommits());
    }
}
