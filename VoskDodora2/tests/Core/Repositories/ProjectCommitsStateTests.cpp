/*
 * Runs the commit list state against real repositories built with the git command line, and
 * compares what it shows with git's own log. A test gives the state a folder with `setProjectURL`,
 * runs `load` or `loadMore` to its end, then reads the commits, flags and error message. Tests
 * about overlapping loads pass in a `HeldRepositoryGit` instead, which keeps log calls waiting
 * until released and records the count each one asked for. There the order matters: hold, start
 * the load, wait until the call is held, then release.
 */
#include "Core/Repositories/ProjectCommitsState.h"

#include "Foundation/UserFacingError.h"
#include "Git/GitManagerReads.h"

#include "Core/Repositories/RepositoryTesting.h"
#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"
#include "Core/Repositories/HeldRepositoryGit.h"

#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

using namespace vosk;
using testsupport::runTask;
using testsupport::waitUntil;
using vosk::testing::HeldRepositoryGit;
using vosk::testing::startModelTask;

namespace {

class ProjectCommitsStateTest : public vosk::testing::RepositoryModelTest {
protected:
    // A repository with that many commits, "Commit 1" the oldest.
    QString repositoryWithCommits(const QString& relativePath, int count)
    {
        // With a count of 0 the loop makes nothing, which leaves "main" without a first commit;
        // the paging test relies on this for its empty history.
        const QString folder = emptyRepository(relativePath);
        for (int number = 1; number <= count; ++number)
            commitLater(folder, QString("Commit %1").arg(number));
        return folder;
    }

    // An empty commit a second after the one before, so that commit-time
    // order is the order they were made in.
    void commitLater(const QString& folder, const QString& message)
    {
        // The "@" makes git read the number as seconds since the epoch. The counter is raised
        // first, so the first commit is dated "@1700000001 +0000". Commits made within the same
        // real second would otherwise tie.
        const QByteArray date = "@" + QByteArray::number(++m_commitTime) + " +0000";
        testsupport::ScopedEnvironmentVariable committed("GIT_COMMITTER_DATE", date);
        testsupport::ScopedEnvironmentVariable authored("GIT_AUTHOR_DATE", date);
        git(folder, {"commit", "-q", "--allow-empty", "-m", message});
    }

    // Keeps the order shown, so comparing with the lines of `git log` checks order and repeats as
    // well as content.
    static QStringList shasOf(const ProjectCommitsState& state)
    {
        QStringList shas;
        for (const duzudevi::GitCommitInfo& commit : state.commits())
            shas.append(commit.sha);
        return shas;
    }

    // GoogleTest builds a new fixture for each test, so the recorded counts start empty every
    // time.
    std::shared_ptr<HeldRepositoryGit> held = std::make_shared<HeldRepositoryGit>();

private:
    // Shared by all repositories of one test, so a commit on one branch is also newer than those
    // made earlier on another.
    qint64 m_commitTime = 1700000000;
};

} // namespace

TEST_F(ProjectCommitsStateTest, ANewStateIsEmpty)
{
    ProjectCommitsState state;
    EXPECT_TRUE(state.commits().empty());
    EXPECT_FALSE(state.hasMore());
    EXPECT_FALSE(state.hasLoaded());
    EXPECT_FALSE(state.isLoading());
    EXPECT_EQ(state.errorMessage(), std::nullopt);
    EXPECT_EQ(state.projectURL(), std::nullopt);
    EXPECT_EQ(state.generation(), 0);
}

TEST_F(ProjectCommitsStateTest, PagesAskForOneCommitMoreThanTheyShow)
{
    // The extra commit is only a sign that more exist. With 31 commits the first load asks for 31,
    // shows 30 and reports more; the next asks for 61, gets 31 and shows them all. With 30 commits
    // the first answer is one short of 31, so `loadMore` makes no call and one count is recorded.
    const struct {
        int commits;
        std::vector<qint64> asked;
        int shownAfterFirst;
        bool moreAfterFirst;
        int shownAfterMore;
    } cases[] = {
        {30, {31}, 30, false, 30},
        {31, {31, 61}, 30, true, 31},
        {0, {31}, 0, false, 0},
    };
    for (const auto& [commits, asked, shownAfterFirst, moreAfterFirst, shownAfterMore] : cases) {
        const QString folder = repositoryWithCommits(QString("work/history-%1").arg(commits), commits);
        // A new one for each case, since the counts compared below must not include those of the
        // case before.
        auto git = std::make_shared<HeldRepositoryGit>();
        ProjectCommitsState state(git);
        state.setProjectURL(folder);
        runTask(state.load(ProjectCommitsState::pageSize));
        EXPECT_EQ(int(state.commits().size()), shownAfterFirst) << commits;
        EXPECT_EQ(state.hasMore(), moreAfterFirst) << commits;
        EXPECT_TRUE(state.hasLoaded());
        EXPECT_FALSE(state.isLoading());
        runTask(state.loadMore());
        EXPECT_EQ(int(state.commits().size()), shownAfterMore) << commits;
        EXPECT_FALSE(state.hasMore()) << commits;
        EXPECT_EQ(git->logCounts, asked) << commits;
    }
}

TEST_F(ProjectCommitsStateTest, CommitsAreTheBranchsNewestFirstAsGitHasThem)
{
    const QString folder = repositoryWithCommits("work/app", 3);
    // Surrounding whitespace must be gone from the message read back, while the blank line between
    // subject and body stays.
    commitLater(folder, "  Subject line\n\nBody text.\n\n");
    // `HEAD~2` is "Commit 2", so "side" holds Commit 1, Commit 2 and "Side": three commits,
    // against four on "main".
    git(folder, {"checkout", "-q", "-b", "side", "HEAD~2"});
    commitLater(folder, "Side");
    ProjectCommitsState state;
    state.setProjectURL(folder);
    runTask(state.load(ProjectCommitsState::pageSize));

    EXPECT_EQ(shasOf(state), git(folder, {"log", "--format=%H"}).split('\n'));
    ASSERT_EQ(state.commits().size(), 3u);
    EXPECT_EQ(state.commits()[0].message, "Side");
    git(folder, {"checkout", "-q", "main"});
    // The folder is unchanged, so this load has to follow the checkout to the other branch.
    runTask(state.load(ProjectCommitsState::pageSize));
    ASSERT_EQ(state.commits().size(), 4u);
    EXPECT_EQ(state.commits()[0].message, "Subject line\n\nBody text.");
    EXPECT_EQ(state.commits()[0].authorName, "Test Person");
    EXPECT_EQ(state.commits()[0].shortSHA, git(folder, {"rev-parse", "--short=7", "HEAD"}));
}

TEST_F(ProjectCommitsStateTest, AShallowCloneListsTheCommitsItHasAndEndsThere)
{
    const QString origin = repositoryWithCommits("origin", 5);
    const QString folder = environment.temp.filePath("work/app");
    // Git ignores `--depth` when cloning from a plain local path; the file URL is what makes the
    // clone shallow.
    git(environment.temp.path(), {"clone", "-q", "--depth", "2", QUrl::fromLocalFile(origin).toString(), folder});
    ASSERT_EQ(git(folder, {"rev-parse", "--is-shallow-repository"}), "true");

    ProjectCommitsState state;
    state.setProjectURL(folder);
    runTask(state.load(ProjectCommitsState::pageSize));

    EXPECT_EQ(state.errorMessage(), std::nullopt);
    EXPECT_EQ(shasOf(state), git(folder, {"log", "--format=%H"}).split('\n'));
    ASSERT_EQ(state.commits().size(), 2u);
    // The oldest commit here still names a parent that the clone doesn't have, which must count
    // neither as an error nor as more to load.
    EXPECT_EQ(state.commits()[1].message, "Commit 4");
    EXPECT_FALSE(state.hasMore());
}

TEST_F(ProjectCommitsStateTest, LoadMoreReadsFromTheTopSoNewCommitsComeFirstWithoutRepeats)
{
    const QString folder = repositoryWithCommits("work/app", 35);
    ProjectCommitsState state;
    state.setProjectURL(folder);
    runTask(state.load(ProjectCommitsState::pageSize));
    // The first page ended at "Commit 6". This commit pushes it down one place, so reading on from
    // an offset of 30 would list it twice and miss the new one.
    commitLater(folder, "Made meanwhile");
    runTask(state.loadMore());
    ASSERT_EQ(state.commits().size(), 36u);
    EXPECT_EQ(state.commits()[0].message, "Made meanwhile");
    EXPECT_EQ(shasOf(state), git(folder, {"log", "--format=%H"}).split('\n'));
    EXPECT_FALSE(state.hasMore());
}

TEST_F(ProjectCommitsStateTest, LoadMoreDoesNothingWhileLoadingOrWithoutMore)
{
    const QString folder = repositoryWithCommits("work/app", 31);
    ProjectCommitsState state(held);
    state.setProjectURL(folder);
    runTask(state.load(ProjectCommitsState::pageSize));
    ASSERT_TRUE(state.hasMore());

    held->hold("log");
    const auto loading = startModelTask(state.load(ProjectCommitsState::pageSize));
    // The task has already run up to its first wait when `startModelTask` returns, so loading is
    // on without waiting for it.
    ASSERT_TRUE(state.isLoading());
    runTask(state.loadMore());
    EXPECT_EQ(held->logCounts, (std::vector<qint64>{31, 31}));
    ASSERT_TRUE(waitUntil([&] { return held->waitingCount("log") == 1; }));
    held->releaseAll("log");
    ASSERT_TRUE(waitUntil([&] { return loading->finished; }));

    // Otherwise the next `loadMore` would be held too, and `runTask` would wait for a release that
    // never comes.
    held->stopHolding("log");
    runTask(state.loadMore());
    ASSERT_FALSE(state.hasMore());
    runTask(state.loadMore());
    EXPECT_EQ(held->logCounts, (std::vector<qint64>{31, 31, 61}));
}

TEST_F(ProjectCommitsStateTest, OnlyTheLastLoadStartedIsApplied)
{
    const QString folder = repositoryWithCommits("work/app", 10);
    ProjectCommitsState state(held);
    state.setProjectURL(folder);
    held->hold("log");
    const auto first = startModelTask(state.load(8));
    const auto second = startModelTask(state.load(3));
    ASSERT_TRUE(waitUntil([&] { return held->waitingCount("log") == 2; }));
    // Counts loads started, not finished: both are still waiting here.
    EXPECT_EQ(state.generation(), 2);

    // Index 1 is the second call, so the newer load ends first and the older result arrives late.
    held->release("log", 1);
    ASSERT_TRUE(waitUntil([&] { return second->finished; }));
    EXPECT_EQ(state.commits().size(), 3u);
    EXPECT_TRUE(state.hasMore());
    EXPECT_FALSE(state.isLoading());

    // Attached after the second load ended, so a signal counted here can only come from the first.
    QSignalSpy commits(&state, &ProjectCommitsState::commitsChanged);
    QSignalSpy loadingChanges(&state, &ProjectCommitsState::isLoadingChanged);
    held->release("log");
    ASSERT_TRUE(waitUntil([&] { return first->finished; }));
    EXPECT_EQ(state.commits().size(), 3u);
    EXPECT_EQ(commits.count() + loadingChanges.count(), 0);
}

TEST_F(ProjectCommitsStateTest, ALoadWithoutAFolderEndsEmptyAndFinished)
{
    ProjectCommitsState idle;
    QSignalSpy loadingChanges(&idle, &ProjectCommitsState::isLoadingChanged);
    runTask(idle.load(ProjectCommitsState::pageSize));
    EXPECT_TRUE(idle.commits().empty());
    EXPECT_FALSE(idle.hasMore());
    EXPECT_TRUE(idle.hasLoaded());
    EXPECT_EQ(loadingChanges.count(), 0) << "an idle state is not touched";

    // A load on its way for the folder before is overtaken and can no longer end the loading.
    const QString folder = repositoryWithCommits("work/app", 31);
    ProjectCommitsState state(held);
    state.setProjectURL(folder);
    held->hold("log");
    const auto overtaken = startModelTask(state.load(ProjectCommitsState::pageSize));
    ASSERT_TRUE(state.isLoading());
    state.setProjectURL(std::nullopt);
    // This load must turn loading off itself, because the overtaken one no longer may.
    runTask(state.load(ProjectCommitsState::pageSize));
    EXPECT_FALSE(state.isLoading());
    EXPECT_TRUE(state.hasLoaded());
    EXPECT_TRUE(state.commits().empty());
    // Only the overtaken load waits here; the one without a folder made no log call.
    ASSERT_TRUE(waitUntil([&] { return held->waitingCount("log") == 1; }));
    held->releaseAll("log");
    ASSERT_TRUE(waitUntil([&] { return overtaken->finished; }));
    EXPECT_FALSE(state.isLoading());
    EXPECT_TRUE(state.commits().empty());
}

TEST_F(ProjectCommitsStateTest, AFailedLoadKeepsTheCommitsShownUntilOneSucceeds)
{
    const QString folder = repositoryWithCommits("work/app", 2);
    const QString plain = environment.temp.makeFolder("work/plain");
    ProjectCommitsState state;
    state.setProjectURL(folder);
    runTask(state.load(ProjectCommitsState::pageSize));
    QString description;
    try {
        // The same read made directly gives the expected text, so git's wording isn't fixed in the
        // test. 31 is the page size plus one, as the state asks.
        runTask(duzudevi::GitManager::log(plain, std::nullopt, std::nullopt, 31, 5000));
    } catch (const std::exception& error) {
        description = duzudevi::UserFacingError::descriptionOf(error);
    }
    // Stays empty if the read didn't throw, and the comparison below would then mean nothing.
    ASSERT_FALSE(description.isEmpty());

    state.setProjectURL(plain);
    runTask(state.load(ProjectCommitsState::pageSize));
    EXPECT_EQ(state.errorMessage(), description);
    // These are still the commits of the folder before, even though the project has changed.
    EXPECT_EQ(state.commits().size(), 2u);
    EXPECT_FALSE(state.isLoading());
    EXPECT_TRUE(state.hasLoaded());

    state.setProjectURL(folder);
    runTask(state.load(ProjectCommitsState::pageSize));
    EXPECT_EQ(state.errorMessage(), std::nullopt);
}

TEST_F(ProjectCommitsStateTest, ALoadThatFindsNothingNewSignalsNothing)
{
    const QString folder = repositoryWithCommits("work/app", 4);
    ProjectCommitsState state;
    state.setProjectURL(folder);
    runTask(state.load(ProjectCommitsState::pageSize));
    // Attached after the first load, whose own changes would otherwise be counted.
    QSignalSpy commits(&state, &ProjectCommitsState::commitsChanged);
    QSignalSpy more(&state, &ProjectCommitsState::hasMoreChanged);
    QSignalSpy loaded(&state, &ProjectCommitsState::hasLoadedChanged);
    QSignalSpy messages(&state, &ProjectCommitsState::errorMessageChanged);
    QSignalSpy loadingChanges(&state, &ProjectCommitsState::isLoadingChanged);
    runTask(state.load(ProjectCommitsState::pageSize));
    EXPECT_EQ(commits.count() + more.count() + loaded.count() + messages.count(), 0);
    EXPECT_EQ(loadingChanges.count(), 2) << "on and off";
}
