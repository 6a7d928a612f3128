/*
 * Drives the search results view through its states: searching, results, no matches and
 * unavailable. The fixture lays out a small project on disk, and show connects a search model, a
 * results view and a navigation stack. A test then sets the search text on the model, waits for
 * the view's content to change, and inspects the list or opens a result, which pushes a page on
 * the stack. Passing another index builder to show lets a test delay the index, make it fail or
 * fill it with made-up entries.
 */
#include "Screens/ProjectFiles/ProjectFileSearchResultsView.h"

#include "Core/ProjectFiles/ProjectFileIndex.h"
#include "Core/ProjectFiles/ProjectFilesSearchModel.h"
#include "Foundation/Paths.h"
#include "Screens/ProjectFiles/FilesList.h"
#include "Screens/FileDetail/FilesWaitingView.h"
#include "Screens/FileDetail/ProjectFileDetailView.h"
#include "Screens/ProjectFiles/ProjectFileDirectoryView.h"
#include "Screens/ProjectFiles/RowLabelDelegate.h"
#include "Views/Controls/ContentUnavailableView.h"
#include "Views/Controls/NavigationStack.h"
#include "Storage/FileSystemError.h"
#include "Support/PinnedFont.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <memory>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_file_search_results_view_tests {
namespace {

using testing::PinnedFont;
using ProjectFileSearchResultsContentKind = ProjectFileSearchResultsContent::Kind;
// Only guards against a hang.
constexpr int patience = 60000;

// The parent folder must exist beforehand. A failed open is reported with its path but ends only
// this function.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

// Member order matters. root is computed from environment, so it has to follow it, and stack comes
// after search so that the view, which was given a plain pointer to the model, is destroyed first.
class ProjectFileSearchResultsViewTest : public ::testing::Test {
protected:
    ProjectFileSearchResultsViewTest()
    {
        QDir().mkpath(root + "/src/app");
        touch(root + "/src/app/main.cpp");
        touch(root + "/src/main.h");
    }

    // The results of a search on a stack of their own, shown.
    ProjectFileSearchResultsView* show(ProjectFilesSearchModel::IndexBuilder builder = &ProjectFileIndex::build)
    {
        // Call this once per test: a second call would replace the model while the earlier view is
        // still on the old stack. The returned pointer is valid only as long as the stack keeps
        // the page.
        search = std::make_unique<ProjectFilesSearchModel>(root, std::move(builder));
        auto* view = new ProjectFileSearchResultsView(QStringLiteral("project-1"), root, search.get());
        stack = std::make_unique<NavigationStack>(view);
        stack->resize(600, 400);
        stack->show();
        return view;
    }

    PinnedFont font;
    tests::ScopedProjectsEnvironment environment;
    QString root = *duzudevi::Paths::canonical(environment.projectFolder("app"));
    std::unique_ptr<ProjectFilesSearchModel> search;
    std::unique_ptr<NavigationStack> stack;
};

TEST_F(ProjectFileSearchResultsViewTest, SearchesUntilTheIndexIsInThenListsTheMatches)
{
    // The flag is shared and captured by value, so the builder can still read it after the test
    // body has returned.
    auto release = std::make_shared<std::atomic<bool>>(false);
    ProjectFileSearchResultsView* view =
        show([release](const QString& rootURL, const duzudevi::CancellationToken& cancellation) {
            // Holds the index back so that the searching state can be observed. This relies on the
            // model running the builder on another thread; on this one the loop would never end.
            while (!*release)
                QThread::msleep(1);
            return ProjectFileIndex::build(rootURL, cancellation);
        });
    search->setSearchText(QStringLiteral("main"));
    // These checks are EXPECT rather than ASSERT: an early return here would leave the builder
    // waiting for a release that never comes.
    EXPECT_EQ(view->content(), ProjectFileSearchResultsContentKind::searching);
    EXPECT_EQ(view->searchingView()->textLabel()->text(), "searching files...");
    *release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->content() == ProjectFileSearchResultsContentKind::results; }, patience));
    // "main" matches main.cpp and main.h but neither folder, hence 2 rows.
    EXPECT_EQ(view->list()->model()->rowCount(), 2);
    EXPECT_EQ(view->list()->model()->index(0, 0).data().toString(), "main.cpp");
}

TEST_F(ProjectFileSearchResultsViewTest, AMatchWithASecondLineIsTallerThanAFolderAtTheTop)
{
    // The folder is made before show so that it is there when the index is built.
    QDir().mkpath(root + "/source");
    ProjectFileSearchResultsView* view = show();
    // "main.h" has no "s" in its name and matches through its folder "src".
    search->setSearchText(QStringLiteral("s"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->content() == ProjectFileSearchResultsContentKind::results; }, patience));
    // "source" at the top has no second line; "main.h" has its size and folder.
    FilesList* list = view->list();
    const auto rowNamed = [&](const QString& name) {
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            if (list->model()->index(row, 0).data().toString() == name)
                return list->model()->index(row, 0);
        }
        // An absent name gives an invalid index, which the asserts below catch before any heights
        // are compared.
        return QModelIndex();
    };
    ASSERT_TRUE(rowNamed("source").isValid());
    ASSERT_TRUE(rowNamed("main.h").isValid());
    EXPECT_GT(list->visualRect(rowNamed("main.h")).height(), list->visualRect(rowNamed("source")).height());
}

TEST_F(ProjectFileSearchResultsViewTest, AFailedIndexSaysWhy)
{
    // The return type has to be spelled out: a lambda that only throws would be deduced as void
    // and would not convert to the builder type.
    ProjectFileSearchResultsView* view = show([](const QString& rootURL, const duzudevi::CancellationToken&)
                                                  -> std::vector<ProjectFileSearchResult> {
        throw duzudevi::FileSystemError(QStringLiteral("read"), {rootURL}, ENOENT);
    });
    search->setSearchText(QStringLiteral("main"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->content() == ProjectFileSearchResultsContentKind::unavailable; }, patience));
    EXPECT_EQ(view->unavailableView()->titleLabel()->text(), "Search Unavailable");
    // Guards the dereference below. The text is compared with the model's own message, so the view
    // has to pass it on unchanged.
    ASSERT_TRUE(search->errorMessage().has_value());
    EXPECT_EQ(view->unavailableView()->descriptionLabel()->text(), *search->errorMessage());
}

TEST_F(ProjectFileSearchResultsViewTest, NoMatchesShowsTheQueryAsTyped)
{
    ProjectFileSearchResultsView* view = show();
    // The outer spaces, the capitals and the tags all have to survive into the description, even
    // if matching itself treats the query more loosely.
    search->setSearchText(QStringLiteral("  Zebra <b>Q</b> "));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->content() == ProjectFileSearchResultsContentKind::noMatches; }, patience));
    EXPECT_EQ(view->noMatchesView()->titleLabel()->text(), "No Matches");
    EXPECT_EQ(view->noMatchesView()->descriptionLabel()->text(), "  Zebra <b>Q</b> ");
    EXPECT_EQ(view->noMatchesView()->descriptionLabel()->textFormat(), Qt::PlainText);
}

TEST_F(ProjectFileSearchResultsViewTest, AFolderResultOpensItsOwnSearchAndAFileResultItsDetailPage)
{
    ProjectFileSearchResultsView* view = show();
    search->setSearchText(QStringLiteral("app"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->content() == ProjectFileSearchResultsContentKind::results; }, patience));
    // The click below goes to row 0, so that row has to be the folder src/app for the test to mean
    // anything.
    ASSERT_TRUE(search->result(0).isDirectory);
    FilesList* list = view->list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    auto* folder = qobject_cast<ProjectFileDirectoryView*>(stack->topPage());
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->options().projectID, "project-1");
    EXPECT_EQ(folder->options().rootURL, root);
    EXPECT_EQ(folder->options().directoryURL, root + "/src/app");
    // The opened folder searches from itself downwards with a model of its own, while its rootURL
    // option stays the project's root.
    EXPECT_EQ(folder->searchModel()->rootURL(), root + "/src/app");
    EXPECT_NE(folder->searchModel(), search.get());
    EXPECT_EQ(stack->title(), "app");
    // Takes the folder page off again, so that the page found on top later is the one opened by
    // the second search.
    stack->pop();

    search->setSearchText(QStringLiteral("main.h"));
    // The index is already in, so new text is matched at once and no wait is needed. "main.h" does
    // not match main.cpp, which leaves one result.
    ASSERT_EQ(search->resultCount(), 1u);
    view->openResult(0);
    auto* file = qobject_cast<ProjectFileDetailView*>(stack->topPage());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->rootURL(), root);
    EXPECT_EQ(file->fileURL(), root + "/src/main.h");
}

TEST_F(ProjectFileSearchResultsViewTest, AHugeIndexMakesLabelsOnlyForTheRowsOnScreen)
{
    constexpr int entries = 200000;
    // The entries exist only in memory. Names run from file-0.txt to file-199999.txt, so the query
    // "file" matches all 200000 of them.
    ProjectFileSearchResultsView* view = show([this](const QString&, const duzudevi::CancellationToken&) {
        std::vector<ProjectFileSearchResult> index;
        index.reserve(entries);
        for (int number = 0; number < entries; ++number) {
            const QString name = QStringLiteral("file-%1.txt").arg(number);
            index.push_back({root + "/" + name, false, 10, name, name + " " + name});
        }
        return index;
    });
    search->setSearchText(QStringLiteral("file"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->content() == ProjectFileSearchResultsContentKind::results; }, patience));
    EXPECT_EQ(view->list()->model()->rowCount(), entries);
    // grab forces a paint, and painting is what makes the row labels. Doing it at the top and
    // again at the bottom brings two distant sets of rows through the delegate.
    view->list()->grab();
    view->list()->scrollToBottom();
    view->list()->grab();
    const int kept = view->list()->rowDelegate()->keptLabelCount();
    // The lower bound proves that labels were really made; without it, a list that painted nothing
    // would pass the limit below.
    EXPECT_GT(kept, 0);
    EXPECT_LE(kept, RowLabelDelegate::cachedLabels);
}

} // namespace
} // namespace vosk::project_file_search_results_view_tests
