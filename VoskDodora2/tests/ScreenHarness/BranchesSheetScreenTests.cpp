/*
 * Runs the branches sheet against real git repositories in one long pass: switching, creating a
 * branch, fetching, a pull that conflicts, and paging the commit history. launchOptions builds a
 * project and a remote whose main branches have diverged by one commit each. The test clicks in
 * the sheet, waits with settled until the shared ProjectBranchState is idle, then asks git itself
 * what happened. The steps build on each other: main must be current again before the pull, and
 * the merge must be aborted before the history is counted.
 */
#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"

#include "AppShell/SceneWindow.h"
#include "Core/Repositories/ProjectBranchState.h"
#include "Screens/Repositories/BranchActionButton.h"
#include "Screens/Repositories/BranchRow.h"
#include "Screens/Repositories/BranchesSheet.h"
#include "Screens/Repositories/CommitHistoryList.h"
#include "Screens/Repositories/CommitRow.h"
#include "Screens/Repositories/NewBranchSheet.h"
#include "Views/Controls/BorderedCapsuleButton.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Style/NoltTint.h"

#include "GitCommandLine.h"
#include "RunTask.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace vosk::screens {
namespace {

// The commits on main: "Notes", 31 steps and "Ours" make 33. It must stay above the 30 rows of the
// first page, or there is nothing left to page in.
constexpr int historyLength = 33;


// Replaces the whole file, so two commits made from the same base change the same line and can't
// be merged. It returns void because ASSERT_TRUE needs that; a failed assertion leaves this
// function only.
void commitNotes(const QString& folder, const QByteArray& contents, const QString& message)
{
    QFile notes(QDir(folder).filePath("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write(contents);
    // Closing flushes the text to disk before git reads the file.
    notes.close();
    git(folder, {"add", "-A"});
    git(folder, {"commit", "-q", "-m", message});
}

// A project "Orchard" that is a repository on main with a long history and a
// "topic" branch, published to a bare remote that has moved on meanwhile:
// the remote's main changes the notes that the local main changed too.
class BranchesSheetScreenTest : public ScreenTest<BranchesSheetScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        // The order makes the divergence. The bare clone is taken while both sides agree, then
        // "Theirs" is pushed to it from a second clone, and "Ours" is committed locally last. No
        // fetch follows the push, so the project's origin/main is still one commit behind.
        return {.prepare = [](ScreenSession& session) {
            const QString folder = session.makeProjectFolder("Orchard");
            git(folder, {"init", "-q", "-b", "main"});
            commitNotes(folder, "base\n", "Notes");
            // Empty commits lengthen the history without touching the notes. Each message has a
            // subject and a body of two lines.
            for (int step = 1; step <= historyLength - 2; ++step)
                git(folder, {"commit", "-q", "--allow-empty", "-m", QStringLiteral("Step %1\n\nWhy this step\nwas taken.").arg(step)});
            git(folder, {"branch", "-q", "topic"});
            const QString bare = session.home().filePath("remotes/orchard.git");
            testsupport::runGit({"clone", "-q", "--bare", folder, bare});
            git(folder, {"remote", "add", "origin", bare});
            // Creates origin/main, which the next command needs as its upstream.
            git(folder, {"fetch", "-q", "origin"});
            git(folder, {"branch", "-q", "--set-upstream-to=origin/main", "main"});
            const QString other = session.home().filePath("other");
            testsupport::runGit({"clone", "-q", bare, other});
            commitNotes(other, "theirs\n", "Theirs");
            git(other, {"push", "-q", "origin", "main"});
            commitNotes(folder, "ours\n", "Ours");
        }};
    }

protected:
    static QString projectFolder() { return app().makeProjectFolder("Orchard"); }

    // Searches the sheet's present rows at each call, so the test need not keep a row across a
    // branch change. Null when no branch has that name.
    static BranchRow* rowNamed(BranchesSheet* sheet, const QString& name)
    {
        for (BranchRow* row : sheet->branchRows())
            if (row->content().name == name)
                return row;
        return nullptr;
    }

    // Waits for the branch action the sheet started to end.
    static bool settled(const ProjectBranchState& state) { return waitUntil([&] { return !state.activity(); }); }
};

TEST_F(BranchesSheetScreenTest, OverTheWindowItSwitchesMakesABranchPullsIntoAConflictAndPagesTheHistory)
{
    auto* window = find<SceneWindow>();
    ASSERT_TRUE(window);
    ProjectBranchState state;
    // The second folder holds the bare repository that the project uses as origin.
    state.setProjectFolders({projectFolder(), app().home().filePath("remotes")});
    // Loaded to the end before the sheet is presented, so its rows can be looked up as soon as it
    // is visible.
    testsupport::runTask(state.load(projectFolder()));

    // A QPointer turns null if the sheet is deleted when it closes, which the last wait allows
    // for.
    QPointer<BranchesSheet> sheet = BranchesSheet::present(&state, window, QStringLiteral("Orchard"));
    ASSERT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
    EXPECT_EQ(sheet->parentWidget(), window);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    ASSERT_TRUE(rowNamed(sheet, "main"));
    EXPECT_EQ(rowNamed(sheet, "main")->content().kind, BranchRow::Kind::current);
    // The checkmark is drawn in the app's tint.
    QLabel* checkmark = rowNamed(sheet, "main")->checkmark();
    ASSERT_TRUE(checkmark);
    // The dialog is a window of its own, which the display shows some time after it is visible to the app.
    EXPECT_TRUE(waitUntil([&] {
        return Screenshot::of(sheet).countNear(checkmark, checkmark->rect(), NoltTint::shared().tintColor(sheet->palette()), 40) > 0;
    })) << "the checkmark is not drawn in the app's tint";

    // Switch away and back.
    click(rowNamed(sheet, "topic"));
    ASSERT_TRUE(settled(state));
    EXPECT_EQ(git(projectFolder(), {"branch", "--show-current"}), "topic");
    click(rowNamed(sheet, "main"));
    ASSERT_TRUE(settled(state));
    EXPECT_EQ(git(projectFolder(), {"branch", "--show-current"}), "main");

    // A new branch from main, then back.
    click(sheet->newBranchButton());
    QPointer<NewBranchSheet> newBranch = sheet->newBranchSheet();
    ASSERT_TRUE(newBranch);
    // The name is typed only after the sheet has finished its check for changes.
    ASSERT_TRUE(waitUntil([&] { return newBranch->isVisible() && newBranch->hasCheckedChanges(); }));
    // The spaces around the name must be trimmed: git is expected to report "spike", and it allows
    // no spaces in a branch name.
    type(newBranch->nameField(), " spike ");
    press(newBranch->nameField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !newBranch || !newBranch->isVisible(); }));
    ASSERT_TRUE(settled(state));
    EXPECT_EQ(git(projectFolder(), {"branch", "--show-current"}), "spike");
    // Back to main, the branch that was given an upstream, for the fetch and pull that follow.
    click(rowNamed(sheet, "main"));
    ASSERT_TRUE(settled(state));

    // Fetch learns of the remote's commit; the pull stops on the conflict.
    click(sheet->fetchButton());
    ASSERT_TRUE(settled(state));
    BranchRow* current = rowNamed(sheet, "main");
    ASSERT_TRUE(current);
    // After the fetch main is one commit behind and one ahead, and its row offers two actions. The
    // first is the pull.
    ASSERT_EQ(current->actionButtons().size(), 2);
    EXPECT_EQ(current->detailLabels()[0]->text(), QStringLiteral("1 commit to pull"));
    click(current->actionButtons()[0]->button());
    ASSERT_TRUE(waitUntil([&] { return sheet->errorAlert() && sheet->errorAlert()->isVisible(); }));
    EXPECT_EQ(sheet->errorAlert()->text(),
              QStringLiteral("The pull stopped on conflicts in 1 file: notes.txt. The merge is still in progress; ask the agent "
                             "to resolve it or abort it."));
    // UU is git's mark for a file both sides changed: the merge is still open and the notes are
    // the one path affected.
    EXPECT_EQ(git(projectFolder(), {"status", "--porcelain"}), "UU notes.txt");
    // Dismissing the alert must also clear the message in the state, checked just below.
    click(sheet->errorAlert()->buttons().first());
    ASSERT_TRUE(waitUntil([&] { return !sheet->errorAlert(); }));
    EXPECT_EQ(state.errorMessage(), std::nullopt);
    // Undone with git directly. This puts main back on "Ours" without the remote's commit, so the
    // history holds exactly historyLength entries.
    git(projectFolder(), {"merge", "--abort"});

    // The history: the first page, then the rest once scrolled to its end.
    click(sheet->tabButton(BranchesSheet::Tab::commits));
    CommitHistoryList* history = sheet->historyList();
    ASSERT_TRUE(history);
    // The first page holds 30 of the 33 commits, and a spinner row stands for the rest.
    ASSERT_TRUE(waitUntil([&] { return history->rows().size() == 30; }));
    EXPECT_EQ(history->header()->text(), QStringLiteral("On main"));
    EXPECT_EQ(history->content().pagingRow, CommitHistoryContent::PagingRow::spinner);
    QScrollBar* bar = history->scrollArea()->verticalScrollBar();
    // Reaching the end of the scroll range asks for the next page: 30 rows and the last 3 make 33,
    // and the spinner goes.
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([&] { return history->rows().size() == historyLength; }));
    EXPECT_EQ(history->content().pagingRow, CommitHistoryContent::PagingRow::none);
    // Each row's line reads sha · author · age, the dots between close
    // neighbours: the room left over lies after the age.
    for (CommitRow* row : history->rows()) {
        // The labels are told apart by their text: the author's name and the two middle dots.
        QLabel* author = nullptr;
        QList<QLabel*> dots;
        for (QLabel* label : row->findChildren<QLabel*>()) {
            if (label->text() == row->commit().authorName)
                author = label;
            else if (label->text() == QStringLiteral("\u00B7"))
                dots.append(label);
        }
        ASSERT_TRUE(author && dots.size() == 2);
        QLabel* date = row->dateLabel();
        // The name is drawn from the label's left; its box may be wider.
        const int authorEnd = author->x() + author->fontMetrics().horizontalAdvance(author->text());
        // findChildren does not promise an order from left to right, so the dot further right is
        // taken as the one before the age.
        const QLabel* dotBeforeAge = dots[0]->x() > dots[1]->x() ? dots[0] : dots[1];
        // With a name drawn from 60 to 110, for example, the dot may start at 118 at the latest.
        EXPECT_LE(dotBeforeAge->x() - authorEnd, 8) << "the dot before the age stands apart from the author";
        EXPECT_LE(date->x() - dotBeforeAge->geometry().right(), 8);
        // The label must be at least as wide as its text, or the name would be cut off.
        EXPECT_GE(author->width(), author->fontMetrics().horizontalAdvance(author->text()));
    }
    // One event each for the whole pass: the switches, the pull and the second page must not log
    // an opening again.
    EXPECT_EQ(app().analytics().events("branches_opened").size(), 1);
    EXPECT_EQ(app().analytics().events("commit_history_opened").size(), 1);

    sheet->close();
    ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); }));
}

} // namespace
} // namespace vosk::screens
