/*
 * Checks the column that shows a project folder's uncommitted changes and commits them, using real
 * git repositories. A test writes files, loads the changes and opens the column over them, then
 * acts through the commit view or its state. Whether committing is locked comes from the shared
 * record of running chats, and a commit has to reach both the branch state and the list of changed
 * repositories.
 */
#include "Screens/Workspace/WorkspaceChangesColumn.h"

#include "Core/Repositories/ProjectBranchState.h"
#include "Core/Repositories/RepositoryTesting.h"
#include "Core/Repositories/UncommittedChangesState.h"
#include "Core/RunningChats/RunningChats.h"
#include "Screens/Repositories/CommitButton.h"
#include "Screens/Repositories/CommitChangesSheet.h"
#include "Screens/Repositories/CommitComposer.h"
#include "Screens/Repositories/CommitMessageField.h"
#include "Screens/Repositories/CommitSheetState.h"
#include "Support/ChatsAndProjects.h"
#include "RunTask.h"

#include "Storage/ChatModel.h"
#include "Storage/ChatStore.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::workspace_changes_column_tests {
namespace {

using testsupport::runTask;
using testsupport::waitUntil;

class WorkspaceChangesColumnTest : public testing::RepositoryModelTest {
protected:
    // The running mark sits in a shared object and would outlast the test, so it is cleared before
    // the projects close. Both guards serve tests that never started a chat.
    void TearDown() override
    {
        if (!runningChat.isEmpty())
            RunningChats::shared().setRunning(runningChat, false);
        if (projects)
            tests::closeChatsAndProjects(projects);
    }

    // A repository on "main" without commits yet, with two new files.
    QString unbornRepository(const QString& relativePath) const
    {
        // With no commit made, the branch name exists but points at nothing, which the branch
        // state reports as an unborn head.
        const QString folder = emptyRepository(relativePath);
        writeFile(folder, QStringLiteral("one.txt"), "one\n");
        writeFile(folder, QStringLiteral("two.txt"), "two\n");
        return folder;
    }

    // A running chat of a project at the folder.
    void runChatIn(const QString& folder)
    {
        // The folder has to become a project first, because the lock is looked up by folder and
        // the chat is tied to it through its project.
        projects = tests::openChatsAndGardenProject(environment, locations, true);
        const std::shared_ptr<duzudevi::ProjectModel> project = projects->addProject(folder);
        runningChat = duzudevi::ChatStore::shared().createThread(project->id(), "Chat")->thread().id;
        RunningChats::shared().setRunning(runningChat, true);
    }

    // Returns a column that has finished its first reading, so tests can look at its state
    // directly. The window owns the column, and the branches are passed as a plain pointer that
    // the fixture keeps alive.
    WorkspaceChangesColumn* open(const QString& folder)
    {
        runTask(changes->load(folder));
        window.resize(500, 800);
        window.show();
        auto* column = new WorkspaceChangesColumn({changes, branches.get(), folder, [this] { ++closeCount; }}, &window);
        column->resize(window.size());
        column->show();
        CommitSheetState* state = column->commitView()->state();
        // The repositories are read in the background, so having a list is not enough: both the
        // sheet and the changes must also be at rest.
        EXPECT_TRUE(waitUntil(
            [&] { return state->repositories().has_value() && !state->isLoading() && !changes->isRefreshing(); }));
        return column;
    }

    std::shared_ptr<UncommittedChangesState> changes = std::make_shared<UncommittedChangesState>();
    std::shared_ptr<ProjectBranchState> branches = std::make_shared<ProjectBranchState>();
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    QString runningChat;
    int closeCount = 0;
    // Declared last and so destroyed first, taking the column down while the states it uses still
    // exist.
    QWidget window;
};

TEST_F(WorkspaceChangesColumnTest, ARunningChatOfTheProjectLocksTheColumnUntilItFinishesWithoutReopening)
{
    const QString folder = unbornRepository("work/app");
    runChatIn(folder);
    WorkspaceChangesColumn* column = open(folder);
    CommitSheetState* state = column->commitView()->state();
    // A commit needs a message. With one set, the lock is what keeps committing unavailable here.
    state->setMessage(QStringLiteral("First"));
    EXPECT_TRUE(state->isLocked());
    EXPECT_FALSE(state->canCommit());

    // No event loop turn or wait follows, so the open column must take the new value during the
    // call itself.
    RunningChats::shared().setRunning(runningChat, false);
    EXPECT_FALSE(state->isLocked());
    EXPECT_TRUE(state->canCommit());

    RunningChats::shared().setRunning(runningChat, true);
    EXPECT_TRUE(state->isLocked());
}

TEST_F(WorkspaceChangesColumnTest, WithoutAProjectFolderNothingLocksIt)
{
    const QString folder = unbornRepository("work/app");
    runChatIn(folder);
    // Shows that the running chat does lock its folder, so the false answer below comes from the
    // missing folder.
    EXPECT_TRUE(WorkspaceChangesColumn::isLocked(folder));
    EXPECT_FALSE(WorkspaceChangesColumn::isLocked(std::nullopt));
}

TEST_F(WorkspaceChangesColumnTest, AfterACommitTheBranchesAreReadBeforeTheChangesAreCountedAgain)
{
    const QString folder = unbornRepository("work/app");
    runTask(changes->load(folder));
    runTask(branches->load(folder));
    ASSERT_EQ(branches->head(), ProjectBranchState::Head::unborn(QStringLiteral("main")));
    // The commit is made by git directly, behind the back of both states. They still hold the old
    // reading until the refresh below.
    git(folder, {QStringLiteral("add"), QStringLiteral("-A")});
    git(folder, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("First")});

    std::optional<ProjectBranchState::Head> headWhenCounted;
    // Notes the head at the moment the changes report their new count. Counting first would record
    // the unborn head, and no count at all would leave the value empty; either fails the
    // comparison.
    QObject::connect(changes.get(), &UncommittedChangesState::didRefresh, &window,
                     [&] { headWhenCounted = branches->head(); });
    runTask(WorkspaceChangesColumn::refreshAfterCommit(branches.get(), changes.get()));

    EXPECT_EQ(headWhenCounted, ProjectBranchState::Head::branch(QStringLiteral("main")));
}

TEST_F(WorkspaceChangesColumnTest, ACommitKeepsTheColumnAndRefreshesTheBranches)
{
    const QString projectFolder = environment.temp.makeFolder("work/shop");
    // Two repositories inside one plain folder: after a commit in one, the other still has
    // changes, so the column has a reason to stay.
    unbornRepository("work/shop/site");
    unbornRepository("work/shop/game");
    WorkspaceChangesColumn* column = open(projectFolder);
    CommitChangesSheet* view = column->commitView();
    ASSERT_EQ(view->state()->repositories()->size(), 2u);
    ASSERT_TRUE(view->state()->selectedRepositoryURL());
    // The branches must be read from the repository about to be committed, or its move from unborn
    // to a real branch would go unnoticed.
    runTask(branches->load(*view->state()->selectedRepositoryURL()));
    ASSERT_EQ(branches->head(), ProjectBranchState::Head::unborn(QStringLiteral("main")));

    view->composer()->messageField()->setPlainText(QStringLiteral("First"));
    view->composer()->commitButton()->click();
    // The end of the commit and the new reading of the branches are separate steps, so each has
    // its own wait.
    ASSERT_TRUE(waitUntil([&] { return !view->state()->isCommitting(); }));
    ASSERT_TRUE(waitUntil([&] { return branches->head() == ProjectBranchState::Head::branch(QStringLiteral("main")); }))
        << "the branches were read again";
    EXPECT_EQ(closeCount, 0);
    EXPECT_TRUE(column->isVisible());
    // The committed repository has no changes left and drops out of the list, which goes from 2 to
    // 1.
    EXPECT_EQ(view->state()->repositories()->size(), 1u);
}

} // namespace
} // namespace vosk::workspace_changes_column_tests
