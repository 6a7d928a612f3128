/*
 * Drives the branches sheet against real Git repositories in temporary folders. Each test builds a
 * repository, loads it into a ProjectBranchState and opens the sheet over that state; clicks and
 * key presses then act on the sheet as a user would. Git work finishes later on the event loop, so
 * its outcome is checked after waiting for the state's activity to clear, while checks on a
 * running action directly follow the click that started it. Where an action changes the
 * repository, git itself is asked for the result as well as the widgets.
 */
#include "Screens/Repositories/BranchesSheet.h"

#include "Core/Repositories/ProjectBranchState.h"
#include "Screens/Repositories/BranchActionButton.h"
#include "Screens/Repositories/BranchRow.h"
#include "Screens/Repositories/CommitHistoryList.h"
#include "Screens/Repositories/CommitRow.h"
#include "Views/Controls/MiddleElidedLabel.h"
#include "Screens/Repositories/NewBranchSheet.h"
#include "Views/Controls/BorderedCapsuleButton.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "Core/Repositories/RepositoryTesting.h"
#include "RunTask.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using testsupport::runTask;
using testsupport::waitUntil;

// Rows are compared by name in display order, so a failed check prints the whole list rather than
// one wrong row.
QStringList namesOf(const QList<BranchRow*>& rows)
{
    QStringList names;
    for (const BranchRow* row : rows)
        names.append(row->content().name);
    return names;
}

QStringList labelTexts(const QList<QLabel*>& labels)
{
    QStringList texts;
    for (const QLabel* label : labels)
        texts.append(label->text());
    return texts;
}

// Keeps the order of the buttons, which matters to tests that press a button by its index.
QList<BranchRowActions::Action> actionsOf(const BranchRow* row)
{
    QList<BranchRowActions::Action> actions;
    for (const BranchActionButton* button : row->actionButtons())
        actions.append(button->action());
    return actions;
}

// Holds the parent window and the state that the sheet reads by pointer. Every test closes its
// sheet before it ends, while both still exist.
class BranchesSheetTest : public RepositoryModelTest {
protected:
    void SetUp() override
    {
        window.resize(900, 700);
        window.show();
    }

    // "main" tracks origin/main one commit ahead of it, "feature" has no
    // upstream, and origin also holds "topic", not checked out here.
    QString publishedRepository()
    {
        const QString folder = repository("work/app");
        bareRemote(folder, "remotes/app.git");
        git(folder, {"push", "-q", "origin", "main"});
        // The topic branch is created, pushed and then deleted locally, which leaves it known only
        // through the remote. It has to be deleted after the push, as the push reads the local
        // branch.
        git(folder, {"branch", "-q", "topic"});
        git(folder, {"push", "-q", "origin", "topic"});
        git(folder, {"branch", "-q", "-D", "topic"});
        git(folder, {"branch", "-q", "feature"});
        // Committed after main was pushed, so main ends up exactly 1 ahead and 0 behind.
        commitFile(folder, "notes.txt", "ours\n", "Ours");
        return folder;
    }

    void loadState(const QString& folder)
    {
        // Covers the folders of both the working copies and the bare remotes, and is set before
        // the load that uses the state.
        state.setProjectFolders({environment.temp.filePath("work"), environment.temp.filePath("remotes")});
        runTask(state.load(folder));
    }

    BranchesSheet* openSheet(std::optional<QString> repositoryName = std::nullopt)
    {
        BranchesSheet* sheet = BranchesSheet::present(&state, &window, std::move(repositoryName));
        // An EXPECT rather than an ASSERT, since GoogleTest's fatal assertions can only return
        // from void functions. A sheet that stays hidden is reported here and the test goes on.
        EXPECT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
        return sheet;
    }

    QWidget window;
    ProjectBranchState state;
};

TEST_F(BranchesSheetTest, ListsTheBranchesWithTheirActionsAndSaysItOpened)
{
    const QString folder = publishedRepository();
    loadState(folder);
    BranchesSheet* sheet = openSheet(QStringLiteral("<b>app</b>"));

    EXPECT_EQ(sheet->repositoryNameLabel()->text(), QStringLiteral("<b>app</b>"));
    // Plain text keeps the label from rendering the tags in the repository name as bold.
    EXPECT_EQ(sheet->repositoryNameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Branches"));
    EXPECT_FALSE(sheet->fetchButton()->isHidden());
    EXPECT_FALSE(sheet->newBranchButton()->isHidden());
    const QList<BranchRow*> rows = sheet->branchRows();
    // An ASSERT, because the lines below index into the rows. The list is in name order, and the
    // current branch is not moved to the front, so main is at index 1.
    ASSERT_EQ(namesOf(rows), (QStringList{"feature", "main"}));
    EXPECT_EQ(rows[0]->content().kind, BranchRow::Kind::local);
    // The feature branch has no upstream but the repository has a remote, so publishing is what
    // remains to offer.
    EXPECT_EQ(actionsOf(rows[0]), QList{BranchRowActions::Action::publish});
    EXPECT_EQ(rows[1]->content().kind, BranchRow::Kind::current);
    ASSERT_NE(rows[1]->checkmark(), nullptr);
    EXPECT_EQ(rows[1]->checkmark()->accessibleName(), QStringLiteral("Current branch"));
    EXPECT_EQ(actionsOf(rows[1]), QList{BranchRowActions::Action::push});
    EXPECT_EQ(labelTexts(rows[1]->detailLabels()), QStringList{"1 commit to push"});
    EXPECT_EQ(sheet->remoteHeader()->text(), QStringLiteral("On origin"));
    EXPECT_EQ(namesOf(sheet->remoteRows()), QStringList{"origin/topic"});

    const auto opened = analytics.client().events("branches_opened");
    ASSERT_EQ(opened.size(), 1);
    // Two local branches, feature and main, and one remote branch, topic. origin/main is not
    // counted, as main already exists locally.
    EXPECT_EQ(opened[0].properties,
              (QVariantMap{{"branch_count", qint64(2)}, {"remote_branch_count", qint64(1)}, {"has_remote", true}}));
    sheet->close();
}

TEST_F(BranchesSheetTest, APushFromTheCurrentRowReachesTheRemoteAndTheRowSettles)
{
    const QString folder = publishedRepository();
    loadState(folder);
    BranchesSheet* sheet = openSheet();

    // Row 1 is main and its single button is the push. Nothing runs the event loop between this
    // click and the next check, so the click itself has to set the activity.
    sheet->branchRows()[1]->actionButtons()[0]->button()->click();
    // While it runs every button refuses presses and the push shows its spinner.
    ASSERT_TRUE(state.activity().has_value());
    // Rows and buttons are looked up again after the click instead of being kept from before it,
    // because a change of state can refill the rows.
    BranchActionButton* running = sheet->branchRows()[1]->actionButtons()[0];
    EXPECT_TRUE(running->isRunning());
    EXPECT_EQ(running->spinner()->accessibleName(), QStringLiteral("Push in progress"));
    EXPECT_FALSE(sheet->branchRows()[0]->actionButtons()[0]->button()->isEnabled());
    EXPECT_TRUE(sheet->newBranchButton()->fields().isDisabled);

    ASSERT_TRUE(waitUntil([&] { return !state.activity(); }));
    // Both names are resolved in the local repository: a successful push moves its origin/main up
    // to main.
    EXPECT_EQ(git(folder, {"rev-parse", "origin/main"}), git(folder, {"rev-parse", "main"}));
    // With 0 ahead and 0 behind the row has no action left.
    EXPECT_TRUE(sheet->branchRows()[1]->actionButtons().isEmpty());
    EXPECT_EQ(sheet->errorAlert(), nullptr);
    sheet->close();
}

TEST_F(BranchesSheetTest, TapsSwitchToALocalAndToARemoteBranch)
{
    const QString folder = publishedRepository();
    loadState(folder);
    BranchesSheet* sheet = openSheet();

    // The switch refills the rows while the tap is still delivered to the one tapped.
    const QPointer<BranchRow> tapped = sheet->remoteRows()[0];
    QTest::mouseClick(tapped, Qt::LeftButton);
    ASSERT_TRUE(tapped) << "a row is deleted only once its tap is delivered";
    // The row shows "origin/topic", but the activity carries the local name, without the remote in
    // front. That is the name the remote row matches to show its spinner.
    ASSERT_EQ(state.activity(), BranchActivity::switching("topic"));
    ASSERT_NE(sheet->remoteRows()[0]->switchSpinner(), nullptr);
    // A tap while an action runs does nothing.
    QTest::mouseClick(sheet->branchRows()[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !state.activity(); }));
    // Ending on topic rather than feature shows that the second tap, made during the switch, was
    // dropped and not queued.
    EXPECT_EQ(git(folder, {"branch", "--show-current"}), "topic");
    // The switch created a local topic, so the branch moves from the remote list to the local one.
    // The remote list is then empty and its header hides with it.
    EXPECT_EQ(namesOf(sheet->branchRows()), (QStringList{"feature", "main", "topic"}));
    EXPECT_TRUE(sheet->remoteRows().isEmpty());
    EXPECT_TRUE(sheet->remoteHeader()->isHidden());

    QTest::mouseClick(sheet->branchRows()[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !state.activity(); }));
    EXPECT_EQ(git(folder, {"branch", "--show-current"}), "feature");
    sheet->close();
}

TEST_F(BranchesSheetTest, APullIntoAConflictShowsItsNoteInAnAlertThatClearsIt)
{
    const QString folder = repository("work/app");
    // The base version is pushed before the clone is made, so that both copies change the same
    // line of the same ancestor. Without that shared start the pull would not meet this conflict.
    commitFile(folder, "notes.txt", "base\n", "Notes");
    const QString bare = bareRemote(folder, "remotes/app.git");
    git(folder, {"push", "-q", "origin", "main"});
    const QString other = environment.temp.filePath("work/other");
    testsupport::runGit({"clone", "-q", bare, other});
    commitFile(other, "notes.txt", "theirs\n", "Theirs");
    git(other, {"push", "-q", "origin", "main"});
    // Made without fetching first, so the two histories diverge by one commit each and the local
    // repository does not know it yet.
    commitFile(folder, "notes.txt", "ours\n", "Ours");
    loadState(folder);
    BranchesSheet* sheet = openSheet();

    // The fetch brings in the other commit; only then does the row count 1 behind and offer the
    // pull next to the push.
    sheet->fetchButton()->click();
    EXPECT_TRUE(sheet->fetchButton()->fields().isLoading);
    ASSERT_TRUE(waitUntil([&] { return !state.activity(); }));
    BranchRow* current = sheet->branchRows()[0];
    ASSERT_EQ(actionsOf(current), (QList{BranchRowActions::Action::pull, BranchRowActions::Action::push}));
    EXPECT_EQ(labelTexts(current->detailLabels()), (QStringList{"1 commit to pull", "1 commit to push"}));

    // Pull comes first in the row, as the check on the action order above has established.
    current->actionButtons()[0]->button()->click();
    // The alert may exist before it is on screen, so the wait asks for both.
    ASSERT_TRUE(waitUntil([&] { return sheet->errorAlert() && sheet->errorAlert()->isVisible(); }));
    QMessageBox* alert = sheet->errorAlert();
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("Branches"));
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    EXPECT_EQ(alert->text(), QStringLiteral("The pull stopped on conflicts in 1 file: notes.txt. The merge is still in progress; "
                                            "ask the agent to resolve it or abort it."));
    // UU is Git's mark for a file changed on both sides and still unmerged, which confirms that
    // the merge was left in progress as the alert says.
    EXPECT_EQ(git(folder, {"status", "--porcelain"}), "UU notes.txt");

    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons()[0]->text(), QStringLiteral("OK"));
    alert->buttons()[0]->click();
    // Dismissing the alert has to clear the message in the state too, or the same error would
    // still be pending there.
    EXPECT_TRUE(waitUntil([&] { return !sheet->errorAlert(); }));
    EXPECT_EQ(state.errorMessage(), std::nullopt);
    sheet->close();
}

TEST_F(BranchesSheetTest, AnErrorAlreadySetComesUpAsTheSheetOpens)
{
    loadState(repository("work/app"));
    // Set before the sheet exists, so the sheet cannot learn of it from a later change and has to
    // read the state as it opens. The tags in the text must come through literally.
    state.setErrorMessage(QStringLiteral("Couldn\u2019t push main. <i>refused</i>"));
    BranchesSheet* sheet = openSheet();
    ASSERT_TRUE(waitUntil([&] { return sheet->errorAlert() && sheet->errorAlert()->isVisible(); }));
    EXPECT_EQ(sheet->errorAlert()->text(), QStringLiteral("Couldn\u2019t push main. <i>refused</i>"));
    // Rejecting is what Escape does to a dialog, so this covers clearing the error without
    // pressing OK.
    sheet->errorAlert()->reject();
    EXPECT_TRUE(waitUntil([&] { return !state.errorMessage(); }));
    sheet->close();
}

TEST_F(BranchesSheetTest, WithoutARemoteThereIsNoFetchAndTheCurrentRowSaysWhy)
{
    const QString folder = repository("work/app");
    git(folder, {"branch", "-q", "feature"});
    loadState(folder);
    BranchesSheet* sheet = openSheet();

    EXPECT_TRUE(sheet->fetchButton()->isHidden());
    const QList<BranchRow*> rows = sheet->branchRows();
    ASSERT_EQ(namesOf(rows), (QStringList{"feature", "main"}));
    // The feature branch has no upstream, yet publish is not offered, because there is no remote
    // to publish to.
    EXPECT_TRUE(rows[0]->actionButtons().isEmpty());
    ASSERT_NE(rows[1]->noteLabel(), nullptr);
    EXPECT_EQ(rows[1]->noteLabel()->text(), QStringLiteral("No remote to publish to or pull from."));
    EXPECT_TRUE(rows[1]->actionButtons().isEmpty());
    EXPECT_TRUE(sheet->remoteHeader()->isHidden());

    // The refresh fetches nothing and ends at once.
    QSignalSpy refreshed(sheet, &BranchesSheet::refreshFinished);
    // A window's shortcuts respond only while it is active, so the key press has to wait for
    // activation. The spy is created earlier so that a refresh ending at once is still recorded.
    sheet->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return sheet->isActiveWindow(); }));
    QTest::keyClick(sheet, Qt::Key_F5);
    EXPECT_TRUE(waitUntil([&] { return refreshed.count() == 1; }));
    EXPECT_FALSE(sheet->isRefreshing());
    sheet->close();
}

TEST_F(BranchesSheetTest, EachVisitToCommitsIsCountedAndShowsTheSameHistory)
{
    const QString folder = repository("work/app");
    // The body holds a single line break as well as the blank line after the subject, to tell
    // wrapping apart from paragraphs.
    commitFile(folder, "notes.txt", "second\n", "Second\n\nwith a body\nwrapped here");
    loadState(folder);
    BranchesSheet* sheet = openSheet();

    sheet->tabButton(BranchesSheet::Tab::commits)->click();
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Commits"));
    EXPECT_TRUE(sheet->fetchButton()->isHidden());
    EXPECT_TRUE(sheet->newBranchButton()->isHidden());
    CommitHistoryList* history = sheet->historyList();
    ASSERT_NE(history, nullptr);
    // The history loads after the click. Two rows are the commit the repository starts with and
    // the one added above, newest first.
    ASSERT_TRUE(waitUntil([&] { return history->rows().size() == 2; }));
    EXPECT_EQ(history->header()->text(), QStringLiteral("On main"));
    // The break inside the paragraph becomes a space, while the blank line between subject and
    // body stays.
    EXPECT_EQ(history->rows()[0]->message(), QStringLiteral("Second\n\nwith a body wrapped here"));

    sheet->tabButton(BranchesSheet::Tab::branches)->click();
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Branches"));
    sheet->tabButton(BranchesSheet::Tab::commits)->click();
    // The list is kept across visits, not rebuilt, so the pointer taken on the first visit stays
    // valid for the checks below.
    EXPECT_EQ(sheet->historyList(), history);
    // On this tab F5 reloads the history, not the branches.
    EXPECT_FALSE(sheet->refreshAction()->isEnabled());
    QSignalSpy historyRefreshed(history, &CommitHistoryList::refreshFinished);
    sheet->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return sheet->isActiveWindow(); }));
    QTest::keyClick(history->scrollArea(), Qt::Key_F5);
    EXPECT_TRUE(waitUntil([&] { return historyRefreshed.count() == 1; }));
    // Two visits give two events even though the list was reused, so the count follows the tab and
    // not the creation of the list.
    EXPECT_EQ(analytics.client().events("commit_history_opened").size(), 2);
    EXPECT_TRUE(analytics.client().events("commit_history_opened")[0].properties.isEmpty());
    sheet->close();
}

TEST_F(BranchesSheetTest, NewBranchOpensTheNewBranchSheetOverTheState)
{
    loadState(repository("work/app"));
    BranchesSheet* sheet = openSheet();
    sheet->newBranchButton()->click();
    ASSERT_NE(sheet->newBranchSheet(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return sheet->newBranchSheet()->isVisible(); }));
    // The new branch starts from the branch that is checked out.
    EXPECT_EQ(sheet->newBranchSheet()->base(), QStringLiteral("main"));
    sheet->newBranchSheet()->closeButton()->click();
    // The sheet is still reached through its getter right after closing, so closing must hide it
    // without deleting it on the spot.
    EXPECT_FALSE(sheet->newBranchSheet()->isVisible());
    sheet->close();
}

} // namespace
} // namespace vosk::testing
