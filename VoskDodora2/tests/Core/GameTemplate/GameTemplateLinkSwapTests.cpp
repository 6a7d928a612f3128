#include "Core/GameTemplate/GameTemplateCopy.h"

#include "ToolEngine/RepositoryFileWrites.h"

#include "GitCommandLine.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Support/SwappedFolderCalls.h"

#include <gtest/gtest.h>

// What the set-up and the launch remove from a game repository stays beneath
// it while an agent's command swaps a folder of the repository for a link to
// a copy of it outside, over and over: the copy is never touched.

namespace vosk::GameTemplateCopy {
namespace {

using Way = testsupport::FolderLinkSwapper::Way;

const QString stagingFolder = QStringLiteral(".tarnwick-template");

// The game repository "Arcade" with its first commit and an index.html, so
// that a set-up of a template holding one is refused after clearing away
// what an earlier set-up left.
class GameTemplateLinkSwap {
public:
    GameTemplateLinkSwap()
    {
        arcade = testsupport::initRepository(environment.temp, "projects/Arcade");
        environment.temp.writeFile("projects/Arcade/index.html", "<title>Arcade</title>\n");
        testsupport::runGit({"-C", arcade, "-c", "user.name=Tester", "-c", "user.email=tester@example.com", "commit",
                             "--allow-empty", "-qm", "First"});
    }

    // What an earlier set-up left in the hidden folder, and the locks a
    // commit killed midway leaves in git's folder, each written beneath the
    // repository, so that a folder swapped in meanwhile is not written through.
    void leaveStaging() const
    {
        for (const char* file : {"/index.html", "/src/main.js", "/src/scenes/Start.js"})
            duzudevi::RepositoryFileWrites::writeFile(arcade, stagingFolder + file, "staged");
    }
    void leaveLocks() const
    {
        for (const char* lock : {".git/index.lock", ".git/HEAD.lock", ".git/refs/heads/main.lock"})
            duzudevi::RepositoryFileWrites::writeFile(arcade, lock, "lock");
    }

    void setUpRefused() const
    {
        StepJournal journal = begin(arcade);
        EXPECT_TRUE(write(journal, arcade, {{QStringLiteral("index.html"), "<title>Game</title>\n"}}));
    }

    // The launch after a process killed while it committed.
    void launchAfterKilledCommit() const
    {
        StepJournal journal = begin(arcade);
        recordCommitting(journal);
        finishInterrupted();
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
        {"a leftover hidden folder, exchanged", stagingFolder, Way::exchange, &GameTemplateLinkSwap::leaveStaging,
         &GameTemplateLinkSwap::setUpRefused},
        {"a leftover hidden folder, moved and linked", stagingFolder, Way::moveAndLink,
         &GameTemplateLinkSwap::leaveStaging, &GameTemplateLinkSwap::setUpRefused},
        {"git's lock files, exchanged", ".git", Way::exchange, &GameTemplateLinkSwap::leaveLocks,
         &GameTemplateLinkSwap::launchAfterKilledCommit},
        {"git's lock files, moved and linked", ".git", Way::moveAndLink, &GameTemplateLinkSwap::leaveLocks,
         &GameTemplateLinkSwap::launchAfterKilledCommit},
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
