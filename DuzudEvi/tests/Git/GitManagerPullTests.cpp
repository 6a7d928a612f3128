/*
 * Tests pulling as two turns: the first fetches and settles what is to be merged, the second
 * merges it into the checked-out branch. Most tests go through GitManager::pull, which does both.
 * Two call pullFirstTurn and pullMerge themselves, so that they can change the repository in
 * between and see the second turn refuse. Commits travel from "theirs" through a bare remote to
 * "repo", and the results are read back with git.
 */
#include "Git/GitManagerBodies.h"
#include "Git/GitManagerIdentity.h"
#include "Git/GitManagerNetwork.h"
#include "GitRemoteTesting.h"
#include "OutsideConfigurationHidden.h"
#include "RunTask.h"

#include <gtest/gtest.h>

#include <memory>

using namespace duzudevi;
using gittesting::git;
using gittesting::qs;
using gittesting::revParse;
using testsupport::runTask;
using testsupport::TemporaryFolder;

namespace {

// Passed straight to pullMerge, which takes the author as an argument. Both tests that use it
// expect a refusal, so no commit carries this name.
const CommitIdentity merger{qs("Merge Person"), qs("merge@example.com")};

// A bare remote that "theirs" pushes to, and "repo", a clone of it whose main
// tracks origin/main.
class GitManagerPull : public ::testing::Test {
protected:
    // The members have already created the bare remote and "theirs" by now. The push must come
    // before the clone: a clone of an empty remote would have no main to check out or track.
    GitManagerPull()
    {
        git(theirs, {qs("remote"), qs("add"), qs("origin"), bare});
        git(theirs, {qs("push"), qs("-q"), qs("origin"), qs("main")});
        testsupport::runGit({qs("clone"), qs("-q"), bare, repository});
    }
    void TearDown() override { GitManager::useGitHubCredentials(nullptr); }

    // Commits the file in theirs and pushes it; answers the new commit.
    QString pushFromTheirs(const QString& path, const QByteArray& contents) const
    {
        folder.writeFile(qs("theirs/") + path, contents);
        gittesting::commitAll(theirs, qs("Theirs: ") + path);
        git(theirs, {qs("push"), qs("-q"), qs("origin"), qs("main")});
        return revParse(theirs, qs("HEAD"));
    }
    // Commits in the clone without pushing. Together with pushFromTheirs this makes the two
    // histories diverge.
    void commitHere(const QString& path, const QByteArray& contents) const
    {
        folder.writeFile(qs("repo/") + path, contents);
        gittesting::commitAll(repository, qs("Ours: ") + path);
    }

    // Names no remote, and by default no branch either, so the pull has to find both itself. The
    // limits allow the whole temporary folder, in which the bare remote lies.
    GitPullResult pull(const QString& pulled, const std::optional<QString>& branch = std::nullopt) const
    {
        return runTask(GitManager::pull(pulled, std::nullopt, branch, GitRemoteLimits{{folder.path()}, {}}));
    }
    // Runs the first turn directly, without a task. When it returns, origin/main has been fetched
    // but nothing is merged, and the target must be handed to pullMerge.
    LibGit2Repository::PullTarget firstTurn() const
    {
        return GitManager::pullFirstTurn(repository, std::nullopt, std::nullopt, gittesting::accessInside(folder));
    }

    // Must stay the first of these members, since the initialisers below create their repositories
    // in it. The last one is only a path until the constructor clones into it.
    TemporaryFolder folder;
    QString bare = gittesting::bareRepository(folder, qs("remote.git"));
    QString theirs = gittesting::repositoryWithCommit(folder, qs("theirs"));
    QString repository = folder.filePath(qs("repo"));
};

} // namespace

TEST_F(GitManagerPull, FastForwardsToWhatTheRemoteHasThenIsUpToDate)
{
    // The clone's main and origin/main both start here, so the fetch reports the step from this
    // commit to the pushed one, each cut to seven digits.
    const QString before = revParse(repository, qs("HEAD"));
    const QString pushed = pushFromTheirs(qs("a.txt"), "a\n");

    const GitPullResult first = pull(repository);
    EXPECT_EQ(first.mergedFrom, qs("origin/main"));
    EXPECT_EQ(first.fetch.updates, (std::vector<GitRefUpdate>{{qs("origin/main"), before.left(7), pushed.left(7)}}));
    const auto* forward = std::get_if<GitMergeResult::FastForward>(&first.merge.outcome);
    ASSERT_NE(forward, nullptr);
    EXPECT_EQ(forward->to, pushed.left(7));
    // The branch and the working tree have to move together, so both are checked.
    EXPECT_EQ(revParse(repository, qs("main")), pushed);
    EXPECT_EQ(folder.readFile(qs("repo/a.txt")), "a\n");

    const GitPullResult second = pull(repository);
    EXPECT_TRUE(second.fetch.updates.empty());
    EXPECT_TRUE(std::holds_alternative<GitMergeResult::UpToDate>(second.merge.outcome));
}

TEST_F(GitManagerPull, DivergedHistoryIsMergedWithGitsMessageByTheAuthorWhenThePullStarted)
{
    // Without this an identity from the machine's own git configuration could affect the author
    // expected below.
    const gittesting::OutsideConfigurationHidden hidden(folder.makeFolder(qs("no-configuration")));
    commitHere(qs("ours.txt"), "ours\n");
    const QString ours = revParse(repository, qs("HEAD"));
    const QString pushed = pushFromTheirs(qs("theirs.txt"), "theirs\n");

    auto credentials = std::make_shared<gittesting::FakeGitHubCredentials>();
    credentials->signedInAccount = CommitIdentity{qs("Ada Lovelace"), qs("42+ada@users.noreply.github.com")};
    GitManager::useGitHubCredentials(credentials);
    // The author is settled during this call, before the task is waited for, so the sign-out on
    // the next line comes too late to matter.
    QCoro::Task<GitPullResult> pulling =
        GitManager::pull(repository, std::nullopt, std::nullopt, GitRemoteLimits{{folder.path()}, {}});
    // Signing out before the merge turn does not change its author.
    GitManager::useGitHubCredentials(nullptr);
    const GitPullResult pulled = runTask(std::move(pulling));

    ASSERT_TRUE(std::holds_alternative<GitMergeResult::Merged>(pulled.merge.outcome));
    // The order of the parents counts: the local commit is first and the fetched one second, as
    // with git's own merge.
    EXPECT_EQ(revParse(repository, qs("HEAD^1")), ours);
    EXPECT_EQ(revParse(repository, qs("HEAD^2")), pushed);
    const QString commit = git(repository, {qs("cat-file"), qs("commit"), qs("HEAD")});
    // The raw commit is made of header lines, an empty line and the message. Skipping the two
    // newlines at the first "\n\n" leaves just the message, which names the remote by its path.
    EXPECT_EQ(commit.mid(commit.indexOf(qs("\n\n")) + 2), qs("Merge branch 'main' of ") + bare + u'\n');
    EXPECT_EQ(git(repository, {qs("log"), qs("-1"), qs("--format=%an <%ae>")}),
              qs("Ada Lovelace <42+ada@users.noreply.github.com>\n"));
    EXPECT_EQ(folder.readFile(qs("repo/theirs.txt")), "theirs\n");
}

TEST_F(GitManagerPull, ConflictsAreAnAnswerThatLeavesTheMergeToFinish)
{
    // Both sides replace the one line README.md had in their common commit, so git cannot choose
    // between them.
    commitHere(qs("README.md"), "ours\n");
    pushFromTheirs(qs("README.md"), "theirs\n");

    const GitPullResult pulled = pull(repository);
    const auto* conflicts = std::get_if<GitMergeResult::Conflicts>(&pulled.merge.outcome);
    ASSERT_NE(conflicts, nullptr);
    EXPECT_EQ(conflicts->paths, QStringList{qs("README.md")});
    // The merge stays open with the remote's commit as its other parent, and "UU" marks the file
    // as changed on both sides. Resolving and committing would finish it.
    EXPECT_EQ(revParse(repository, qs("MERGE_HEAD")), revParse(theirs, qs("HEAD")));
    EXPECT_EQ(git(repository, {qs("status"), qs("--porcelain")}), qs("UU README.md\n"));
}

TEST_F(GitManagerPull, ABranchSwitchedBetweenTheTurnsMergesNothingButKeepsWhatWasFetched)
{
    const QString before = revParse(repository, qs("main"));
    const QString pushed = pushFromTheirs(qs("a.txt"), "a\n");
    const LibGit2Repository::PullTarget target = firstTurn();
    // The new branch stands at the same commit as main. Comparing commits would miss the switch,
    // so the second turn has to notice that the branch itself is another.
    git(repository, {qs("switch"), qs("-q"), qs("-c"), qs("elsewhere")});

    EXPECT_EQ(gittesting::refusalOf([&] { GitManager::pullMerge(repository, target, merger); }),
              qs("The checked-out branch changed while origin/main was being fetched, so nothing was merged. "
                 "Pull again."));
    // The refusal does not undo the fetch: origin/main has moved, while both local branches stay
    // where they were.
    EXPECT_EQ(revParse(repository, qs("origin/main")), pushed);
    EXPECT_EQ(revParse(repository, qs("main")), before);
    EXPECT_EQ(revParse(repository, qs("elsewhere")), before);
}

TEST_F(GitManagerPull, AMergeStartedBetweenTheTurnsIsNotPulledInto)
{
    pushFromTheirs(qs("a.txt"), "a\n");
    const LibGit2Repository::PullTarget target = firstTurn();
    git(repository, {qs("switch"), qs("-q"), qs("-c"), qs("side")});
    commitHere(qs("side.txt"), "side\n");
    git(repository, {qs("switch"), qs("-q"), qs("main")});
    // main is checked out again at its old commit, so only the open merge can be the reason for
    // the refusal. Without --no-ff git would simply move main forward to side, leaving no merge in
    // progress.
    git(repository, {qs("merge"), qs("-q"), qs("--no-ff"), qs("--no-commit"), qs("side")});

    EXPECT_EQ(gittesting::refusalOf([&] { GitManager::pullMerge(repository, target, merger); }),
              qs("A merge is already in progress. Finish or abort it before pulling."));
    // The merge begun by hand is still there, with side as its other parent.
    EXPECT_EQ(revParse(repository, qs("MERGE_HEAD")), revParse(repository, qs("side")));
}

TEST_F(GitManagerPull, ADetachedHeadPullsTheNamedBranchAndMovesAlongDetached)
{
    const QString before = revParse(repository, qs("main"));
    git(repository, {qs("switch"), qs("-q"), qs("--detach")});
    const QString pushed = pushFromTheirs(qs("a.txt"), "a\n");

    // A detached HEAD has no branch to take the name from, so the branch is given.
    const GitPullResult pulled = pull(repository, qs("main"));
    EXPECT_TRUE(std::holds_alternative<GitMergeResult::FastForward>(pulled.merge.outcome));
    EXPECT_EQ(git(repository, {qs("branch"), qs("--show-current")}), QString()) << "still detached";
    EXPECT_EQ(revParse(repository, qs("HEAD")), pushed);
    // Only HEAD moved. The local main keeps its commit although the remote's main was pulled.
    EXPECT_EQ(revParse(repository, qs("main")), before);
}

TEST_F(GitManagerPull, AnUnbornBranchComesIntoBeingAtTheRemotesCommit)
{
    const QString fresh = folder.makeFolder(qs("fresh"));
    // Sets main as the current branch while it has no commit. Adding the remote by hand sets up no
    // tracking, yet the pull below finds origin's main without being told.
    testsupport::runGit({qs("init"), qs("-q"), qs("-b"), qs("main"), fresh});
    git(fresh, {qs("remote"), qs("add"), qs("origin"), bare});
    const QString pushed = pushFromTheirs(qs("a.txt"), "a\n");

    const GitPullResult pulled = pull(fresh);
    const auto* forward = std::get_if<GitMergeResult::FastForward>(&pulled.merge.outcome);
    ASSERT_NE(forward, nullptr);
    // The branch had no commit to start from, so the fast-forward reports only where it went.
    EXPECT_EQ(forward->from, std::nullopt);
    EXPECT_EQ(revParse(fresh, qs("main")), pushed);
    EXPECT_EQ(folder.readFile(qs("fresh/a.txt")), "a\n");
}
