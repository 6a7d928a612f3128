#include "Configuration/Vidiv.h"
#include "Git/GitError.h"
#include "Git/GitManagerFrame.h"
#include "Git/LibGit2Repository.h"
#include "GitTesting.h"
#include "RunTask.h"

#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace duzudevi;
using namespace std::chrono_literals;
using testsupport::TemporaryFolder;
using Claim = ProjectFileCoordinator::Claim;
using HeldClaim = ProjectFileCoordinator::HeldClaim;

namespace {

// Waits (on the queue's thread) until the flag is set or the hang limit passed.
bool waitForFlag(const std::atomic<bool>& flag)
{
    return testsupport::blockUntil([&flag] { return flag.load(); });
}

QCoro::Task<int> markingFinished(QCoro::Task<int> task, std::shared_ptr<std::atomic<bool>> finished)
{
    const int value = co_await std::move(task);
    *finished = true;
    co_return value;
}

// A coordinated operation whose body answers 7, with a flag that tells when it ended.
struct CoordinatedRun {
    std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);
    QCoro::Task<int> task;

    explicit CoordinatedRun(const QString& repository)
        : task(markingFinished(GitManager::perform(repository, true, [] { return 7; }), finished))
    {
    }

    bool finishes() { return testsupport::waitUntil([this] { return finished->load(); }); }
    // Only a check that it waits: a busy machine may make it look so anyway.
    bool finishesSoon() { return testsupport::waitUntil([this] { return finished->load(); }, 300ms); }
};

HeldClaim holdWrite(const QString& project, const QString& relativePath)
{
    return testsupport::runTask(ProjectFileCoordinator::shared().acquire(
        Claim::paths({}, {relativePath}), ProjectFileCoordinator::projectKey(project)));
}

class GitOperationFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        userProjects = folder.makeFolder(QStringLiteral("UserProjects"));
        Vidiv::setUserProjectsDirectory(userProjects);
        Vidiv::setProjectsAnywhere(false);
    }
    void TearDown() override { Vidiv::resetForTesting(); }

    TemporaryFolder folder;
    QString userProjects;
};

} // namespace

TEST_F(GitOperationFrame, OneRepositorysOperationsRunInOrderWhileOtherRepositoriesOverlap)
{
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("one"));
    std::atomic<int> running = 0;
    std::atomic<int> overlaps = 0;
    std::vector<int> order;
    std::vector<QCoro::Task<int>> started;
    for (int index = 0; index < 5; ++index) {
        started.push_back(GitManager::perform(repository, false, [&, index] {
            if (running.fetch_add(1) != 0)
                ++overlaps;
            std::this_thread::sleep_for(10ms);
            order.push_back(index);
            running.fetch_sub(1);
            return index;
        }));
    }
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(testsupport::runTask(std::move(started[size_t(index)])), index);
    EXPECT_EQ(order, (std::vector{0, 1, 2, 3, 4}));
    EXPECT_EQ(overlaps, 0);

    // Each body waits to see the other one start: only side by side can both see it.
    const QString other = gittesting::repositoryWithCommit(folder, QStringLiteral("two"));
    std::atomic<bool> firstStarted = false;
    std::atomic<bool> secondStarted = false;
    QCoro::Task<bool> first = GitManager::perform(repository, false, [&] {
        firstStarted = true;
        return waitForFlag(secondStarted);
    });
    QCoro::Task<bool> second = GitManager::perform(other, false, [&] {
        secondStarted = true;
        return waitForFlag(firstStarted);
    });
    EXPECT_TRUE(testsupport::runTask(std::move(first)));
    EXPECT_TRUE(testsupport::runTask(std::move(second)));
}

TEST_F(GitOperationFrame, BodiesRunOffTheCallersThreadAndTheirErrorsComeBackUnchanged)
{
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    const std::thread::id caller = std::this_thread::get_id();
    EXPECT_TRUE(testsupport::runTask(GitManager::perform(repository, false, [caller] {
        return std::this_thread::get_id() != caller;
    })));
    EXPECT_EQ(testsupport::runTask(GitManager::perform(repository, false, [repository] {
                  return LibGit2Repository::headSHA(repository);
              })),
              gittesting::git(repository, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).trimmed());
    try {
        testsupport::runTask(GitManager::perform(repository, false, []() -> int {
            throw GitError::refused(QStringLiteral("Pass a branch name."));
        }));
        FAIL() << "the refusal was lost";
    } catch (const GitError& error) {
        EXPECT_EQ(error, GitError::refused(QStringLiteral("Pass a branch name.")));
    }
}

TEST_F(GitOperationFrame, AFolderWithoutGitFailsBeforeAnyQueueIsMade)
{
    const QString plain = folder.makeFolder(QStringLiteral("plain"));
    bool ran = false;
    EXPECT_THROW(testsupport::runTask(GitManager::perform(plain, false, [&] { return ran = true; })), GitError);
    EXPECT_THROW(testsupport::runTask(GitManager::perform(plain, true, [&] { return ran = true; })), GitError);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(RepositoryQueues::shared().hasQueue(plain));

    // A worktree's ".git" file is enough for the frame.
    folder.writeFile(QStringLiteral("linked/.git"), "gitdir: /elsewhere\n");
    EXPECT_TRUE(testsupport::runTask(GitManager::perform(folder.filePath(QStringLiteral("linked")), false, [] { return true; })));
}

TEST_F(GitOperationFrame, ALinkAndTheRealPathShareOneQueueLabelledAsPassed)
{
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("MyApp"));
    ASSERT_TRUE(QFile::link(repository, folder.filePath(QStringLiteral("Shortcut"))));
    PooledSerialQueue& real = RepositoryQueues::shared().queue(repository);
    PooledSerialQueue& linked = RepositoryQueues::shared().queue(folder.filePath(QStringLiteral("Shortcut")));
    EXPECT_EQ(&real, &linked);
    EXPECT_EQ(&real, &RepositoryQueues::shared().queue(repository + QStringLiteral("/./src/../")));
    EXPECT_EQ(real.name(), QStringLiteral("duzudevi.git.MyApp"));
    EXPECT_EQ(RepositoryQueues::queueLabel(folder.filePath(QStringLiteral("Shortcut/"))),
              QStringLiteral("duzudevi.git.Shortcut"));
}

TEST_F(GitOperationFrame, TheProjectOfARepositoryIsTheFolderDirectlyInsideUserProjects)
{
    const QString outside = folder.makeFolder(QStringLiteral("Elsewhere/Tool"));
    const QString app = folder.makeFolder(QStringLiteral("UserProjects/App"));
    const QString library = folder.makeFolder(QStringLiteral("UserProjects/App/packages/lib"));
    ASSERT_TRUE(QFile::link(library, folder.filePath(QStringLiteral("Elsewhere/lib-link"))));

    EXPECT_EQ(GitManager::projectFolder(outside), outside);
    EXPECT_EQ(GitManager::projectFolder(app), app);
    EXPECT_EQ(GitManager::projectFolder(library), app);
    EXPECT_EQ(GitManager::projectFolder(folder.filePath(QStringLiteral("Elsewhere/lib-link"))), app);
    EXPECT_EQ(GitManager::projectFolder(userProjects), userProjects);

    Vidiv::setUserProjectsDirectory(std::nullopt);
    EXPECT_EQ(GitManager::projectFolder(library), library);
}

TEST_F(GitOperationFrame, ARepositoryAmongSeveralClaimsOnlyItsOwnFolder)
{
    const QString app = folder.makeFolder(QStringLiteral("UserProjects/App"));
    const QString library = gittesting::repositoryWithCommit(folder, QStringLiteral("UserProjects/App/packages/lib"));

    EXPECT_EQ(GitManager::projectClaim(ProjectFileCoordinator::Access::tree(), library).access,
              ProjectFileCoordinator::Access::write({library}));
    {
        HeldClaim besideIt = holdWrite(app, QStringLiteral("docs/notes.md"));
        CoordinatedRun run(library);
        EXPECT_TRUE(run.finishes());
        EXPECT_EQ(testsupport::runTask(std::move(run.task)), 7);
    }
    HeldClaim insideIt = holdWrite(app, QStringLiteral("packages/lib/src/main.cpp"));
    CoordinatedRun run(library);
    EXPECT_FALSE(run.finishesSoon());
    insideIt.release();
    EXPECT_EQ(testsupport::runTask(std::move(run.task)), 7);
}

TEST_F(GitOperationFrame, ARepositoryThatIsItsProjectClaimsTheWholeTreeOnlyWhenCoordinated)
{
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("UserProjects/Solo"));
    EXPECT_EQ(GitManager::projectClaim(ProjectFileCoordinator::Access::tree(), repository).access,
              ProjectFileCoordinator::Access::tree());

    HeldClaim fileTool = holdWrite(repository, QStringLiteral("README.md"));
    EXPECT_EQ(testsupport::runTask(GitManager::perform(repository, false, [] { return 1; })), 1);
    CoordinatedRun run(repository);
    EXPECT_FALSE(run.finishesSoon());
    fileTool.release();
    EXPECT_EQ(testsupport::runTask(std::move(run.task)), 7);
}

TEST_F(GitOperationFrame, ABodyThatThrowsStillGivesItsClaimBack)
{
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("UserProjects/Solo"));
    EXPECT_THROW(testsupport::runTask(GitManager::perform(repository, true, []() -> int {
                     throw std::runtime_error("the body failed");
                 })),
                 std::runtime_error);
    EXPECT_EQ(ProjectFileCoordinator::shared().snapshot(ProjectFileCoordinator::projectKey(repository)), std::nullopt);
    CoordinatedRun next(repository);
    EXPECT_TRUE(next.finishes());
}
