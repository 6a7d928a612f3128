#include "Core/GameTemplate/GameTemplateCopy.h"

#include "Core/GameTemplate/EarlierGameSetUps.h"
#include "Core/StepJournals/FileSetChange.h"
#include "Core/StepJournals/StepJournal.h"
#include "ToolEngine/RepositoryFileWrites.h"

#include "GitCommandLine.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Support/SwappedFolderCalls.h"

#include <gtest/gtest.h>

#include <stdexcept>

// What the launch removes from a game repository stays beneath
// it while an agent's command swaps a folder of the repository for a link to
// a copy of it outside, over and over: the copy is never touched.

namespace vosk::GameTemplateCopy {
namespace {

using Way = testsupport::FolderLinkSwapper::Way;

// Where an earlier version's set-up staged the template.
const QString earlierStagingFolder = QStringLiteral(".tarnwick-template");

// The game repository "Arcade" with its first commit and an index.html.
class GameTemplateLinkSwap {
public:
    GameTemplateLinkSwap()
    {
        arcade = testsupport::initRepository(environment.temp, "projects/Arcade");
        environment.temp.writeFile("projects/Arcade/index.html", "<title>Arcade</title>\n");
        testsupport::runGit({"-C", arcade, "-c", "user.name=Tester", "-c", "user.email=tester@example.com", "commit",
                             "--allow-empty", "-qm", "First"});
    }

    // What an earlier version's set-up left in its hidden folder, and the locks a
    // commit killed midway leaves in git's folder, each written beneath the
    // repository, so that a folder swapped in meanwhile is not written through.
    void leaveStaging() const
    {
        for (const char* file : {"/index.html", "/src/main.js", "/src/scenes/Start.js"})
            duzudevi::RepositoryFileWrites::writeFile(arcade, earlierStagingFolder + file, "staged");
    }
    void leaveLocks() const
    {
        for (const char* lock : {".git/index.lock", ".git/HEAD.lock", ".git/refs/heads/main.lock"})
            duzudevi::RepositoryFileWrites::writeFile(arcade, lock, "lock");
    }

    // The launch's recovery of both journals, as the launch names the follow-up.
    static void launch()
    {
        EarlierGameSetUps::finish();
        FileSetChange::finishInterrupted({{firstCommitFollowUp, &commitAtLaunch}});
    }

    // The launch after an earlier version's set-up killed while staging.
    void launchAfterEarlierStaging() const
    {
        StepJournal::begin("GameSetUps", duzudevi::Json{{"repository", arcade.toStdString()}}, "staging index.html");
        launch();
    }

    // The launch after a set-up killed while it committed: its follow-up
    // recorded, the commit cut short.
    void launchAfterKilledCommit() const
    {
        const FileSetChange::FollowUp killed{firstCommitFollowUp, duzudevi::Json{{"repository", arcade.toStdString()}},
                                             arcade, [](const duzudevi::Json&) {
                                                 throw std::runtime_error("killed while committing");
                                             }};
        EXPECT_THROW(FileSetChange::make({}, killed), std::runtime_error);
        launch();
    }

    // The same after an earlier version's set-up.
    void launchAfterEarlierKilledCommit() const
    {
        StepJournal::begin("GameSetUps", duzudevi::Json{{"repository", arcade.toStdString()}}, "committing");
        launch();
    }

    tests::ScopedProjectsEnvironment environment;
    QString arcade;
};

TEST(GameTemplateLinkSwapTests, NothingIsRemovedWhereASwappedFolderLeads)
{
    struct Case {
        const char* name;
        QString swapped;
        Way way;
        // Leaves in the repository what the call removes, before the copy and before each call.
        void (GameTemplateLinkSwap::*leave)() const;
        void (GameTemplateLinkSwap::*call)() const;
    };
    const std::vector<Case> cases{
        {"an earlier version's hidden folder, exchanged", earlierStagingFolder, Way::exchange,
         &GameTemplateLinkSwap::leaveStaging, &GameTemplateLinkSwap::launchAfterEarlierStaging},
        {"an earlier version's hidden folder, moved and linked", earlierStagingFolder, Way::moveAndLink,
         &GameTemplateLinkSwap::leaveStaging, &GameTemplateLinkSwap::launchAfterEarlierStaging},
        {"git's lock files, exchanged", ".git", Way::exchange, &GameTemplateLinkSwap::leaveLocks,
         &GameTemplateLinkSwap::launchAfterKilledCommit},
        {"git's lock files, moved and linked", ".git", Way::moveAndLink, &GameTemplateLinkSwap::leaveLocks,
         &GameTemplateLinkSwap::launchAfterKilledCommit},
        {"git's lock files after an earlier version, exchanged", ".git", Way::exchange,
         &GameTemplateLinkSwap::leaveLocks, &GameTemplateLinkSwap::launchAfterEarlierKilledCommit},
        {"git's lock files after an earlier version, moved and linked", ".git", Way::moveAndLink,
         &GameTemplateLinkSwap::leaveLocks, &GameTemplateLinkSwap::launchAfterEarlierKilledCommit},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        GameTemplateLinkSwap game;
        (game.*testCase.leave)();
        const QString swapped = game.arcade + u'/' + testCase.swapped;
        const testsupport::DecoyFolder decoy(swapped, game.environment.temp.filePath("decoy"));
        const tests::SwappedFolderCalls made = tests::callsBesideSwaps(swapped, decoy, testCase.way, [&game, &testCase] {
            (game.*testCase.leave)();
            (game.*testCase.call)();
        });
        EXPECT_GT(made.swaps, 0);
        EXPECT_TRUE(made.decoyChanges.isEmpty()) << made.decoyChanges.join(u'\n').toStdString();
    }
}

} // namespace
} // namespace vosk::GameTemplateCopy
