/*
 * Checks the search field of the files bar, the link between it and the search model, and the rule
 * for setting a screen's title. Typed text goes from the field to the model at once, and a query
 * set on the model comes back into the field. Results depend on an index built in the background,
 * so the tests wait for it before they count matches. The fixture supplies a small project on disk
 * for that index.
 */
#include "Screens/ProjectFiles/FilesBarSearchField.h"
#include "Screens/ProjectFiles/ProjectFilesNavigationTitleModifier.h"
#include "Screens/ProjectFiles/ProjectFilesSearchModifier.h"

#include "Core/ProjectFiles/ProjectFilesSearchModel.h"
#include "Foundation/Paths.h"
#include "Views/Controls/NavigationItem.h"
#include "Support/PinnedFont.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "RunTask.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::files_search_field_tests {
namespace {

TEST(FilesBarSearchFieldTests, TheClearButtonShowsOnlyWhileThereIsTextAndEmptiesIt)
{
    testing::PinnedFont font;
    // Markup in the prompt must come back unchanged as the placeholder.
    FilesBarSearchField field(QStringLiteral("Search <b>Files</b>"));
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    EXPECT_EQ(field.editor()->placeholderText(), QStringLiteral("Search <b>Files</b>"));
    EXPECT_EQ(field.width(), FilesBarSearchField::fieldWidth);
    EXPECT_FALSE(field.clearButton()->isVisible()) << "an empty field has no clear button";

    QSignalSpy changes(&field, &FilesBarSearchField::textChanged);
    // Two characters give two signals. Clearing below adds a single third one, which carries the
    // empty text.
    QTest::keyClicks(field.editor(), QStringLiteral("ma"));
    EXPECT_EQ(changes.count(), 2) << "each keystroke is told";
    EXPECT_TRUE(field.clearButton()->isVisible());
    EXPECT_EQ(field.clearButton()->accessibleName(), QStringLiteral("Clear"));

    QTest::mouseClick(field.clearButton(), Qt::LeftButton);
    EXPECT_EQ(field.text(), QString());
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(changes.last().at(0).toString(), QString());
    EXPECT_FALSE(field.clearButton()->isVisible());
}

class ProjectFilesSearchModifierTests : public ::testing::Test {
protected:
    ProjectFilesSearchModifierTests()
    {
        // Three files, named so that "main", "util" and "readme" match one file apiece.
        for (const char* path : {"README.md", "src/app/main.c", "src/app/util.c"})
            environment.temp.writeFile("projects/app/" + QString::fromUtf8(path), "x");
    }
    ~ProjectFilesSearchModifierTests() override
    {
        // This body runs before the members are destroyed, so work still in the thread pool ends
        // before the environment goes away.
        QThreadPool::globalInstance()->waitForDone(testsupport::hangLimitInMilliseconds);
    }
    // True once indexing is over, false if the wait ran out, so callers assert on it.
    static bool settled(const ProjectFilesSearchModel& model)
    {
        return testsupport::waitUntil([&] { return !model.isIndexing(); });
    }

    testing::PinnedFont font;
    tests::ScopedProjectsEnvironment environment;
    // The canonical path has links resolved. The dereference relies on the folder existing, which
    // projectFolder() has to see to.
    QString root = *duzudevi::Paths::canonical(environment.projectFolder("app"));
};

TEST_F(ProjectFilesSearchModifierTests, TypingRunsTheSearchAndClearingEmptiesTheResults)
{
    ProjectFilesSearchModel model(root);
    FilesBarSearchField field(QStringLiteral("Search"));
    ProjectFilesSearchModifier::attach(field, model);

    QTest::keyClicks(field.editor(), QStringLiteral("main"));
    EXPECT_EQ(model.searchText(), QStringLiteral("main"));
    // The query reached the model at once, but the count can be trusted only when the index is
    // complete.
    ASSERT_TRUE(settled(model));
    ASSERT_EQ(model.resultCount(), 1u);
    EXPECT_EQ(model.result(0).relativePath, QStringLiteral("src/app/main.c"));

    // The index is ready by now, so the shorter "mai" is answered without another wait and still
    // finds main.c.
    QTest::keyClick(field.editor(), Qt::Key_Backspace);
    EXPECT_EQ(model.searchText(), QStringLiteral("mai")) << "each keystroke reaches the model at once";
    EXPECT_EQ(model.resultCount(), 1u);

    field.clearButton()->click();
    EXPECT_EQ(model.searchText(), QString());
    EXPECT_EQ(model.resultCount(), 0u);
}

TEST_F(ProjectFilesSearchModifierTests, TheFieldShowsTheModelsQueryFromTheStartAndWhenItChanges)
{
    ProjectFilesSearchModel model(root);
    // Set before the field is attached: attaching has to copy the existing query into the field,
    // as no change signal will follow for it.
    model.setSearchText(QStringLiteral("util"));
    FilesBarSearchField field(QStringLiteral("Search"));
    ProjectFilesSearchModifier::attach(field, model);
    EXPECT_EQ(field.text(), QStringLiteral("util"));

    model.setSearchText(QStringLiteral("readme"));
    EXPECT_EQ(field.text(), QStringLiteral("readme"));
    ASSERT_TRUE(settled(model));
    // "readme" finds README.md, so letter case does not matter.
    EXPECT_EQ(model.resultCount(), 1u);
}

TEST(ProjectFilesNavigationTitleModifierTests, SetsTheTitleOnlyWhenTheScreenShowsOne)
{
    QWidget page;
    // of() works on a page that had no item yet, so it makes one when needed.
    NavigationItem::of(&page)->setTitle(QStringLiteral("Host"));
    ProjectFilesNavigationTitleModifier::apply(&page, QStringLiteral("src"), false);
    EXPECT_EQ(NavigationItem::of(&page)->title(), QStringLiteral("Host"));
    ProjectFilesNavigationTitleModifier::apply(&page, QStringLiteral("src"), true);
    EXPECT_EQ(NavigationItem::of(&page)->title(), QStringLiteral("src"));

    QWidget untitled;
    ProjectFilesNavigationTitleModifier::apply(&untitled, QStringLiteral("src"), false);
    // Uses find() because of() would make the item whose absence is being checked.
    EXPECT_EQ(NavigationItem::find(&untitled), nullptr) << "no title is set at all";
}

} // namespace
} // namespace vosk::files_search_field_tests
