/*
 * Checks the presenter that keeps a bar of uncommitted line counts at the bottom of a window and
 * opens the commit sheet when the bar is pressed. Files are written into repositories on disk, the
 * changes state loads or refreshes its counts from them, and the presenter shows, hides and fills
 * the bar to match. The bar goes away with its presenter, while the commit sheet is deleted after
 * it closes.
 */
#include "Screens/Repositories/UncommittedChangesBarPresenter.h"

#include "Screens/Repositories/CommitChangesSheet.h"
#include "Screens/Repositories/CommitSheetState.h"

#include "Core/Repositories/RepositoryTesting.h"
#include "RunTask.h"
#include "Views/Controls/NumericTextLabel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace vosk {
namespace {

using testsupport::runTask;
using testsupport::waitUntil;

class UncommittedChangesBarPresenterTest : public testing::RepositoryModelTest {
protected:
    UncommittedChangesBarPresenterTest()
    {
        window.resize(900, 600);
        // isVisible() is true only when the ancestors are visible as well, so the window is shown
        // before a bar is made in it.
        window.show();
    }

    UncommittedChangesBarPresenter* present(const QString& folder)
    {
        // The load runs to its end first, so the presenter starts from finished counts and the
        // tests can check the bar right away.
        runTask(changes->load(folder));
        return UncommittedChangesBarPresenter::present(&window, changes);
    }

    QWidget window;
    std::shared_ptr<UncommittedChangesState> changes = std::make_shared<UncommittedChangesState>();
};

TEST_F(UncommittedChangesBarPresenterTest, ShowsTheBarWhileTheProjectCountsAChangedFileWithItsCombinedCounts)
{
    // U+2212, the minus sign, which is a different character from the hyphen on the keyboard.
    const QString minus(QChar(0x2212));
    const struct {
        const char* name;
        // A function, so that a row's repository is made when the loop reaches it rather than
        // while the table is built.
        std::function<QString()> project;
        bool shows;
        QString insertions;
        QString deletions;
    } cases[] = {
        {"nothing changed", [this] { return repository(QStringLiteral("clean")); }, false, "+0", minus + "0"},
        {"a new empty file",
         [this] {
             // An empty file adds no line but is still a changed file, and that is what decides
             // whether the bar shows.
             const QString folder = repository(QStringLiteral("empty-file"));
             writeFile(folder, QStringLiteral("empty.txt"), "");
             return folder;
         },
         true, "+0", minus + "0"},
        {"a line changed",
         [this] {
             const QString folder = repository(QStringLiteral("one-line"));
             writeFile(folder, QStringLiteral("README.md"), "hi\n");
             return folder;
         },
         true, "+1", minus + "1"},
        {"two repositories of one folder",
         [this] {
             // The app replaces one line with two, +2 and -1, and the site adds three, +3 and -0,
             // which makes +5 and -1 together.
             const QString first = repository(QStringLiteral("several/app"));
             writeFile(first, QStringLiteral("README.md"), "hi\nthere\n");
             const QString second = repository(QStringLiteral("several/site"));
             writeFile(second, QStringLiteral("new.txt"), "a\nb\nc\n");
             return environment.temp.filePath(QStringLiteral("several"));
         },
         true, "+5", minus + "1"},
    };
    for (const auto& row : cases) {
        QPointer<UncommittedChangesBarPresenter> presenter = present(row.project());
        UncommittedChangesBar* bar = presenter->bar();
        EXPECT_EQ(bar->isVisible(), row.shows) << row.name;
        EXPECT_EQ(bar->insertionsLabel()->text(), row.insertions) << row.name;
        EXPECT_EQ(bar->deletionsLabel()->text(), row.deletions) << row.name;
        EXPECT_EQ(bar->values().repositoryName, std::nullopt) << row.name;
        // Takes the bar with it, so the next row starts with a window that has none.
        delete presenter.data();
    }
}

TEST_F(UncommittedChangesBarPresenterTest, FollowsTheCountsAndSitsCentredAtTheBottomOfTheWindow)
{
    const QString folder = repository(QStringLiteral("project"));
    QPointer<UncommittedChangesBarPresenter> presenter = present(folder);
    QPointer<UncommittedChangesBar> bar = presenter->bar();
    EXPECT_FALSE(bar->isVisible());

    writeFile(folder, QStringLiteral("notes.txt"), "one\ntwo\n");
    // The refresh is what brings the new file into the counts the presenter follows.
    runTask(changes->refresh());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->insertionsLabel()->text(), QStringLiteral("+2"));
    EXPECT_EQ(bar->captionLabel()->text(), QStringLiteral("lines changed"));
    const int margin = UncommittedChangesBarPresenter::windowMargin;
    // At 900 the bar stops at its maximum width. At 400 it fills the window less a margin on each
    // side, so its left edge, (400 - (400 - 2 * margin)) / 2, is the margin itself.
    const struct {
        int windowWidth;
        int barWidth;
    } widths[] = {{900, UncommittedChangesBar::maximumBarWidth}, {400, 400 - 2 * margin}};
    for (const auto& row : widths) {
        window.resize(row.windowWidth, 600);
        EXPECT_EQ(bar->geometry(), QRect((row.windowWidth - row.barWidth) / 2, 600 - margin - bar->height(), row.barWidth,
                                         bar->height()))
            << "a window " << row.windowWidth << " wide";
    }
    EXPECT_GE(bar->height(), UncommittedChangesBar::minimumBarHeight);

    delete presenter.data();
    EXPECT_TRUE(bar.isNull()) << "the bar outlived its presenter";
}

TEST_F(UncommittedChangesBarPresenterTest, APressOpensTheCommitSheetUnlessTheAgentWorks)
{
    const QString folder = repository(QStringLiteral("project"));
    writeFile(folder, QStringLiteral("README.md"), "hello\nworld\n");
    UncommittedChangesBarPresenter* presenter = present(folder);
    UncommittedChangesBar* bar = presenter->bar();

    presenter->setLocked(true);
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_EQ(bar->accessibleDescription(), QStringLiteral("Available when the agent finishes"));
    // The bar is disabled by the lock, and Qt gives a disabled widget no mouse presses, so no
    // sheet may appear.
    QTest::mouseClick(bar, Qt::LeftButton);
    EXPECT_EQ(presenter->commitSheet(), nullptr);

    presenter->setLocked(false);
    QTest::mouseClick(bar, Qt::LeftButton);
    QPointer<CommitChangesSheet> sheet = presenter->commitSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), &window);
    EXPECT_FALSE(sheet->state()->isLocked());
    // Lets the sheet finish its first read before the test closes it.
    ASSERT_TRUE(waitUntil([&] { return sheet->state()->repositories().has_value() && !sheet->state()->isLoading(); }));
    sheet->close();
    EXPECT_FALSE(sheet->isVisible());
    // Closing hides the sheet at once but leaves the object until this delivers its deferred
    // delete. After that the presenter must report no sheet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(sheet.isNull());
    EXPECT_EQ(presenter->commitSheet(), nullptr);
}

} // namespace
} // namespace vosk
