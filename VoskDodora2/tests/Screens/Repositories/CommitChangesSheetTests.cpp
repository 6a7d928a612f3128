/*
 * Drives the commit sheet over real repositories with changed, new and deleted files, from the
 * diff list through to the commit itself. The open helper loads the shared
 * UncommittedChangesState, builds the sheet over it and returns once the first read has settled,
 * so that tests start from a stable list. Diff rows are read and commits run on the event loop,
 * which is why their results are waited for, whereas collapsing, typing and choosing a repository
 * take effect at once. Expected counts follow from the fixed contents written by
 * changedRepository.
 */
#include "Screens/Repositories/CommitChangesSheet.h"

#include "Screens/FileDetail/ProjectFileDetailView.h"
#include "Screens/Repositories/CommitButton.h"
#include "Screens/Repositories/CommitComposer.h"
#include "Screens/Repositories/CommitMessageField.h"
#include "Screens/Repositories/DiffListModel.h"
#include "Screens/Repositories/DiffListView.h"
#include "Screens/Repositories/DiffRowPainter.h"
#include "Screens/Repositories/PinnedDiffHeader.h"

#include "Core/Repositories/RepositoryTesting.h"
#include "RunTask.h"
#include "Views/Controls/ContentUnavailableView.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vosk {
namespace {

using testsupport::runTask;
using testsupport::waitUntil;

// Holds the changes state and the parent window of the sheets. Sheets are left open at the end of
// a test and are deleted with the window.
class CommitChangesSheetTest : public testing::RepositoryModelTest {
protected:
    // A repository with notes.txt changed, a new file of many lines and
    // gone.txt deleted.
    QString changedRepository(const QString& relativePath) const
    {
        const QString folder = emptyRepository(relativePath);
        // Written before the commit of notes.txt, which takes it in as well. Only a file that is
        // in the last commit can show up as deleted once it is removed below.
        writeFile(folder, QStringLiteral("gone.txt"), "bye\n");
        commitFile(folder, QStringLiteral("notes.txt"), "one\ntwo\n", QStringLiteral("Notes"));
        // Changes one line of two, which the diff counts as 1 added and 1 removed.
        writeFile(folder, QStringLiteral("notes.txt"), "one\n2\n");
        // Long enough to overflow the window, which the scrolling test depends on.
        QByteArray many;
        for (int line = 1; line <= 200; ++line)
            many += "line " + QByteArray::number(line) + '\n';
        writeFile(folder, QStringLiteral("long.txt"), many);
        QFile::remove(folder + QStringLiteral("/gone.txt"));
        return folder;
    }

    CommitChangesSheet* open(const QString& folder, CommitChangesSheet::Options options)
    {
        // Loaded to the end before the sheet is built, so the sheet starts from known changes.
        runTask(changes->load(folder));
        window.resize(900, 800);
        window.show();
        auto* sheet = new CommitChangesSheet(changes, RepositoryGit::gitManager(), std::move(options), &window);
        sheet->show();
        // Three things have to settle: the sheet has its repositories, its state is not loading,
        // and the shared changes are not refreshing. Stopping at the first would let rows change
        // under a test.
        EXPECT_TRUE(waitUntil([&] {
            return sheet->state()->repositories().has_value() && !sheet->state()->isLoading() && !changes->isRefreshing();
        }));
        return sheet;
    }

    static CommitChangesSheet::Options asSheet(bool isLocked = false)
    {
        CommitChangesSheet::Options options;
        options.isLocked = isLocked;
        // A callback that does nothing, for tests that do not look at closing; a test that does
        // replaces it.
        options.onClose = [] {};
        return options;
    }

    // The list position of the header of the file at the path.
    static int headerOf(const DiffListModel& model, const QString& path)
    {
        for (int position = 0; position < model.rowCount(); ++position) {
            const DiffListModel::Item& item = model.item(position);
            if (item.kind == DiffListModel::Item::Kind::header && model.sectionOf(item).file.path == path)
                return position;
        }
        return -1;
    }

    // Members are destroyed in reverse order, so the window goes first and takes its sheets with
    // it while the changes still exist.
    std::shared_ptr<UncommittedChangesState> changes = std::make_shared<UncommittedChangesState>();
    QWidget window;
};

TEST_F(CommitChangesSheetTest, ShowsEveryFileWithItsRowsAndTheSummary)
{
    const QString folder = changedRepository("work/app");
    CommitChangesSheet* sheet = open(folder, asSheet());

    // The 201 added lines are 200 in long.txt and 1 in notes.txt; the 2 removed are 1 in gone.txt
    // and 1 in notes.txt.
    EXPECT_EQ(sheet->summaryLabel()->text(), QStringLiteral("(3 files \u00B7 +201 \u22122)"));
    EXPECT_TRUE(sheet->diffList()->isVisible());
    // With a single repository there is nothing to choose between.
    EXPECT_FALSE(sheet->repositoryMenu()->isVisible());
    const DiffListModel& model = *sheet->diffList()->diffModel();
    // Each file's header and rows once the files in sight are read: gone.txt
    // 1 hunk + 1 line, long.txt 1 + 200, notes.txt 1 + 3.
    EXPECT_TRUE(waitUntil([&] { return model.rowCount() == 3 + 2 + 201 + 4; })) << model.rowCount();
    EXPECT_GE(headerOf(model, QStringLiteral("gone.txt")), 0);

    sheet->expandButton()->click();
    EXPECT_EQ(sheet->expandButton()->fields().title, QStringLiteral("Expand diffs"));
    // Collapsed, each of the 3 files keeps its header and is followed by a divider, so even
    // positions are headers and odd ones dividers.
    EXPECT_EQ(model.rowCount(), 6);
    for (int position = 0; position < model.rowCount(); ++position)
        EXPECT_EQ(model.item(position).kind,
                  position % 2 == 0 ? DiffListModel::Item::Kind::header : DiffListModel::Item::Kind::divider);
    // The totals belong to the files and not to the rows on show, so collapsing leaves them alone.
    EXPECT_EQ(sheet->summaryLabel()->text(), QStringLiteral("(3 files \u00B7 +201 \u22122)"));
    sheet->expandButton()->click();
    EXPECT_EQ(sheet->expandButton()->fields().title, QStringLiteral("Collapse diffs"));
}

TEST_F(CommitChangesSheetTest, AHeaderOpensItsFileAndADeletedFileSaysSo)
{
    const QString folder = changedRepository("work/app");
    CommitChangesSheet* sheet = open(folder, asSheet());
    DiffListView* list = sheet->diffList();
    const DiffListModel& model = *list->diffModel();

    // Emits the list's own signal in place of a click, so the test does not depend on where the
    // row is painted.
    emit list->fileActivated(headerOf(model, QStringLiteral("notes.txt")));
    auto* detail = qobject_cast<ProjectFileDetailView*>(sheet->navigation()->topPage());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->rootURL(), folder);
    EXPECT_EQ(detail->fileURL(), folder + QStringLiteral("/notes.txt"));
    // Goes back to the diff list, so that the next top page can only come from the second
    // activation.
    sheet->navigation()->pop();

    emit list->fileActivated(headerOf(model, QStringLiteral("gone.txt")));
    // The file is no longer on disk, so a notice takes the place of the detail view; the title
    // still names the file.
    auto* deleted = qobject_cast<ContentUnavailableView*>(sheet->navigation()->topPage());
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->titleLabel()->text(), QStringLiteral("File Deleted"));
    EXPECT_EQ(sheet->navigation()->title(), QStringLiteral("gone.txt"));
}

TEST_F(CommitChangesSheetTest, TheHeaderOfTheFileScrolledThroughStaysPinned)
{
    const QString folder = changedRepository("work/app");
    CommitChangesSheet* sheet = open(folder, asSheet());
    DiffListView* list = sheet->diffList();
    const DiffListModel& model = *list->diffModel();
    // Until the rows are read and laid out there may be nothing to scroll, and the jump below
    // would have no effect.
    ASSERT_TRUE(waitUntil([&] { return list->verticalScrollBar()->maximum() > 0; }));
    EXPECT_FALSE(list->pinnedHeader()->isVisible());

    const int longHeader = headerOf(model, QStringLiteral("long.txt"));
    // Forty rows below the header is well inside the 201 rows of long.txt, so the real header has
    // left the view and the pinned one has to stand in for it.
    list->scrollTo(model.index(longHeader + 40), QAbstractItemView::PositionAtTop);
    // Lets pending layout and scroll events run before the pinned header is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->pinnedHeader()->isVisible());
    EXPECT_EQ(list->pinnedHeader()->headerPosition(), longHeader);
    EXPECT_EQ(list->pinnedHeader()->geometry().top(), 0);

    // Collapsed, nothing is pinned.
    sheet->expandButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->pinnedHeader()->isVisible());
}

TEST_F(CommitChangesSheetTest, CommitIsDimmedUntilAMessageAndTellsWhyWhileLocked)
{
    const QString folder = changedRepository("work/app");
    CommitChangesSheet* sheet = open(folder, asSheet(true));
    CommitButton* button = sheet->composer()->commitButton();
    // A locked sheet gives its reason in the accessible description, while the dimming is the same
    // as for a missing message.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_DOUBLE_EQ(button->opacity(), CommitButton::dimmedOpacity);
    EXPECT_EQ(button->accessibleDescription(), QStringLiteral("Available when the agent finishes"));

    CommitChangesSheet* unlocked = open(folder, asSheet(false));
    CommitButton* free = unlocked->composer()->commitButton();
    EXPECT_EQ(free->accessibleDescription(), QString());
    // Spaces alone do not count as a message. The next keys are added after them, so the field
    // holds the three spaces and "Fix" when the button comes on.
    QTest::keyClicks(unlocked->composer()->messageField(), QStringLiteral("   "));
    EXPECT_FALSE(free->isEnabled());
    QTest::keyClicks(unlocked->composer()->messageField(), QStringLiteral("Fix"));
    EXPECT_TRUE(free->isEnabled());
    EXPECT_DOUBLE_EQ(free->opacity(), 1.0);
}

TEST_F(CommitChangesSheetTest, CommittingTheLastChangesClosesTheSheet)
{
    const QString folder = changedRepository("work/app");
    bool closed = false;
    bool committed = false;
    CommitChangesSheet::Options options = asSheet();
    // Replaces the empty callback to record the call. The handler only sets a flag, so the sheet
    // being hidden at the end is the sheet's own doing.
    options.onClose = [&] { closed = true; };
    options.onCommitted = [&] { committed = true; };
    CommitChangesSheet* sheet = open(folder, options);
    QTest::keyClicks(sheet->composer()->messageField(), QStringLiteral("All of it"));
    sheet->composer()->commitButton()->click();

    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_TRUE(committed);
    EXPECT_EQ(git(folder, {"log", "-1", "--format=%s"}), QStringLiteral("All of it"));
    // An empty list, as opposed to no value, means that the repositories were read again and none
    // has changes left.
    EXPECT_EQ(sheet->state()->repositories(), std::vector<RepositoryDiffSection>{});
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(CommitChangesSheetTest, ProjectWithoutChangesHasNothingToCommit)
{
    const QString folder = repository("work/clean");
    CommitChangesSheet* sheet = open(folder, asSheet());
    EXPECT_TRUE(sheet->emptyLabel()->isVisible());
    EXPECT_EQ(sheet->emptyLabel()->text(), QStringLiteral("Nothing to commit."));
    EXPECT_EQ(sheet->summaryLabel()->text(), QStringLiteral("(0 files \u00B7 +0 \u22120)"));
    // A message is not enough by itself; without changes the button stays disabled and dimmed.
    QTest::keyClicks(sheet->composer()->messageField(), QStringLiteral("Anything"));
    EXPECT_FALSE(sheet->composer()->commitButton()->isEnabled());
    EXPECT_DOUBLE_EQ(sheet->composer()->commitButton()->opacity(), CommitButton::dimmedOpacity);
}

TEST_F(CommitChangesSheetTest, AFolderOfRepositoriesOffersTheRepositoryToCommitTo)
{
    // The project folder is not a repository itself; it only holds the two created inside it.
    const QString project = environment.temp.makeFolder("work/shop");
    changedRepository("work/shop/api");
    const QString web = changedRepository("work/shop/web");
    CommitChangesSheet* sheet = open(project, asSheet());

    EXPECT_TRUE(sheet->repositoryMenu()->isVisible());
    // The first repository, api, is preselected. The label follows the selection without any
    // waiting, so the update has to be immediate.
    EXPECT_EQ(sheet->repositoryMenu()->text(), QStringLiteral("Commit to api"));
    sheet->state()->selectRepository(web);
    EXPECT_EQ(sheet->repositoryMenu()->text(), QStringLiteral("Commit to web"));
    // Every file names its repository.
    const DiffListModel& model = *sheet->diffList()->diffModel();
    EXPECT_TRUE(model.repositoryOf(model.item(0)).showsRepositoryName);
}

TEST_F(CommitChangesSheetTest, AFailedCommitShowsCouldntCommitAsPlainText)
{
    const QString folder = changedRepository("work/<b>app");
    CommitChangesSheet* sheet = open(folder, asSheet());
    // Git creates this file while it writes the index and gives up if it is already there, so its
    // presence makes the commit fail. It is put in place after the sheet has loaded.
    QFile lock(folder + QStringLiteral("/.git/index.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // Closing leaves the file on disk, and its existence is what blocks the commit.
    lock.close();
    QTest::keyClicks(sheet->composer()->messageField(), QStringLiteral("Blocked"));
    sheet->composer()->commitButton()->click();

    // Waits for the commit to end as well as for the alert, so the checks below see the final
    // state.
    ASSERT_TRUE(waitUntil([&] { return sheet->commitErrorAlert() != nullptr && !sheet->state()->isCommitting(); }));
    QMessageBox* alert = sheet->commitErrorAlert();
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("Couldn’t Commit"));
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    // The message starts with the name of the repository that failed, with its tag shown
    // literally.
    EXPECT_TRUE(alert->text().startsWith(QStringLiteral("<b>app: "))) << alert->text().toStdString();
    // A failed commit keeps the typed message, so the user can try again.
    EXPECT_EQ(sheet->composer()->messageField()->toPlainText(), QStringLiteral("Blocked"));

    alert->buttons().first()->click();
    EXPECT_TRUE(waitUntil([&] { return !sheet->state()->commitError().has_value(); }));
}

} // namespace
} // namespace vosk
