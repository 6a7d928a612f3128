/*
 * Checks the two ways a used folder is presented, as a card and as a row, against real Git working
 * copies in a temporary environment. Both take a project and the shared icon store, read the
 * branch from the project's folder when constructed, and read it again when they come on screen.
 * The tests use that: they move HEAD behind the widget's back, hide and show it, and expect the
 * new branch. Name and branch are joined into one accessible name, which is the bare project name
 * when there is no branch.
 */
#include "Screens/ProjectFiles/UsedFolderCard.h"
#include "Screens/ProjectFiles/UsedFolderRowLabel.h"

#include "Core/ProjectIcons/ProjectIconStore.h"
#include "Projects/ProjectModel.h"
#include "Screens/ProjectFiles/BranchLabel.h"
#include "Views/Controls/MiddleElidedLabel.h"
#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Controls/ProjectIcon/ProjectIcon.h"
#include "Support/PinnedFont.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "GitCommandLine.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::used_folder_labels_tests {
namespace {

class UsedFolderLabelsTests : public ::testing::Test {
protected:
    // The returned pointer is borrowed: the projects vector owns the model until the fixture goes.
    // Adding more projects may move the owning pointers but not the models, so earlier results
    // stay valid.
    duzudevi::ProjectModel* project(const QString& name, const QString& path)
    {
        projects.push_back(std::make_unique<duzudevi::ProjectModel>(name, path));
        return projects.back().get();
    }
    // A project whose folder is a working copy on the branch.
    duzudevi::ProjectModel* repositoryProject(const QString& name, const QString& branch)
    {
        const QString folder = testsupport::initRepository(environment.temp, "projects/" + name);
        switchBranch(folder, branch);
        return project(name, folder);
    }
    static void switchBranch(const QString& folder, const QString& branch)
    {
        // Points HEAD at the branch without a checkout. The branch needs no commit and need not
        // exist yet, so this works in a fresh repository and leaves the files as they are.
        testsupport::runGit({QStringLiteral("-C"), folder, QStringLiteral("symbolic-ref"), QStringLiteral("HEAD"),
                             "refs/heads/" + branch});
    }
    // Shows the widget, hides it and shows it again: it comes on screen anew.
    static void showAgain(QWidget& shown)
    {
        shown.hide();
        shown.show();
        // A failed assertion here leaves this helper but not the test that called it, which goes
        // on to its own checks.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    }

    testing::PinnedFont font;
    tests::ScopedProjectsEnvironment environment;
    // Gone before the environment: it waits for its work.
    ProjectIconStore icons;
    // Declared last and so destroyed first, before the icon store and the environment. Widgets
    // made in a test body are gone earlier still, so they do not outlive the models they point to.
    std::vector<std::unique_ptr<duzudevi::ProjectModel>> projects;
};

TEST_F(UsedFolderLabelsTests, TheCardShowsTheBranchItsFolderIsOnReadAgainWhenItComesOnScreen)
{
    duzudevi::ProjectModel* shared = repositoryProject(QStringLiteral("Shared"), QStringLiteral("main"));
    UsedFolderCard card(shared, icons);
    EXPECT_EQ(card.nameLabel()->fullText(), QStringLiteral("Shared"));
    // Nothing has been shown yet, so the branch must already be read during construction.
    EXPECT_EQ(card.branchLabel()->branch(), QStringLiteral("main"));
    EXPECT_FALSE(card.branchLabel()->isHidden());
    EXPECT_EQ(card.accessibleName(), QStringLiteral("Shared, on main"));
    EXPECT_EQ(card.icon()->project(), shared);
    EXPECT_EQ(card.icon()->tileSize(), 40);
    EXPECT_EQ(card.icon()->cornerRadius(), 10);
    EXPECT_FALSE(card.icon()->isRunning());
    // The card's accessible name already speaks for the whole, so a screen reader should not stop
    // at the icon as well.
    EXPECT_TRUE(isHiddenFromAccessibility(card.icon()));

    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    // A legal branch name that looks like markup. With automatic format detection a label could
    // render it as bold text and swallow the tags, which is why the format is checked to be plain
    // text below.
    switchBranch(*shared->url(), QStringLiteral("feature/<b>rows</b>"));
    showAgain(card);
    EXPECT_EQ(card.branchLabel()->branch(), QStringLiteral("feature/<b>rows</b>"));
    EXPECT_EQ(card.branchLabel()->textLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(card.accessibleName(), QStringLiteral("Shared, on feature/<b>rows</b>"));
}

TEST_F(UsedFolderLabelsTests, TheRowShowsTheSmallIconTheNameAndTheBranchAsOneElement)
{
    // Holds both a tag and an entity: as rich text it would come out as an italic "Shared&". Text
    // and accessible name must keep each character as typed.
    duzudevi::ProjectModel* shared = repositoryProject(QStringLiteral("<i>Shared&amp;"), QStringLiteral("develop"));
    UsedFolderRowLabel row(shared, icons);
    EXPECT_EQ(row.nameLabel()->text(), QStringLiteral("<i>Shared&amp;"));
    EXPECT_EQ(row.nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row.branchLabel()->branch(), QStringLiteral("develop"));
    EXPECT_EQ(row.accessibleName(), QStringLiteral("<i>Shared&amp;, on develop"));
    EXPECT_EQ(row.icon()->tileSize(), 30);
    EXPECT_EQ(row.icon()->cornerRadius(), 7);
    // The row is to be read as one element, so its three parts are hidden from accessibility and
    // the row's own name carries their content.
    for (QWidget* part : {static_cast<QWidget*>(row.icon()), static_cast<QWidget*>(row.nameLabel()),
                          static_cast<QWidget*>(row.branchLabel())})
        EXPECT_TRUE(isHiddenFromAccessibility(part));

    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    switchBranch(*shared->url(), QStringLiteral("release"));
    showAgain(row);
    EXPECT_EQ(row.branchLabel()->branch(), QStringLiteral("release"));
}

TEST_F(UsedFolderLabelsTests, AProjectWithoutAFolderOrWorkingCopyShowsNoBranch)
{
    // The projects are made while the array is initialised and belong to the fixture, so the plain
    // pointers stay good for the whole loop.
    const struct {
        const char* what;
        duzudevi::ProjectModel* project;
    } cases[] = {
        {"no folder path", project(QStringLiteral("Nowhere"), QString())},
        {"a folder that is no working copy",
         project(QStringLiteral("Plain"), environment.temp.makeFolder(QStringLiteral("projects/Plain")))},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        UsedFolderCard card(example.project, icons);
        UsedFolderRowLabel row(example.project, icons);
        // Asked with isHidden() because the card and the row are not shown here: isVisible() would
        // be false for their children whatever the labels had decided.
        EXPECT_TRUE(card.branchLabel()->isHidden());
        EXPECT_TRUE(row.branchLabel()->isHidden());
        EXPECT_EQ(card.accessibleName(), example.project->name());
        EXPECT_EQ(row.accessibleName(), example.project->name());
    }
}

} // namespace
} // namespace vosk::used_folder_labels_tests
