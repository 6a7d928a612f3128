/*
 * Drives the commit history list and its rows against real git repositories by scrolling, clicking
 * and refreshing. The fixture builds a repository, loads the branch state and puts the list in a
 * shown window; the list then reads its history asynchronously, so the tests wait for a row count
 * or a paging state before they check anything. A counting git layer sits under the list and
 * records how many commits were asked for, which shows when a page was read as well as what came
 * back. The last test needs no repository and feeds hand-made commits straight to a row.
 */
#include "Screens/Repositories/CommitHistoryList.h"

#include "Core/Repositories/ProjectBranchState.h"
#include "Core/Repositories/ProjectCommitsState.h"
#include "Screens/Repositories/CommitRow.h"
#include "Views/Controls/ContentUnavailableView.h"
#include "Views/Controls/SmallProgressIndicator.h"

#include "Core/Repositories/RepositoryTesting.h"
#include "RunTask.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using testsupport::runTask;
using testsupport::waitUntil;

// The real git calls, with the history reads counted and the next one failed on demand.
class CountingRepositoryGit final : public RepositoryGit {
public:
    QCoro::Task<duzudevi::GitLogResult> log(QString repository, std::optional<QString> revision, std::optional<QString> path,
                                            qint64 maxCount, qint64 scanLimit) override
    {
        // Counted before the failure check, so a read that fails is in the list too.
        logCounts.push_back(maxCount);
        if (failsNextLog) {
            // Cleared before failing, so the read after this one reaches git again.
            failsNextLog = false;
            return failedLog();
        }
        return RepositoryGit::log(repository, revision, path, maxCount, scanLimit);
    }

    std::vector<qint64> logCounts;
    bool failsNextLog = false;

private:
    static QCoro::Task<duzudevi::GitLogResult> failedLog()
    {
        // The co_return below is never reached, but it makes this function a coroutine. The
        // exception is then held in the task and comes out where the task is awaited; a plain
        // function would throw straight out of log().
        throw std::runtime_error("the history could not be read");
        co_return {};
    }
};

class CommitHistoryListTest : public RepositoryModelTest {
protected:
    void commitMany(const QString& folder, int count)
    {
        // Empty commits need no file changes, and repository() already leaves one commit behind,
        // so a count of 30 gives a history of 31.
        for (int index = 0; index < count; ++index)
            git(folder, {"commit", "-q", "--allow-empty", "-m", QStringLiteral("Step %1").arg(index + 1)});
    }

    CommitHistoryList* showList(const QString& folder)
    {
        // The branch is loaded before the list exists, so the list finds a known head when it is
        // built.
        runTask(branchState.load(folder));
        // The window owns the list, so the returned pointer is good until the fixture goes.
        auto* list = new CommitHistoryList(&commits, &branchState, &window);
        window.resize(500, 400);
        list->resize(window.size());
        window.show();
        return list;
    }

    std::shared_ptr<CountingRepositoryGit> held = std::make_shared<CountingRepositoryGit>();
    ProjectBranchState branchState;
    ProjectCommitsState commits{held};
    // Declared last and so destroyed first: the list inside it goes before the two states it
    // points to. In the same way, held has to come before commits, which is built from it.
    QWidget window;
};

TEST_F(CommitHistoryListTest, PagesInTheRestWhenScrolledToTheEnd)
{
    const QString folder = repository("work/app");
    commitMany(folder, 30);
    CommitHistoryList* list = showList(folder);

    ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 30; }));
    EXPECT_EQ(list->content().pagingRow, CommitHistoryContent::PagingRow::spinner);
    // The read asks for 31 to fill a page of 30; the extra commit tells the list that there is
    // more to page in.
    EXPECT_EQ(held->logCounts, (std::vector<qint64>{31}));

    QScrollBar* bar = list->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 31; }));
    // A set drops duplicates, so 31 shas for 31 rows means the second page repeated none of the
    // first.
    QSet<QString> shas;
    for (const CommitRow* row : list->rows())
        shas.insert(row->commit().sha);
    EXPECT_EQ(shas.size(), 31);
    EXPECT_EQ(list->content().pagingRow, CommitHistoryContent::PagingRow::none);
    // The second read covers both pages and one more, 2 * 30 + 1 = 61. It gets 31 commits back,
    // fewer than asked for, so the paging row goes away.
    EXPECT_EQ(held->logCounts, (std::vector<qint64>{31, 61}));
}

TEST_F(CommitHistoryListTest, AFailedPageWaitsForTryAgain)
{
    const QString folder = repository("work/app");
    commitMany(folder, 30);
    CommitHistoryList* list = showList(folder);
    ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 30; }));

    // Set once the first page is in, so that the second read is the one to fail.
    held->failsNextLog = true;
    QScrollBar* bar = list->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([&] { return list->content().pagingRow == CommitHistoryContent::PagingRow::tryAgain; }));
    EXPECT_EQ(list->rows().size(), 30);
    // The row stays on screen and asks nothing more; the button does.
    QTest::qWait(20);
    EXPECT_EQ(held->logCounts.size(), 2u);
    list->tryAgainButton()->click();
    ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 31; }));
}

TEST_F(CommitHistoryListTest, AnUnbornHeadSaysSoWithoutAskingGit)
{
    CommitHistoryList* list = showList(emptyRepository("work/app"));
    // Nothing is expected to happen, so there is no condition to wait for; the pause gives an
    // unwanted read time to be counted.
    QTest::qWait(20);
    EXPECT_EQ(list->content().kind, CommitHistoryContent::Kind::noCommitsYet);
    EXPECT_EQ(list->unavailableView()->titleLabel()->text(), QStringLiteral("No Commits Yet"));
    EXPECT_EQ(list->unavailableView()->descriptionLabel()->text(), QStringLiteral("The first commit on main will show up here."));
    EXPECT_TRUE(held->logCounts.empty());
}

TEST_F(CommitHistoryListTest, ASwitchOfHeadLoadsTheOtherBranchAndRefreshReplacesThePages)
{
    const QString folder = repository("work/app");
    git(folder, {"switch", "-q", "-c", "topic"});
    // The new branch starts at main's single commit, so topic has 1 + 2 = 3 commits while main
    // stays at 1.
    commitMany(folder, 2);
    git(folder, {"switch", "-q", "main"});
    CommitHistoryList* list = showList(folder);
    ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 1; }));
    EXPECT_EQ(list->header()->text(), QStringLiteral("On main"));

    runTask(branchState.switchBranch("topic", false));
    ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 3; }));
    EXPECT_EQ(list->header()->text(), QStringLiteral("On topic"));
    // The row widgets themselves are kept, to compare by pointer after the refresh.
    const QList<CommitRow*> before = list->rows();

    commitMany(folder, 1);
    // The spy has to listen before the action runs, or a quick finish could be missed.
    QSignalSpy refreshed(list, &CommitHistoryList::refreshFinished);
    list->refreshAction()->trigger();
    ASSERT_TRUE(waitUntil([&] { return refreshed.count() == 1; }));
    EXPECT_FALSE(list->isRefreshing());
    ASSERT_EQ(list->rows().size(), 4);
    // The rows the reload brings back are the same rows.
    for (CommitRow* row : before)
        EXPECT_TRUE(list->rows().contains(row));
}

TEST_F(CommitHistoryListTest, ALongMessageOpensAndClosesAndAShortOneTakesNoTaps)
{
    duzudevi::GitCommitInfo commit;
    commit.sha = QString(40, u'a');
    commit.shortSHA = QString(7, u'a');
    commit.authorName = QStringLiteral("Ada <ada@example.com>");
    commit.date = duzudevi::Date::fromSecondsSinceReference(800'000'000);
    commit.message = QStringLiteral("Subject\n\n") + QStringList(12, QStringLiteral("- one more item")).join(u'\n');
    // The second argument stands for the current time, here 86400 seconds, one day, after the
    // commit, which gives "yesterday" whatever the real clock says.
    CommitRow longRow(commit, commit.date.addingSeconds(86400));
    longRow.resize(400, 300);
    longRow.show();
    ASSERT_TRUE(longRow.isTruncated());
    EXPECT_FALSE(longRow.toggleLabel()->isHidden());
    EXPECT_EQ(longRow.toggleLabel()->text(), QStringLiteral("Show more"));
    EXPECT_EQ(longRow.dateLabel()->text(), QStringLiteral("yesterday"));
    QTest::mouseClick(&longRow, Qt::LeftButton);
    EXPECT_TRUE(longRow.isExpanded());
    EXPECT_EQ(longRow.toggleLabel()->text(), QStringLiteral("Show less"));
    QTest::mouseClick(&longRow, Qt::LeftButton);
    EXPECT_FALSE(longRow.isExpanded());

    commit.message = QStringLiteral("One line");
    CommitRow shortRow(commit, commit.date);
    shortRow.resize(400, 100);
    shortRow.show();
    EXPECT_FALSE(shortRow.isTruncated());
    // isHidden() looks at the label's own state, so it tells a label that was put away from one
    // whose parent is not on screen.
    EXPECT_TRUE(shortRow.toggleLabel()->isHidden());
    QTest::mouseClick(&shortRow, Qt::LeftButton);
    EXPECT_FALSE(shortRow.isExpanded());
}

} // namespace
} // namespace vosk::testing
