#include "CapturingLogger.h"
#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Git/GitError.h"
#include "Git/GitManagerCreation.h"
#include "Git/GitManagerIdentity.h"
#include "Git/LibGit2Error.h"
#include "Git/ProjectFileCoordinator.h"
#include "Git/RepositoryCreationClaim.h"
#include "GitRemoteTesting.h"
#include "RunTask.h"
#include "ThreadedTcpServer.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <utility>

using namespace duzudevi;
using gittesting::git;
using gittesting::ThreadedTcpServer;
using testsupport::TemporaryFolder;
using namespace std::chrono_literals;

namespace {

// The error the coroutine threw; fails the test when it threw nothing else.
template<class Error>
Error failureOf(QCoro::Task<void> task)
{
    try {
        testsupport::runTask(std::move(task));
    } catch (const Error& error) {
        return error;
    }
    throw std::runtime_error("the expected error was not thrown");
}

class GitManagerCreation : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString work = gittesting::repositoryWithCommit(folder, QStringLiteral("work"));
        bare = folder.filePath(QStringLiteral("remote.git"));
        testsupport::runGit({QStringLiteral("clone"), QStringLiteral("-q"), QStringLiteral("--bare"), work, bare});
    }
    void TearDown() override
    {
        GitManager::useGitHubCredentials(nullptr);
        GitManager::useRepositoryCreationGuard(nullptr);
        Vidiv::resetForTesting();
    }

    QCoro::Task<void> cloneInto(QString source, QString destination) const
    {
        return GitManager::clone(std::move(source), std::move(destination), GitRemoteLimits{{folder.path()}, {}});
    }

    // The one event logged, which must be the clone failure for the destination.
    testsupport::CapturedEvent onlyCloneFailure(const QString& destination) const
    {
        const QList<testsupport::CapturedEvent> events = logger->events();
        EXPECT_EQ(events.size(), 1);
        if (events.isEmpty())
            return {};
        EXPECT_EQ(events.front().level, VidivLogLevel::error);
        EXPECT_EQ(events.front().message, QStringLiteral("Git clone failed"));
        EXPECT_EQ(events.front().field(QStringLiteral("action")), QStringLiteral("git_clone"));
        EXPECT_EQ(events.front().field(QStringLiteral("path")), destination);
        return events.front();
    }

    testsupport::ScopedCapturingLogger logger;
    TemporaryFolder folder;
    QString bare;
};

// Records what the git layer asks, refusing the folders it is told to, and
// whether each released folder held its repository by then.
class RecordingCreationGuard final : public RepositoryCreationGuard {
public:
    explicit RecordingCreationGuard(QStringList refused)
        : m_refused(std::move(refused))
    {
    }

    std::optional<QString> claim(const QString& folder) override
    {
        const std::scoped_lock lock(m_mutex);
        m_claims.append(folder);
        return m_refused.contains(folder) ? std::optional(QStringLiteral("Not here.")) : std::nullopt;
    }
    void release(const QString& folder) override
    {
        const std::scoped_lock lock(m_mutex);
        m_releases.append({folder, QFileInfo::exists(folder + QStringLiteral("/.git/HEAD"))});
    }

    QStringList claims() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_claims;
    }
    QList<std::pair<QString, bool>> releases() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_releases;
    }

private:
    mutable std::mutex m_mutex;
    const QStringList m_refused;
    QStringList m_claims;
    QList<std::pair<QString, bool>> m_releases;
};

} // namespace

TEST_F(GitManagerCreation, ClonesIntoANewFolderAndLogsNothing)
{
    const QString copy = folder.filePath(QStringLiteral("projects/copy"));
    testsupport::runTask(cloneInto(bare, copy));
    EXPECT_EQ(folder.readFile(QStringLiteral("projects/copy/README.md")), QByteArray("hello\n"));
    EXPECT_EQ(git(copy, {QStringLiteral("remote"), QStringLiteral("get-url"), QStringLiteral("origin")}).trimmed(), bare);
    EXPECT_EQ(gittesting::revParse(copy, QStringLiteral("HEAD")), gittesting::revParse(bare, QStringLiteral("main")));
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST_F(GitManagerCreation, ADestinationThatExistsIsRefusedAndLeftAsItWas)
{
    folder.writeFile(QStringLiteral("full/keep.txt"), "keep\n");
    folder.makeFolder(QStringLiteral("empty"));
    folder.writeFile(QStringLiteral("file"), "a file\n");
    QFile::link(folder.filePath(QStringLiteral("nowhere")), folder.filePath(QStringLiteral("dangling")));

    for (const QString& name : {QStringLiteral("full"), QStringLiteral("empty"), QStringLiteral("file"),
                                QStringLiteral("dangling")}) {
        logger->clear();
        const QString destination = folder.filePath(name);
        const GitError refusal = failureOf<GitError>(cloneInto(bare, destination));
        EXPECT_EQ(refusal, GitError::refused(u'\'' + destination
                                             + QStringLiteral("' already exists. A clone goes into a new folder; "
                                                              "choose a name that is not taken.")));
        EXPECT_TRUE(Paths::existsWithoutFollowing(destination)) << qPrintable(name);
        EXPECT_EQ(onlyCloneFailure(destination).fields.keys(),
                  (QStringList{QStringLiteral("action"), QStringLiteral("error"), QStringLiteral("path")}));
    }
    EXPECT_EQ(folder.readFile(QStringLiteral("full/keep.txt")), QByteArray("keep\n"));
    EXPECT_EQ(folder.readFile(QStringLiteral("file")), QByteArray("a file\n"));
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("empty"))).isDir());
    EXPECT_FALSE(folder.exists(QStringLiteral("empty/.git")));
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("dangling"))).isSymLink());
}

TEST_F(GitManagerCreation, ALibGit2FailureRemovesTheFolderItMadeAndLogsItsCodeOperationAndMessage)
{
    folder.makeFolder(QStringLiteral("plain"));
    const QString copy = folder.filePath(QStringLiteral("copy"));
    const LibGit2Error failure = failureOf<LibGit2Error>(cloneInto(folder.filePath(QStringLiteral("plain")), copy));
    EXPECT_EQ(failure.operation(), QStringLiteral("clone"));
    EXPECT_FALSE(Paths::existsWithoutFollowing(copy));

    const testsupport::CapturedEvent event = onlyCloneFailure(copy);
    EXPECT_EQ(event.field(QStringLiteral("error")), failure.message());
    EXPECT_EQ(event.fields.value(QStringLiteral("libgit2_code")), QVariant(qint32(failure.libgit2Code())));
    EXPECT_EQ(event.field(QStringLiteral("libgit2_operation")), QStringLiteral("clone"));
    EXPECT_EQ(event.field(QStringLiteral("libgit2_message")), failure.libgit2Message());
    EXPECT_EQ(event.fields.size(), 6);
}

TEST_F(GitManagerCreation, AGitErrorFailureLogsOnlyActionPathAndErrorWithPasswordsHidden)
{
    ThreadedTcpServer asking(ThreadedTcpServer::askForCredentials);
    TemporaryFolder elsewhere;
    const QString outside = elsewhere.makeFolder(QStringLiteral("outside.git"));
    testsupport::runGit({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare"), outside});
    auto signIn = std::make_shared<gittesting::FakeGitHubCredentials>();
    signIn->storedToken = QStringLiteral("ghs_secret");
    GitManager::useGitHubCredentials(signIn);

    const QString sources[] = {
        outside,
        QStringLiteral("http://me:hunter2@127.0.0.1:") + QString::number(asking.port()) + QStringLiteral("/o/r.git"),
    };
    for (const QString& source : sources) {
        logger->clear();
        const QString copy = folder.filePath(QStringLiteral("copy"));
        const GitError failure = failureOf<GitError>(cloneInto(source, copy));
        EXPECT_FALSE(Paths::existsWithoutFollowing(copy)) << qPrintable(failure.message());
        EXPECT_FALSE(failure.message().contains(QStringLiteral("hunter2"))) << qPrintable(failure.message());

        const testsupport::CapturedEvent event = onlyCloneFailure(copy);
        EXPECT_EQ(event.fields.keys(),
                  (QStringList{QStringLiteral("action"), QStringLiteral("error"), QStringLiteral("path")}));
        EXPECT_EQ(event.field(QStringLiteral("error")), failure.message());
    }
    EXPECT_TRUE(signIn->rejectedTokens.isEmpty()) << "the token goes to GitHub only";
}

TEST_F(GitManagerCreation, InitMakesMissingFoldersAndRefusesAnExistingRepository)
{
    const QString fresh = folder.filePath(QStringLiteral("new/nested/project"));
    testsupport::runTask(GitManager::initRepository(fresh));
    EXPECT_EQ(git(fresh, {QStringLiteral("symbolic-ref"), QStringLiteral("HEAD")}).trimmed(),
              QStringLiteral("refs/heads/main"));
    EXPECT_TRUE(git(fresh, {QStringLiteral("rev-list"), QStringLiteral("--all")}).isEmpty());
    EXPECT_EQ(git(fresh, {QStringLiteral("rev-parse"), QStringLiteral("--is-bare-repository")}).trimmed(),
              QStringLiteral("false"));

    const QString existing = folder.filePath(QStringLiteral("work"));
    const QString head = gittesting::revParse(existing, QStringLiteral("HEAD"));
    const QString linked = folder.writeFile(QStringLiteral("linked/.git"), "gitdir: /nowhere\n");
    for (const QString& repository : {existing, QFileInfo(linked).path()}) {
        EXPECT_EQ(failureOf<GitError>(GitManager::initRepository(repository)), GitError::alreadyARepository());
    }
    EXPECT_EQ(gittesting::revParse(existing, QStringLiteral("HEAD")), head);
    EXPECT_EQ(folder.readFile(QStringLiteral("linked/.git")), QByteArray("gitdir: /nowhere\n"));
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST_F(GitManagerCreation, InitWaitsForAWriteClaimOnItsFolder)
{
    const QString project = folder.filePath(QStringLiteral("claimed"));
    ProjectFileCoordinator::HeldClaim held = testsupport::runTask(ProjectFileCoordinator::shared().acquire(
        ProjectFileCoordinator::Claim::paths({}, {QString()}), ProjectFileCoordinator::projectKey(project)));
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto run = [](QString folder, std::shared_ptr<std::atomic<bool>> done) -> QCoro::Task<void> {
        QCoro::Task<void> initialized = GitManager::initRepository(folder);
        co_await std::move(initialized);
        *done = true;
    };
    QCoro::Task<void> task = run(project, finished);

    EXPECT_FALSE(testsupport::waitUntil([&] { return finished->load(); }, 300ms));
    EXPECT_FALSE(Paths::existsWithoutFollowing(project));
    held.release();
    EXPECT_TRUE(testsupport::waitUntil([&] { return finished->load(); }));
    EXPECT_TRUE(folder.exists(QStringLiteral("claimed/.git/HEAD")));
}

TEST_F(GitManagerCreation, TheCreationGuardIsAskedFirstAndHoldsTheFolderUntilTheRepositoryIsMade)
{
    const QString refusedInit = folder.filePath(QStringLiteral("refused/init"));
    const QString refusedClone = folder.filePath(QStringLiteral("refused-clone"));
    const QString init = folder.filePath(QStringLiteral("made/init"));
    const QString clone = folder.filePath(QStringLiteral("made-clone"));
    auto guard = std::make_shared<RecordingCreationGuard>(QStringList{refusedInit, refusedClone});
    GitManager::useRepositoryCreationGuard(guard);

    EXPECT_EQ(failureOf<GitError>(GitManager::initRepository(refusedInit)), GitError::refused(QStringLiteral("Not here.")));
    EXPECT_EQ(failureOf<GitError>(cloneInto(bare, refusedClone)), GitError::refused(QStringLiteral("Not here.")));
    EXPECT_FALSE(Paths::existsWithoutFollowing(folder.filePath(QStringLiteral("refused"))));
    EXPECT_FALSE(Paths::existsWithoutFollowing(refusedClone));

    testsupport::runTask(GitManager::initRepository(init));
    testsupport::runTask(cloneInto(bare, clone));
    EXPECT_EQ(guard->claims(), (QStringList{refusedInit, refusedClone, init, clone}));
    EXPECT_EQ(guard->releases(), (QList<std::pair<QString, bool>>{{init, true}, {clone, true}}))
        << "held while each was made, and never after a refusal";
}
