/*
 * Checks that a confined command and the making of a git repository keep out of each other's way,
 * whichever comes first. A command holds its writable roots from before it looks for ".git"
 * entries until it ends, and a repository claims its folder while it is made. Without this, a
 * ".git" could appear after the command's look and stay writable for it. The first tests use the
 * CommandWriteRoots table alone; the later ones run sandboxed commands and GitManager calls that
 * meet in the shared table.
 */
#include "Core/Shell/CommandWriteRoots.h"

#include "Core/Shell/BackgroundServer.h"
#include "Core/Shell/CommandEnvironment.h"
#include "Core/Shell/CommandLine.h"
#include "Core/Shell/ForegroundCommand.h"
#include "Core/Shell/InstalledRepositoryCreationGuard.h"
#include "Core/Shell/ShellProcess.h"

#include "Git/GitError.h"
#include "Git/GitManagerCreation.h"

#include "GitCommandLine.h"
#include "RunTask.h"
#include "TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <functional>
#include <future>
#include <mutex>

namespace vosk::ShellSessions {
namespace {

using duzudevi::GitError;
namespace GitManager = duzudevi::GitManager;

// The root named here is the folder that the running command can write, not the one asked for. An
// init in "app" is therefore refused with the chat's folder in the text.
QString runningCommandText(const QString& root)
{
    return QStringLiteral("A command that is still running can write in '") + root
        + QStringLiteral("', so no repository is made there while it runs. Stop it first (background_process stops "
                         "one that runs in the background), then try again.");
}

// Here it is the other way round: the text names the claimed folder, even when the command's root
// lies above it.
QString beingMadeText(const QString& folder)
{
    return QStringLiteral("The command did not run: a repository is being made in '") + folder
        + QStringLiteral("', where it could write. Run it again once that is done.");
}

// The GitError the task threw; fails the test when it threw nothing or something else.
GitError gitFailureOf(QCoro::Task<void> task)
{
    try {
        testsupport::runTask(std::move(task));
    } catch (const GitError& error) {
        return error;
    } catch (const std::exception& other) {
        // There is no GitError to return, so the error goes on and ends the test. The failure is
        // recorded first, to keep the reason visible.
        ADD_FAILURE() << "another error: " << other.what();
        throw;
    }
    ADD_FAILURE() << "nothing was thrown";
    throw std::runtime_error("nothing was thrown");
}

PackToolOutcome runConfined(const QString& command, const QString& folder)
{
    return testsupport::runTask(
        runForeground(command, folder, duzudevi::AgentScope(folder), 120, Confinement::confined, {}));
}

// A repository with one commit, to clone from.
QString sourceRepository(const testsupport::TemporaryFolder& folder)
{
    const QString source = testsupport::initRepository(folder, QStringLiteral("source"));
    folder.writeFile(QStringLiteral("source/README.md"), "hello\n");
    testsupport::runGit({QStringLiteral("-C"), source, QStringLiteral("add"), QStringLiteral(".")});
    // Name and address are given for this one commit, so it works on a computer where git has no
    // identity set.
    testsupport::runGit({QStringLiteral("-C"), source, QStringLiteral("-c"), QStringLiteral("user.name=Test"),
                         QStringLiteral("-c"), QStringLiteral("user.email=test@example.com"), QStringLiteral("commit"),
                         QStringLiteral("-qm"), QStringLiteral("first")});
    return source;
}

// A command's roots as the sandbox finds them: the chat's folders first.
std::vector<WritableRoot> rootsOf(const QStringList& chatFolders)
{
    ResolvedRoots resolved;
    WritableRoots found = writableRoots(chatFolders, {}, {}, resolved);
    EXPECT_TRUE(found.refusal.isEmpty()) << found.refusal.toStdString();
    // Returning a member of a local object would copy it, hence the explicit move.
    return std::move(found.roots);
}

// Claims and command holds on a table of the test's own, without processes.
TEST(CommandWriteRoots, aClaimIsRefusedInAFolderACommandCanWriteHoweverItIsNamed)
{
    const testsupport::TemporaryFolder folder;
    const QString root = folder.makeFolder(QStringLiteral("project"));
    folder.makeFolder(QStringLiteral("project2"));
    QFile::link(root, folder.filePath(QStringLiteral("link")));
    CommandWriteRoots table;
    // The hold stays in this variable and stands behind the refusals below until it is released
    // near the end.
    const CommandWriteRoots::HoldOrRefusal command = table.holdForCommand(rootsOf({root}));
    ASSERT_TRUE(command.hold) << command.refusal.toStdString();

    // A claim is refused at or below the root, also through a link or for folders that do not
    // exist yet. The folder above is granted, because its ".git" would lie beside "project", where
    // the command cannot write. "project2" shows that whole path parts are compared, not the start
    // of the text.
    const struct {
        const char* name;
        QString folder;
        std::optional<QString> refusal;
    } cases[] = {
        {"the root itself", root, runningCommandText(root)},
        {"a missing folder below it", folder.filePath(QStringLiteral("project/new/deeper")), runningCommandText(root)},
        {"through a link into it", folder.filePath(QStringLiteral("link/sub")), runningCommandText(root)},
        {"the folder above it", folder.path(), std::nullopt},
        {"a neighbour whose name starts the same", folder.filePath(QStringLiteral("project2")), std::nullopt},
        {"the temporary folder, which it writes but keeps nothing of", QStringLiteral("/tmp"), std::nullopt},
    };
    for (const auto& example : cases) {
        // A granted claim is released at once, so that no case depends on the one before it.
        const std::optional<QString> refusal = table.claim(example.folder);
        EXPECT_EQ(refusal, example.refusal) << example.name;
        if (!refusal)
            table.release(example.folder);
    }

    // The command writes the folder under its new name; the old name is another folder now.
    const QString renamed = folder.filePath(QStringLiteral("renamed"));
    // The hold follows the folder and not its path. After the rename, a claim in "renamed" is
    // refused with the new name in the text, while the new folder at the old path is free.
    ASSERT_TRUE(QDir().rename(root, renamed));
    folder.makeFolder(QStringLiteral("project"));
    EXPECT_EQ(table.claim(renamed + QStringLiteral("/sub")), runningCommandText(renamed));
    EXPECT_EQ(table.claim(root), std::nullopt);
    table.release(root);

    command.hold->release();
    EXPECT_EQ(table.claim(renamed), std::nullopt) << "a released hold is gone";
}

TEST(CommandWriteRoots, noCommandStartsThatCouldWriteWhereARepositoryIsBeingMade)
{
    const testsupport::TemporaryFolder folder;
    const QString root = folder.makeFolder(QStringLiteral("project"));
    const QString other = folder.makeFolder(QStringLiteral("other"));
    const QString made = folder.filePath(QStringLiteral("project/new"));
    CommandWriteRoots table;
    // The claimed folder does not exist yet, as with a clone into a new folder.
    ASSERT_EQ(table.claim(made), std::nullopt);

    // The free root comes first and the conflicting one second, so looking at the first root alone
    // would wrongly let the command start.
    const CommandWriteRoots::HoldOrRefusal refused = table.holdForCommand(rootsOf({other, root}));
    EXPECT_FALSE(refused.hold);
    EXPECT_EQ(refused.refusal, beingMadeText(made));
    // The result is a temporary, so its hold ends with this statement and does not disturb the
    // later claims.
    EXPECT_TRUE(table.holdForCommand(rootsOf({other})).hold) << "a command elsewhere starts";
    folder.makeFolder(QStringLiteral("project/new/below"));
    EXPECT_TRUE(table.holdForCommand(rootsOf({made + QStringLiteral("/below")})).hold)
        << "one below cannot write the new \".git\"";
    // The claim was made while the folder was missing. It must still match now that the folder
    // exists.
    EXPECT_FALSE(table.holdForCommand(rootsOf({made})).hold) << "made since the claim, the folder itself is held";

    table.release(made);
    // Wrapped in an optional so that it can be destroyed in the middle of the test. This checks
    // that a hold ends with its object, without a call to release.
    std::optional<CommandWriteRoots::HoldOrRefusal> after = table.holdForCommand(rootsOf({root}));
    EXPECT_TRUE(after->hold);
    after.reset();
    EXPECT_EQ(table.claim(root), std::nullopt) << "a dropped hold is gone";
}

// Real confined commands in a chat's folder, and the git layer asked by the
// application's table as the launch installs it.
class RepositoriesBesideCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping has to happen in SetUp for the test body not to run. The reason is shown in
        // place of failures that would only say that this computer has no working sandbox.
        if (const QString reason = shelltests::sandboxUnavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
    }

    QCoro::Task<void> cloneInto(QString destination) const
    {
        return GitManager::clone(source, std::move(destination), duzudevi::GitRemoteLimits{{sources.path()}, {}});
    }

    // Declared first, the guard is in place before the folders exist and is removed after they are
    // gone.
    shelltests::InstalledRepositoryCreationGuard guard;
    testsupport::TemporaryFolder folder;
    testsupport::TemporaryFolder sources;
    // Uses the folder declared above it, so the two must stay in this order. It lies outside the
    // chat's folder, where the command's hold does not reach.
    QString source = sourceRepository(sources);
};

TEST_F(RepositoriesBesideCommands, aRunningBackgroundCommandKeepsNewRepositoriesOutOfItsFolderUntilItIsStopped)
{
    folder.makeFolder(QStringLiteral("app"));
    // Once the start has answered, the server runs and keeps its hold on the chat's folder.
    shelltests::BackgroundServer server(folder.path());
    ASSERT_TRUE(server.started().success) << server.started().message.toStdString();

    // Both ways of making a repository go through the same guard, so the cases treat them alike.
    const auto init = [](const QString& at) { return GitManager::initRepository(at); };
    const auto clone = [this](const QString& at) { return cloneInto(at); };
    const struct {
        const char* name;
        QString made;
        std::function<QCoro::Task<void>(const QString&)> make;
    } cases[] = {
        {"init in the chat's folder", folder.path(), init},
        {"init in a folder below", folder.filePath(QStringLiteral("app")), init},
        {"init in a missing folder below", folder.filePath(QStringLiteral("new/nested")), init},
        {"clone into a new folder", folder.filePath(QStringLiteral("copy")), clone},
    };
    for (const auto& example : cases) {
        // The refusal names the chat's folder in each case, since that is the root being held,
        // even for "new/nested" further down.
        EXPECT_EQ(gitFailureOf(example.make(example.made)), GitError::refused(runningCommandText(folder.path())))
            << example.name;
    }
    // The claim is asked for before anything is made. The missing folders "new" and "copy" would
    // otherwise be left behind by a refused attempt.
    EXPECT_FALSE(folder.exists(QStringLiteral(".git")));
    EXPECT_FALSE(folder.exists(QStringLiteral("app/.git")));
    EXPECT_FALSE(folder.exists(QStringLiteral("new")));
    EXPECT_FALSE(folder.exists(QStringLiteral("copy")));

    // The stop answers after the whole group has ended, so the hold is gone by the time the same
    // cases run again and succeed.
    ASSERT_TRUE(server.stop().success);
    for (const auto& example : cases)
        EXPECT_NO_THROW(testsupport::runTask(example.make(example.made))) << example.name;
    EXPECT_EQ(folder.readFile(QStringLiteral("copy/README.md")), QByteArray("hello\n"));

    // The next command finds them and cannot write them.
    const QByteArray config = folder.readFile(QStringLiteral(".git/config"));
    const QByteArray clonedConfig = folder.readFile(QStringLiteral("copy/.git/config"));
    // The semicolons let each write be tried although the one before it failed, which is why the
    // message appears three times. The two nested repositories must be found as well as the one at
    // the top.
    const PackToolOutcome written = runConfined(QStringLiteral("echo x >> .git/config; echo x >> copy/.git/config; "
                                                               "echo x >> app/.git/config"),
                                                folder.path());
    EXPECT_FALSE(written.success);
    EXPECT_EQ(written.message.count(QStringLiteral("Read-only file system")), 3) << written.message.toStdString();
    EXPECT_EQ(folder.readFile(QStringLiteral(".git/config")), config);
    EXPECT_EQ(folder.readFile(QStringLiteral("copy/.git/config")), clonedConfig);
}

TEST_F(RepositoriesBesideCommands, aCommandThatLookedBeforeTheRepositoryKeepsItFromBeingMadeUntilItEnds)
{
    const ShellProcess::Environment environment = testsupport::runTask(commandEnvironment());
    const QString looked = folder.makeFolder(QStringLiteral("looked"));
    // This prepares the command without starting it, which opens the gap between its look for
    // ".git" and its run. The hold has to cover that gap too.
    std::variant<CommandLine, QString> line = commandLine(QStringLiteral("test ! -e .git"), looked,
                                                          duzudevi::AgentScope(looked), Confinement::confined,
                                                          environment);
    ASSERT_TRUE(std::holds_alternative<CommandLine>(line)) << std::get<QString>(line).toStdString();
    // A reference into the variant, so the variant has to stay alive while the command is spawned
    // and handed over.
    CommandLine& prepared = std::get<CommandLine>(line);

    // Prepared, not started yet: its look for ".git" entries is done.
    EXPECT_EQ(gitFailureOf(GitManager::initRepository(looked)), GitError::refused(runningCommandText(looked)));
    EXPECT_FALSE(folder.exists(QStringLiteral("looked/.git")));

    const std::shared_ptr<ShellProcess> process = ShellProcess::spawn(
        prepared.executable, prepared.arguments, prepared.environment, [](QByteArrayView) {}, prepared.options);
    prepared.inherited.clear();
    // From here the hold lasts as long as the process. The prepared line is still in scope at the
    // later init, which can succeed only because the hold ended with the process and not with this
    // variable.
    prepared.keepUntilEnd(*process);
    ASSERT_TRUE(testsupport::waitUntil([&process] { return process->hasEnded(); }));
    // The command tests that there is no ".git", so exit code 0 shows that the refused init had
    // left nothing for it to find.
    EXPECT_EQ(process->endingIfKnown(), ShellProcessEnding::exited(0)) << "it ran and found no \".git\"";
    EXPECT_NO_THROW(testsupport::runTask(GitManager::initRepository(looked))) << "once it has ended";

    // One that never starts holds nothing back once it is dropped.
    const QString dropped = folder.makeFolder(QStringLiteral("dropped"));
    {
        // The inner block destroys the prepared command before the next init, and its hold must go
        // with it.
        const std::variant<CommandLine, QString> unused = commandLine(QStringLiteral("true"), dropped,
                                                                      duzudevi::AgentScope(dropped),
                                                                      Confinement::confined, environment);
        ASSERT_TRUE(std::holds_alternative<CommandLine>(unused));
    }
    EXPECT_NO_THROW(testsupport::runTask(GitManager::initRepository(dropped)));
}

// The application's table, holding each claim it grants until the test lets
// it go: a repository is being made until then.
class PausingGuard final : public duzudevi::RepositoryCreationGuard {
public:
    // Waits inside the claim, after the shared table has granted it, so a test can act while the
    // claim stands. The flag is set before the wait, or the test would never see it. A refusal
    // returns at once, since nothing is being made then.
    std::optional<QString> claim(const QString& folder) override
    {
        std::optional<QString> refusal = CommandWriteRoots::shared()->claim(folder);
        if (!refusal) {
            claimed = true;
            m_goAhead.wait();
        }
        return refusal;
    }
    void release(const QString& folder) override { CommandWriteRoots::shared()->release(folder); }

    void letGo()
    {
        // The test and LetGoAtEnd both call this. Setting a promise a second time throws, so the
        // second call must do nothing.
        std::call_once(m_letGoOnce, [this] { m_letGo.set_value(); });
    }

    // Set on the thread that asks for the claim and read by the waiting test, hence atomic.
    std::atomic<bool> claimed = false;

private:
    std::promise<void> m_letGo;
    // Built from the promise above, which must therefore be declared first. Once the promise is
    // set the future stays ready, so later claims pass without waiting.
    std::shared_future<void> m_goAhead = m_letGo.get_future().share();
    std::once_flag m_letGoOnce;
};

// A test that ends early still lets the paused queue go on.
struct LetGoAtEnd {
    PausingGuard& guard;
    ~LetGoAtEnd() { guard.letGo(); }
};

// Shared between the coroutine and the test. The failure is written before "done" is set, so it
// may be read only once "done" has been seen.
struct RunningInit {
    std::atomic<bool> done = false;
    std::exception_ptr failure;
};

// The parameters are taken by value, because the coroutine goes on after the caller's expression
// has ended and a reference could dangle.
QCoro::Task<void> initInTheBackground(QString folder, std::shared_ptr<RunningInit> running)
{
    try {
        QCoro::Task<void> initialized = GitManager::initRepository(folder);
        co_await std::move(initialized);
    } catch (...) {
        // The error is kept for the test to look at, and "done" follows in either case, so a
        // failed init cannot leave the test waiting.
        running->failure = std::current_exception();
    }
    running->done = true;
}

TEST(RepositoryBeingMade, noCommandStartsInItsFolderUntilItIsMadeAndThenItCannotWriteIt)
{
    if (const QString reason = shelltests::sandboxUnavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    const testsupport::TemporaryFolder folder;
    const testsupport::TemporaryFolder elsewhere;
    auto pausing = std::make_shared<PausingGuard>();
    const LetGoAtEnd letGoAtEnd{*pausing};
    const shelltests::InstalledRepositoryCreationGuard installed(pausing);
    auto running = std::make_shared<RunningInit>();
    // The task starts at once and goes on while the test continues. The variable is kept until the
    // end of the test.
    QCoro::Task<void> init = initInTheBackground(folder.path(), running);
    // Waiting for either flag lets an init that fails before its claim end the wait early. The
    // next line then tells the two apart.
    ASSERT_TRUE(testsupport::waitUntil([&] { return pausing->claimed || running->done; }));
    ASSERT_TRUE(pausing->claimed) << "the init asked before it made anything";

    // The command is refused as a whole and does not run. At this moment there is no finished
    // ".git" that the sandbox could protect.
    EXPECT_EQ(runConfined(QStringLiteral("echo x > .git/config"), folder.path()),
              PackToolOutcome::failure(beingMadeText(folder.path())));
    {
        // A background start meets the same refusal as a foreground one. The block ends this
        // helper before the repository is finished.
        const shelltests::BackgroundServer server(folder.path());
        EXPECT_EQ(server.started(), PackToolOutcome::failure(beingMadeText(folder.path())));
    }
    EXPECT_TRUE(runConfined(QStringLiteral("true"), elsewhere.path()).success) << "a command elsewhere runs";

    // The init goes on from its claim, finishes the repository and gives the claim up.
    pausing->letGo();
    ASSERT_TRUE(testsupport::waitUntil([&] { return running->done.load(); }));
    EXPECT_FALSE(running->failure);
    ASSERT_TRUE(folder.exists(QStringLiteral(".git/config")));
    const QByteArray config = folder.readFile(QStringLiteral(".git/config"));
    // The same folder accepts commands again, and this one finds the new ".git" when it is
    // prepared. The write now fails at the read-only mount, no longer because of a claim.
    const PackToolOutcome written = runConfined(QStringLiteral("echo x >> .git/config"), folder.path());
    EXPECT_FALSE(written.success);
    EXPECT_TRUE(written.message.contains(QStringLiteral("Read-only file system"))) << written.message.toStdString();
    EXPECT_EQ(folder.readFile(QStringLiteral(".git/config")), config);
}

} // namespace
} // namespace vosk::ShellSessions
