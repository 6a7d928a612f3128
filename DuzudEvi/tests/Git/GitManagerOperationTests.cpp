/*
 * Runs GitManager's operations on real repositories in a temporary folder and checks the outcome
 * through the git command line, so that the expectations rest on git's own view. The calls give
 * coroutine tasks: a test usually hands one to runTask, which waits for its result or its
 * exception, but keeps the task back when it wants work to stay waiting. Two kinds of waiting are
 * staged, one behind a repository's queue and one behind a file claim of the project. The GitHub
 * sign-in is shared by the whole process, so it is installed within a test and cleared after it.
 */
#include "Git/GitError.h"
#include "Git/GitManager.h"
#include "Git/GitManagerChanges.h"
#include "Git/GitManagerFrame.h"
#include "Git/GitManagerIdentity.h"
#include "Git/GitManagerIgnoreCheck.h"
#include "Git/GitManagerNetwork.h"
#include "Git/GitManagerReads.h"
#include "Git/GitManagerRemotes.h"
#include "Git/LibGit2Error.h"
#include "Git/ProjectFileCoordinator.h"
#include "Git/SignedInRemoteAccess.h"
#include "GitRemoteTesting.h"
#include "OutsideConfigurationHidden.h"
#include "RunTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <utility>

using namespace duzudevi;
using gittesting::git;
using gittesting::qs;
using gittesting::revParse;
using testsupport::runTask;
using testsupport::TemporaryFolder;

namespace {

// Puts the process-wide sign-in back as it was, whatever the test did.
class GitManagerOperations : public ::testing::Test {
protected:
    // Runs even when an ASSERT has left the test early, so a fake sign-in cannot become the author
    // of a later test's commits.
    void TearDown() override { GitManager::useGitHubCredentials(nullptr); }

    // Gives the name and the email of the newest commit on two lines. The trim drops the newline
    // git prints last, so the answer compares equal to "name\nemail".
    QString lastAuthor(const QString& repository) const
    {
        return git(repository, {qs("log"), qs("-1"), qs("--format=%an%n%ae")}).trimmed();
    }

    // googletest builds a new fixture for each test, which is why the tests can all use names such
    // as "repo" without meeting each other's files.
    TemporaryFolder folder;
};

// Holds the repository's queue until released, so that work queued behind it
// waits there.
class QueueHeld {
public:
    explicit QueueHeld(const QString& repository)
        : m_released(std::make_shared<std::atomic<bool>>(false))
        , m_task(GitManager::perform(repository, false, [released = m_released] {
            // What blockUntil answers becomes the task's result, which release() passes on to the
            // test.
            return testsupport::blockUntil([&released] { return released->load(); });
        }))
    {
    }

    // The flag has to be set before the wait, because the task ends only after seeing it. Call
    // this once: the task is moved out. Work queued behind this one must not be awaited before the
    // release, or the test would wait on itself.
    bool release()
    {
        *m_released = true;
        return runTask(std::move(m_task));
    }

private:
    // Shared with the queued lambda, which holds its own copy of the pointer. It must stay
    // declared before m_task: members are initialised in the order of their declaration, and the
    // task's initialiser copies it.
    std::shared_ptr<std::atomic<bool>> m_released;
    QCoro::Task<bool> m_task;
};

// Keeps the order of the branches, so comparing the names checks the order of the answer as well.
QStringList branchNames(const std::vector<GitBranch>& branches)
{
    QStringList names;
    for (const GitBranch& branch : branches)
        names << branch.name;
    return names;
}

} // namespace

// The type caught tells which layer refused: GitError comes from the check ahead of libgit2,
// LibGit2Error from opening the repository. FAIL() only records a failure and returns, so the
// catch blocks cannot swallow it.
TEST_F(GitManagerOperations, AFolderWithoutGitIsRefusedBeforeLibgit2AndAnUnreadableGitEntryFailsToOpen)
{
    const QString plain = folder.makeFolder(qs("plain"));
    EXPECT_FALSE(GitManager::isRepository(plain));
    try {
        runTask(GitManager::status(plain));
        FAIL() << "a folder without .git gave a status";
    } catch (const GitError& error) {
        EXPECT_EQ(error, GitError::notARepository());
    }
    // The refusal comes before a queue is made, so asking about plain folders does not leave
    // queues behind for them.
    EXPECT_FALSE(RepositoryQueues::shared().hasQueue(plain));

    // A .git entry may be a file that points elsewhere with a gitdir line. Its presence is enough
    // for isRepository, but isRepositoryRoot already says no when the content cannot be followed.
    folder.writeFile(qs("garbled/.git"), "not a gitdir line\n");
    const QString garbled = folder.filePath(qs("garbled"));
    EXPECT_TRUE(GitManager::isRepository(garbled));
    EXPECT_FALSE(GitManager::isRepositoryRoot(garbled));
    try {
        runTask(GitManager::status(garbled));
        FAIL() << "an unreadable .git file gave a status";
    } catch (const LibGit2Error& error) {
        EXPECT_EQ(error.operation(), qs("repository_open"));
    }

    const QString repository = gittesting::repositoryWithCommit(folder, qs("repo"));
    EXPECT_TRUE(GitManager::isRepositoryRoot(repository));
    // A folder within the working tree is not a root, although git would find the repository from
    // there.
    EXPECT_FALSE(GitManager::isRepositoryRoot(folder.makeFolder(qs("repo/src"))));
}

TEST_F(GitManagerOperations, HeadCommitIsNothingUntilTheBranchHasACommit)
{
    const QString repository = testsupport::initRepository(folder, qs("fresh"));
    // HEAD names a branch here that has no commit yet. That is answered as nothing, not thrown as
    // an error.
    EXPECT_EQ(runTask(GitManager::headCommit(repository)), std::nullopt);

    folder.writeFile(qs("fresh/a.txt"), "a\n");
    gittesting::commitAll(repository, qs("First"));
    EXPECT_EQ(runTask(GitManager::headCommit(repository)), revParse(repository, qs("HEAD")));
}

TEST_F(GitManagerOperations, ReadsAnswerForTheRevisionsPathsAndLimitsGiven)
{
    // The state all the reads below rely on: the first commit holds README.md, "Second" adds
    // src/a.txt, and topic stands at "Second". On top of that README.md is edited but not staged,
    // and new.txt is untracked.
    const QString repository = gittesting::repositoryWithCommit(folder, qs("repo"));
    folder.writeFile(qs("repo/src/a.txt"), "one\n");
    gittesting::commitAll(repository, qs("Second"));
    git(repository, {qs("branch"), qs("topic")});
    folder.writeFile(qs("repo/README.md"), "changed\nand longer\n");
    folder.writeFile(qs("repo/new.txt"), "new\n");

    const GitStatus status = runTask(GitManager::status(repository));
    EXPECT_EQ(status.unstaged, (std::vector<GitFileChange>{{GitChangeKind::modified, qs("README.md"), std::nullopt}}));
    EXPECT_EQ(status.untracked, QStringList{qs("new.txt")});

    EXPECT_EQ(runTask(GitManager::diff(repository, GitDiffTarget::unstaged(), {})).filesChanged, 1);
    // Nothing under src differs from the index, so the path filter leaves no file. Against HEAD~1
    // the same filter finds src/a.txt, which "Second" added.
    EXPECT_EQ(runTask(GitManager::diff(repository, GitDiffTarget::unstaged(), {qs("src")})).filesChanged, 0);
    EXPECT_EQ(runTask(GitManager::diff(repository, GitDiffTarget::revision(qs("HEAD~1")), {qs("src")})).filesChanged, 1);

    EXPECT_EQ(runTask(GitManager::log(repository, std::nullopt, std::nullopt, 10, 100)).commits.size(), 2u);
    EXPECT_EQ(runTask(GitManager::log(repository, qs("HEAD~1"), std::nullopt, 10, 100)).commits.size(), 1u);
    const GitLogResult underSource = runTask(GitManager::log(repository, std::nullopt, qs("src"), 10, 100));
    ASSERT_EQ(underSource.commits.size(), 1u);
    EXPECT_EQ(underSource.commits.front().summary, qs("Second"));
    // The first number limits how many commits are returned, the second how many are looked at.
    EXPECT_EQ(runTask(GitManager::log(repository, std::nullopt, std::nullopt, 1, 100)).commits.size(), 1u);
    // No commit touches "elsewhere", and with a scan limit of 1 the search ends after one of the
    // two commits. The flag tells this apart from a search that went through the whole history.
    EXPECT_TRUE(runTask(GitManager::log(repository, std::nullopt, qs("elsewhere"), 10, 1)).scanLimitReached);

    const GitShowResult first = runTask(GitManager::show(repository, qs("HEAD~1")));
    EXPECT_EQ(first.commit.sha, revParse(repository, qs("HEAD~1")));
    EXPECT_EQ(first.diff.filesChanged, 1);

    // Two files, three added lines and one removed. README.md goes from "hello" to two new lines
    // (+2 -1), and the untracked new.txt counts as one more added line.
    EXPECT_EQ(runTask(GitManager::workingChanges(repository)), (GitChangeSummary{2, 3, 1}));
    // With a limit of 2 the three changed lines of README.md are cut, while the summary still
    // counts everything.
    const GitWorkingChanges cut = runTask(GitManager::fileChanges(repository, 2000, 2));
    ASSERT_EQ(cut.files.size(), 2u);
    EXPECT_TRUE(cut.files.front().isTruncated) << "README.md holds three changed lines";
    EXPECT_EQ(cut.summary, (GitChangeSummary{2, 3, 1}));

    EXPECT_EQ(branchNames(runTask(GitManager::branches(repository))), (QStringList{qs("main"), qs("topic")}));
}

TEST_F(GitManagerOperations, CommitsAreByTheSignInAsItStoodWhenTheCommitWasAsked)
{
    // Keeps the git configuration of the machine out of the test until it ends. An identity set
    // there could otherwise stand in for the default author expected below.
    const gittesting::OutsideConfigurationHidden hidden(folder.makeFolder(qs("no-configuration")));
    const QString repository = gittesting::repositoryWithCommit(folder, qs("repo"));
    folder.writeFile(qs("repo/a.txt"), "a\n");
    // An empty list of paths commits all changes: a.txt was never staged, yet the status further
    // down no longer lists it.
    const GitCommitResult signedOut = runTask(GitManager::commit(repository, qs("Signed out"), {}));
    EXPECT_EQ(signedOut.commit.sha, revParse(repository, qs("HEAD")));
    EXPECT_EQ(lastAuthor(repository), GitManager::defaultAuthorName() + u'\n' + GitManager::defaultAuthorEmail());

    auto credentials = std::make_shared<gittesting::FakeGitHubCredentials>();
    credentials->signedInAccount = CommitIdentity{qs("Ada Lovelace"), qs("42+ada@users.noreply.github.com")};
    GitManager::useGitHubCredentials(credentials);
    folder.writeFile(qs("repo/b.txt"), "b\n");
    folder.writeFile(qs("repo/c.txt"), "c\n");
    runTask(GitManager::commit(repository, qs("Signed in"), {qs("b.txt")}));
    EXPECT_EQ(lastAuthor(repository), qs("Ada Lovelace\n42+ada@users.noreply.github.com"));
    EXPECT_EQ(git(repository, {qs("status"), qs("--porcelain")}), qs("?? c.txt\n")) << "only the path given";

    // Signing out while the commit waits in the queue does not change its author.
    QueueHeld held(repository);
    // The author has to be settled during this call, since the sign-in is gone before the queue
    // gets to the commit. The order matters: hold the queue, ask for the commit, sign out,
    // release, and only then wait for it.
    QCoro::Task<GitCommitResult> waiting = GitManager::commit(repository, qs("Queued"), {});
    GitManager::useGitHubCredentials(nullptr);
    EXPECT_TRUE(held.release());
    runTask(std::move(waiting));
    EXPECT_EQ(lastAuthor(repository), qs("Ada Lovelace\n42+ada@users.noreply.github.com"));
}

TEST_F(GitManagerOperations, BranchesAndRemotesChangeInTheRepositorysConfiguration)
{
    const QString repository = gittesting::repositoryWithCommit(folder, qs("repo"));
    const QString bare = gittesting::bareRepository(folder, qs("remote.git"));
    const QString otherBare = gittesting::bareRepository(folder, qs("other.git"));
    // Covers both bare remotes, as they lie in the same temporary folder.
    const QStringList writable{folder.path()};

    git(repository, {qs("branch"), qs("topic")});
    runTask(GitManager::deleteBranch(repository, qs("topic"), false));
    EXPECT_EQ(git(repository, {qs("branch"), qs("--list"), qs("topic")}), QString());

    runTask(GitManager::addRemote(repository, qs("origin"), bare, writable));
    EXPECT_EQ(runTask(GitManager::remotes(repository)), (std::vector<GitRemote>{{qs("origin"), bare, std::nullopt}}));
    runTask(GitManager::setRemoteURL(repository, qs("origin"), otherBare, writable));
    EXPECT_EQ(git(repository, {qs("remote"), qs("get-url"), qs("origin")}).trimmed(), otherBare);

    const QStringList elsewhere{folder.makeFolder(qs("elsewhere"))};
    // A local remote is held to the writable folders when its URL is stored, not only when it is
    // used. This goes for a new remote as well as for a changed URL.
    EXPECT_THROW(runTask(GitManager::addRemote(repository, qs("second"), bare, elsewhere)), GitError);
    EXPECT_THROW(runTask(GitManager::setRemoteURL(repository, qs("origin"), bare, elsewhere)), GitError);
    // The refused calls left nothing behind: there is no "second", and origin keeps the URL set
    // before.
    EXPECT_EQ(git(repository, {qs("remote"), qs("-v")}),
              qs("origin\t") + otherBare + qs(" (fetch)\norigin\t") + otherBare + qs(" (push)\n"));

    runTask(GitManager::removeRemote(repository, qs("origin")));
    EXPECT_EQ(git(repository, {qs("remote")}), QString());
}

TEST_F(GitManagerOperations, FetchAndPushReachALocalRemoteOnlyInsideTheWritableFoldersAndStopWhenCancelled)
{
    const QString repository = gittesting::repositoryWithCommit(folder, qs("repo"));
    const QString bare = gittesting::bareRepository(folder, qs("remote.git"));
    git(repository, {qs("remote"), qs("add"), qs("origin"), bare});
    const GitRemoteLimits inside{{folder.path()}, {}};
    const GitRemoteLimits outside{{folder.makeFolder(qs("elsewhere"))}, {}};

    // The remote lies outside the one folder allowed, so the push is refused before any branch is
    // created there.
    EXPECT_THROW(runTask(GitManager::push(repository, std::nullopt, std::nullopt, std::nullopt, outside)), GitError);
    EXPECT_EQ(git(bare, {qs("branch")}), QString()) << "nothing reached the remote";
    const GitPushResult pushed = runTask(GitManager::push(repository, qs("main"), qs("origin"), std::nullopt, inside));
    EXPECT_EQ(pushed.remoteBranch, qs("main"));
    EXPECT_EQ(revParse(bare, qs("main")), revParse(repository, qs("main")));

    // Someone else moves the remote on.
    const QString other = folder.filePath(qs("other"));
    testsupport::runGit({qs("clone"), qs("-q"), bare, other});
    folder.writeFile(qs("other/more.txt"), "more\n");
    gittesting::commitAll(other, qs("More"));
    git(other, {qs("push"), qs("-q"), qs("origin"), qs("main")});
    const QString newSHA = revParse(other, qs("HEAD"));

    EXPECT_THROW(runTask(GitManager::fetch(repository, qs("origin"), outside)), GitError);
    GitRemoteLimits cancelled = inside;
    // The copy needs a token of its own. Copies of a token share their state, so cancelling the
    // one taken from "inside" would also stop the later fetch that has to succeed.
    cancelled.cancellation = CancellationToken();
    cancelled.cancellation.cancel();
    EXPECT_THROW(runTask(GitManager::fetch(repository, qs("origin"), cancelled)), CancelledError);
    EXPECT_THROW(runTask(GitManager::push(repository, std::nullopt, std::nullopt, std::nullopt, cancelled)),
                 CancelledError);
    // Neither the refused nor the cancelled fetch moved the tracking branch.
    EXPECT_NE(revParse(repository, qs("origin/main")), newSHA);

    const GitFetchResult fetched = runTask(GitManager::fetch(repository, qs("origin"), inside));
    // The update runs from the commit pushed earlier to the new one. Both are short forms:
    // pushed.newSHA comes abbreviated, and newSHA is cut to seven digits to match.
    EXPECT_EQ(fetched.updates, (std::vector<GitRefUpdate>{{qs("origin/main"), pushed.newSHA, newSHA.left(7)}}));
    // A refspec given in full is under the same folder limit. The one used here writes the
    // remote's main to a second tracking branch, origin/copy.
    EXPECT_THROW(runTask(GitManager::fetchRefspec(repository, qs("origin"), qs("refs/heads/main:refs/remotes/origin/copy"),
                                                  outside)),
                 GitError);
    runTask(GitManager::fetchRefspec(repository, qs("origin"), qs("refs/heads/main:refs/remotes/origin/copy"), inside));
    EXPECT_EQ(revParse(repository, qs("origin/copy")), newSHA);
}

TEST_F(GitManagerOperations, ANetworkOperationTakesTheSignInAsItStandsWhenItStarts)
{
    auto credentials = std::make_shared<gittesting::FakeGitHubCredentials>();
    credentials->storedToken = qs("gho_first");
    GitManager::useGitHubCredentials(credentials);
    const GitRemoteLimits limits{{folder.path()}, {}};
    // The token is read while this object is built. The change to "gho_second" and the sign-out
    // that follow therefore do not alter access.token.
    const SignedInRemoteAccess signedIn(limits);
    credentials->storedToken = qs("gho_second");
    GitManager::useGitHubCredentials(nullptr);
    // Drops the test's own reference, so that the access alone has to keep the sign-in alive.
    credentials.reset();

    const GitRemoteAccess& access = signedIn.access();
    EXPECT_EQ(access.token, qs("gho_first"));
    EXPECT_EQ(access.writableFolders, limits.writableFolders);
    limits.cancellation.cancel();
    EXPECT_TRUE(access.cancellation.isCancelled()) << "the caller's own token";
    // The sign-in outlives its installation as long as the access does.
    ASSERT_NE(access.credentials, nullptr);
    // Asked directly, the sign-in gives its present token, while access.token stays the one taken
    // at the start.
    EXPECT_EQ(access.credentials->token(), qs("gho_second"));

    EXPECT_EQ(SignedInRemoteAccess(limits).access().token, std::nullopt) << "signed out";
}

TEST_F(GitManagerOperations, TheIgnoreCheckTestsFoldersWithTheirSlashAndAFailingCheckIgnoresNothing)
{
    const QString repository = gittesting::repositoryWithCommit(folder, qs("repo"));
    folder.writeFile(qs("repo/.gitignore"), "build/\n");
    // Asks about the same name twice, first as a folder and then as a file. The pattern "build/"
    // matches only folders, so the expected pair is true, false.
    const auto buildAnswers = [](const LibGit2Repository::IgnoreTest& isIgnored) {
        return std::pair{isIgnored(qs("build"), true), isIgnored(qs("build"), false)};
    };
    EXPECT_EQ(GitManager::withIgnoreCheck(repository, buildAnswers), std::pair(true, false));

    // libgit2 cannot read the ignore-case setting, so every check fails.
    git(repository, {qs("config"), qs("core.ignorecase"), qs("maybe")});
    EXPECT_EQ(GitManager::withIgnoreCheck(repository, buildAnswers), std::pair(false, false));

    try {
        // A check that fails inside a repository means "not ignored", but a repository that cannot
        // be opened at all is an error.
        GitManager::withIgnoreCheck(folder.makeFolder(qs("plain")), buildAnswers);
        FAIL() << "a folder without a repository was checked";
    } catch (const LibGit2Error& error) {
        EXPECT_EQ(error.operation(), qs("repository_open"));
    }
}

TEST_F(GitManagerOperations, WorkingTreeOperationsWaitForAFileToolOfTheProjectWhileStatusDoesNot)
{
    // Gives main and topic one commit each after their common start, so the merge below cannot
    // fast-forward and has to create a commit.
    const QString repository = gittesting::repositoryWithCommit(folder, qs("repo"));
    git(repository, {qs("switch"), qs("-q"), qs("-c"), qs("topic")});
    folder.writeFile(qs("repo/topic.txt"), "topic\n");
    gittesting::commitAll(repository, qs("Topic"));
    git(repository, {qs("switch"), qs("-q"), qs("main")});
    folder.writeFile(qs("repo/main.txt"), "main\n");
    gittesting::commitAll(repository, qs("Main"));
    const QString mainBefore = revParse(repository, qs("main"));
    folder.writeFile(qs("repo/README.md"), "edited\n");

    // Claims just README.md, under the key of this project. That is enough to hold back a restore
    // of everything and a merge, whose files need not overlap with the claim.
    ProjectFileCoordinator::HeldClaim fileTool = runTask(ProjectFileCoordinator::shared().acquire(
        ProjectFileCoordinator::Claim::paths({}, {qs("README.md")}), ProjectFileCoordinator::projectKey(repository)));
    QCoro::Task<void> restoring = GitManager::restore(repository, {});
    QCoro::Task<GitMergeResult> merging = GitManager::merge(repository, qs("topic"));
    EXPECT_EQ(runTask(GitManager::status(repository)).unstaged.size(), 1u) << "a status does not wait";
    // The condition is never true, so this simply gives both operations 300 milliseconds in which
    // they could wrongly go ahead.
    testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(folder.readFile(qs("repo/README.md")), "edited\n") << "the restore waited";
    EXPECT_EQ(revParse(repository, qs("main")), mainBefore) << "the merge waited";

    // Has to come before the two waits below, which would otherwise not end.
    fileTool.release();
    runTask(std::move(restoring));
    const GitMergeResult merged = runTask(std::move(merging));
    ASSERT_TRUE(std::holds_alternative<GitMergeResult::Merged>(merged.outcome));
    EXPECT_EQ(git(repository, {qs("log"), qs("-1"), qs("--format=%B")}), qs("Merge branch 'topic'\n\n"));
    // The restore brought back the committed content, and topic.txt arrived with the merge.
    EXPECT_EQ(folder.readFile(qs("repo/README.md")), "hello\n");
    EXPECT_EQ(folder.readFile(qs("repo/topic.txt")), "topic\n");

    // A merge that stops with conflicts can be backed out of.
    git(repository, {qs("switch"), qs("-q"), qs("-c"), qs("clash"), qs("HEAD~1")});
    // clash starts at the first parent of the merge, where README.md still reads "hello". Both
    // branches then change that same line, which forces the conflict.
    folder.writeFile(qs("repo/README.md"), "clash\n");
    gittesting::commitAll(repository, qs("Clash"));
    git(repository, {qs("switch"), qs("-q"), qs("main")});
    folder.writeFile(qs("repo/README.md"), "ours\n");
    gittesting::commitAll(repository, qs("Ours"));
    const GitMergeResult clashed = runTask(GitManager::merge(repository, qs("clash")));
    ASSERT_TRUE(std::holds_alternative<GitMergeResult::Conflicts>(clashed.outcome));
    runTask(GitManager::abortMerge(repository));
    // Aborting returns to main's last commit: no changes are left, README.md has main's text
    // again, and git no longer sees a merge in progress.
    EXPECT_EQ(git(repository, {qs("status"), qs("--porcelain")}), QString());
    EXPECT_EQ(folder.readFile(qs("repo/README.md")), "ours\n");
    EXPECT_FALSE(folder.exists(qs("repo/.git/MERGE_HEAD")));
}
