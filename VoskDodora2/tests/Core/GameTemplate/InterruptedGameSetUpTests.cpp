#include "Core/GameTemplate/GameSetUp.h"
#include "Core/GameTemplate/GameTemplateCopy.h"

#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/StepJournals/StepJournal.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ProjectLocations.h"

#include "GitCommandLine.h"
#include "RunTask.h"
#include "Support/KilledChangeChild.h"
#include "Support/KilledTwiceAtChangingCalls.h"
#include "Support/PromptResources.h"
#include "Support/ScopedChatSessions.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <stdexcept>

// create_game runs in a child process that is killed at each step its journal
// records; the next launch, run here on what the child left, must find the
// repository empty, or the template whole in its first commit, and no lock
// file of git's.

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

    // What the launch runs, then whether it found the template made; either
    // way the repository is one of the two and holds no lock of git's.
    bool madeAfterLaunch() const
    {
        finishInterrupted();
        EXPECT_TRUE(StepJournal::unfinished("GameSetUps").empty());
        EXPECT_FALSE(QFile::exists(arcade + "/.git/index.lock"));
        EXPECT_FALSE(QFile::exists(arcade + "/.git/HEAD.lock"));
        const QStringList names = allNamesIn(arcade);
        if (names == QStringList{".git"}) {
            EXPECT_EQ(testsupport::gitOutput({"-C", arcade, "rev-list", "--all"}), QString());
            return false;
        }
        EXPECT_EQ(names, (QStringList{".git", "game.json", "index.html", "src"}));
        EXPECT_EQ(environment.temp.readFile("projects/Studio/Arcade/index.html"), "<title>Arcade</title>\n");
        EXPECT_EQ(environment.temp.readFile("projects/Studio/Arcade/src/scenes/Start.js"), "// start\n");
        EXPECT_EQ(testsupport::gitOutput({"-C", arcade, "log", "--format=%s"}), "Initial commit\n");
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
    // The steps it records: the staging, one per top-level entry staged and
    // placed (game.json, index.html, src), then the commit.
    constexpr int stagingSteps = 4;
    constexpr int recordedSteps = 8;
    for (int step = 1; step <= recordedSteps + 1; ++step) {
        SCOPED_TRACE(step);
        GameSetUpCrash crash;
        EXPECT_EQ(crash.run({step, std::nullopt}).killed, step <= recordedSteps);
        const bool made = crash.madeAfterLaunch();
        EXPECT_EQ(made, step > stagingSteps);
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
    constexpr int committingStep = 8;
    GameSetUpCrash crash;
    ASSERT_TRUE(crash.run({committingStep, std::nullopt}).killed);
    // What a kill inside libgit2's commit leaves.
    crash.environment.temp.writeFile("projects/Studio/Arcade/.git/index.lock", "");
    crash.environment.temp.writeFile("projects/Studio/Arcade/.git/HEAD.lock", "");
    EXPECT_TRUE(crash.madeAfterLaunch());
}

// The set-up killed while placing its files, then the launch that finishes it
// killed while it commits: the launch after those finds the commit made, past
// the locks the second kill left.
TEST(InterruptedGameSetUpTest, ALaunchKilledWhileCommittingAKilledSetUpIsFollowedByOneThatCommits)
{
    constexpr int firstPlacingStep = 5;
    GameSetUpCrash crash;
    ASSERT_TRUE(crash.run({firstPlacingStep, std::nullopt}).killed);
    // The launch ends where it has recorded its commit, as a kill there would.
    StepJournal::setStepHookForTesting([](const QString& kind, const QString& step) {
        if (kind == QStringLiteral("GameSetUps") && step == QStringLiteral("committing"))
            throw std::runtime_error("killed while committing");
    });
    finishInterrupted();
    StepJournal::setStepHookForTesting(nullptr);
    // What a kill inside libgit2's commit leaves.
    crash.environment.temp.writeFile("projects/Studio/Arcade/.git/index.lock", "");
    crash.environment.temp.writeFile("projects/Studio/Arcade/.git/HEAD.lock", "");
    EXPECT_TRUE(crash.madeAfterLaunch());
}

} // namespace
} // namespace vosk::GameTemplateCopy
