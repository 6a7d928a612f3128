#include "Core/GameTemplate/GameSetUp.h"
#include "Core/GameTemplate/GameTemplateCopy.h"

#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/StepJournals/StepJournal.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ProjectLocations.h"

#include "GitCommandLine.h"
#include "RunTask.h"
#include "Support/KilledAtChangingCall.h"
#include "Support/KilledChangeChild.h"
#include "Support/KilledTwiceAtChangingCalls.h"
#include "Support/PromptResources.h"
#include "Support/ScopedChatSessions.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

// create_game runs in a child process that is killed at each step its journal
// records, or just before one of its calls that change a file; the next
// launch, run here on what the child left, must find the repository empty,
// or the template whole in its first commit, and no lock file of git's.

namespace vosk::GameTemplateCopy {
namespace {

QStringList allNamesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The project "Studio" with the empty game repository "Arcade", and a small Phaser template.
class GameSetUpCrash {
public:
    GameSetUpCrash()
    {
        resources.folder.writeFile("Templates/Game/index.html", "<title>ProjectName</title>\n");
        resources.folder.writeFile("Templates/Game/game.json", "{\"name\": \"ProjectName\", \"engine\": \"phaser\"}\n");
        resources.folder.writeFile("Templates/Game/src/main.js", "// ProjectName\n");
        resources.folder.writeFile("Templates/Game/src/scenes/Start.js", "// start\n");
        arcade = testsupport::initRepository(environment.temp, "projects/Studio/Arcade");
        duzudevi::ProjectLocations::setSharedForTesting(nullptr);
        {
            duzudevi::ProjectsManager projects(
                true, duzudevi::StoreContext{duzudevi::ProjectLocations::shared(), sessions.chats()});
            projects.addProject(studio);
        }
        RunConfigurationStore::setRepoType(RepoType::game, "Arcade", studio);
        duzudevi::ProjectLocations::setSharedForTesting(nullptr);
    }
    ~GameSetUpCrash() { duzudevi::ProjectLocations::setSharedForTesting(nullptr); }

    tests::ChildRun run(const tests::Kill& kill)
    {
        return tests::runChangeChild("create-game", environment.temp.path(), kill);
    }

    QString mode() const { return QStringLiteral("create-game"); }
    QString root() const { return environment.temp.path(); }

    // The game's files but git's own, and what git says of them.
    tests::ReaderView reading() const
    {
        tests::ReaderView view;
        tests::addItemsOfFolder(arcade, view);
        std::erase_if(view, [](const auto& item) { return item.first.startsWith(QStringLiteral(".git/")); });
        view["(git log)"] = testsupport::gitOutput({"-C", arcade, "log", "--all", "--format=%s"}).toUtf8();
        view["(git status)"] = testsupport::gitOutput({"-C", arcade, "status", "--porcelain"}).toUtf8();
        return view;
    }

    // create_game again: it sets up the repository the launch emptied, and refuses one it found made.
    void retry(bool made)
    {
        const PackToolOutcome outcome = testsupport::runTask(GameSetUp::setUpTemplate(
            duzudevi::Json{{"engine", "phaser"}, {"repository", "Arcade"}}, duzudevi::AgentScope(studio)));
        EXPECT_EQ(outcome.success, !made) << outcome.message.toStdString();
    }

    tests::ChangingCallRun runKilledAtChangingCall(int killAt)
    {
        return tests::runChangeChildKilledAtChangingCall("create-game", environment.temp.path(), killAt);
    }

    // What a kill inside libgit2's commit leaves.
    void leaveCommitLocks() const
    {
        for (const char* lock : {"index.lock", "HEAD.lock", "refs/heads/main.lock"})
            environment.temp.writeFile(QStringLiteral("projects/Studio/Arcade/.git/") + lock, "");
    }

    // The launch, killed where it has recorded the commit it is about to
    // make, as a kill there would end it; whether it got there.
    bool launchKilledAtItsCommit() const
    {
        StepJournal::setStepHookForTesting([](const QString& kind, const QString& step) {
            if (kind == QStringLiteral("FileChanges") && step == QStringLiteral("following-up"))
                throw std::runtime_error("killed while committing");
        });
        bool killed = false;
        try {
            tests::finishInterruptedWork();
        } catch (const std::runtime_error&) {
            killed = true;
        }
        StepJournal::setStepHookForTesting(nullptr);
        return killed;
    }

    // What the launch runs, then whether it found the template made; either
    // way the repository is one of the two and holds no lock of git's.
    bool madeAfterLaunch() const
    {
        tests::finishInterruptedWork();
        EXPECT_TRUE(StepJournal::unfinished("FileChanges").empty());
        EXPECT_TRUE(StepJournal::unfinished("GameSetUps").empty());
        EXPECT_FALSE(QFile::exists(arcade + "/.git/index.lock"));
        EXPECT_FALSE(QFile::exists(arcade + "/.git/HEAD.lock"));
        EXPECT_EQ(QDir(arcade + "/.git/refs/heads").entryList({"*.lock"}, QDir::Files | QDir::Hidden), QStringList());
        const QStringList names = allNamesIn(arcade);
        if (names == QStringList{".git"}) {
            EXPECT_EQ(testsupport::gitOutput({"-C", arcade, "rev-list", "--all"}), QString());
            return false;
        }
        EXPECT_EQ(names, (QStringList{".git", "game.json", "index.html", "src"}));
        EXPECT_EQ(environment.temp.readFile("projects/Studio/Arcade/index.html"), "<title>Arcade</title>\n");
        EXPECT_EQ(environment.temp.readFile("projects/Studio/Arcade/src/scenes/Start.js"), "// start\n");
        EXPECT_EQ(testsupport::gitOutput({"-C", arcade, "log", "--format=%s"}), "Initial commit\n");
        EXPECT_EQ(testsupport::gitOutput({"-C", arcade, "ls-tree", "-r", "--name-only", "HEAD"}),
                  "game.json\nindex.html\nsrc/main.js\nsrc/scenes/Start.js\n");
        EXPECT_EQ(testsupport::gitOutput({"-C", arcade, "status", "--porcelain"}), QString());
        return true;
    }

    tests::ScopedProjectsEnvironment environment{true};
    tests::ScopedChatSessions sessions{environment.temp.filePath("app/ZRChats")};
    tests::ScopedPromptResources resources;
    QString studio = environment.projectFolder("Studio");
    QString arcade;
};

TEST(InterruptedGameSetUpTest, ASetUpKilledAtAnyStepLeavesAnEmptyRepositoryOrTheCommittedTemplate)
{
    // The steps it records: the writing, the switching, the clearing, then the commit.
    constexpr int writingSteps = 1;
    constexpr int recordedSteps = 4;
    for (int step = 1; step <= recordedSteps + 1; ++step) {
        SCOPED_TRACE(step);
        GameSetUpCrash crash;
        EXPECT_EQ(crash.run({step, std::nullopt}).killed, step <= recordedSteps);
        const bool made = crash.madeAfterLaunch();
        EXPECT_EQ(made, step > writingSteps);
        if (!made) {
            // Empty again, so create_game takes it.
            EXPECT_FALSE(crash.run({}).killed);
            EXPECT_TRUE(crash.madeAfterLaunch());
        }
    }
}

TEST(InterruptedGameSetUpTest, ASetUpAndItsRecoveryKilledAnywhereLeaveAnEmptyRepositoryOrTheCommittedTemplate)
{
    tests::expectWholeAfterTwoKills("create_game", [] { return std::make_unique<GameSetUpCrash>(); });
}

TEST(InterruptedGameSetUpTest, ACommitKilledMidwayIsMadeAtTheLaunchPastTheLocksItLeft)
{
    constexpr int committingStep = 4;
    GameSetUpCrash crash;
    ASSERT_TRUE(crash.run({committingStep, std::nullopt}).killed);
    crash.leaveCommitLocks();
    EXPECT_TRUE(crash.madeAfterLaunch());
}

// The set-up killed while placing its files, then the launch that finishes it
// killed while it commits: the launch after those finds the commit made, past
// the locks the second kill left.
TEST(InterruptedGameSetUpTest, ALaunchKilledWhileCommittingAKilledSetUpIsFollowedByOneThatCommits)
{
    constexpr int switchingStep = 2;
    GameSetUpCrash crash;
    ASSERT_TRUE(crash.run({switchingStep, std::nullopt}).killed);
    ASSERT_TRUE(crash.launchKilledAtItsCommit());
    crash.leaveCommitLocks();
    EXPECT_TRUE(crash.madeAfterLaunch());
}

// The set-up killed before any of its calls that change a file, the launch
// after it killed at its commit when it gets that far (a kill inside the
// set-up's own commit left git's real locks instead), then a clean launch:
// the repository is empty and taken by a retry, or holds the whole template
// in its first commit, with no lock and no journal left. A lock left for
// good would fail every later commit while a retry answers "already set up".
TEST(InterruptedGameSetUpTest, ASetUpKilledAtAnyChangingCallThenALaunchKilledAtItsCommitEndInTheCommittedTemplate)
{
    int total = 0;
    {
        GameSetUpCrash whole;
        const tests::ChangingCallRun run = whole.runKilledAtChangingCall(0);
        EXPECT_EQ(run.exitCode, 0);
        total = run.changingCalls;
        EXPECT_TRUE(whole.madeAfterLaunch());
    }
    int launchesKilled = 0;
    int leftEmpty = 0;
    for (const int call : tests::killPoints(total, 30)) {
        SCOPED_TRACE(call);
        GameSetUpCrash crash;
        ASSERT_TRUE(tests::killedOrEndedBefore(crash.runKilledAtChangingCall(call), call));
        if (crash.launchKilledAtItsCommit()) {
            ++launchesKilled;
            crash.leaveCommitLocks();
        }
        if (crash.madeAfterLaunch())
            continue;
        ++leftEmpty;
        EXPECT_EQ(crash.runKilledAtChangingCall(0).exitCode, 0);
        EXPECT_TRUE(crash.madeAfterLaunch());
    }
    // Kills fell while the files were written and while they were switched.
    EXPECT_GT(leftEmpty, 0);
    EXPECT_GT(launchesKilled, 0);
}

// A set-up of an earlier version killed midway left its own journal and the
// template staged in its hidden folder; the launch finishes it once, as that
// version would have.
TEST(InterruptedGameSetUpTest, AnEarlierVersionsSetUpIsFinishedAtTheLaunchAsItWouldHaveBeen)
{
    const struct {
        const char* step;
        // Entries still in the hidden folder; the others are in place.
        QStringList staged;
        bool made;
        bool locks;
    } cases[] = {
        {"staging index.html", {"game.json", "index.html"}, false, false},
        {"placing index.html", {"index.html", "src"}, true, false},
        {"committing", {}, true, true},
    };
    const std::map<QString, QByteArray> files{{"game.json", "{\"name\": \"Arcade\", \"engine\": \"phaser\"}\n"},
                                              {"index.html", "<title>Arcade</title>\n"},
                                              {"src/main.js", "// Arcade\n"},
                                              {"src/scenes/Start.js", "// start\n"}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.step);
        GameSetUpCrash crash;
        for (const auto& [path, bytes] : files) {
            const bool staged = each.staged.contains(path.section(u'/', 0, 0));
            if (staged || each.made)
                crash.environment.temp.writeFile(QStringLiteral("projects/Studio/Arcade/")
                                                     + (staged ? QStringLiteral(".tarnwick-template/") : QString()) + path,
                                                 bytes);
        }
        if (each.locks)
            crash.leaveCommitLocks();
        StepJournal::begin("GameSetUps", duzudevi::Json{{"repository", crash.arcade.toStdString()}}, each.step);
        EXPECT_EQ(crash.madeAfterLaunch(), each.made);
    }
}

} // namespace
} // namespace vosk::GameTemplateCopy
