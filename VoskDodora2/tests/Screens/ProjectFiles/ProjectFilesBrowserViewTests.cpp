/*
 * Builds the project files browser over real folders in a scoped environment and checks which of
 * its two faces it shows: a directory view in content(), or a notice in unavailableView(). The two
 * exclude each other, so the tests check that one is null when the other is set. The browser's
 * state comes from the project's path, layout and used project IDs, with the IDs looked up among
 * the manager's projects. A test therefore sets these on the models first and then constructs the
 * browser, or changes them afterwards to see the content follow.
 */
#include "Screens/ProjectFiles/ProjectFilesBrowserView.h"

#include "Core/ProjectFiles/ProjectFilesSearchModel.h"
#include "Foundation/Paths.h"
#include "Projects/ProjectModel.h"
#include "Screens/ProjectFiles/ProjectFileDirectoryView.h"
#include "Views/Controls/ContentUnavailableView.h"
#include "Support/ChatsAndProjects.h"
#include "Support/PinnedFont.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_files_browser_view_tests {
namespace {

using testing::PinnedFont;

class ProjectFilesBrowserViewTest : public ::testing::Test {
protected:
    // Runs after the members below are built, so the environment and the locations exist by the
    // time the manager is opened on them.
    ProjectFilesBrowserViewTest() { manager = tests::openChatsAndGardenProject(environment, locations); }
    // The manager is closed in the destructor's body, while the environment and locations it was
    // opened with are still alive.
    ~ProjectFilesBrowserViewTest() override { tests::closeChatsAndProjects(manager); }

    // The metadata gets the name in lower case as its ID: "Main" becomes "main", which is what the
    // used project lists and the projectID check refer to.
    std::shared_ptr<duzudevi::ProjectModel> project(const QString& name, const QString& path)
    {
        return std::make_shared<duzudevi::ProjectModel>(
            name, path,
            duzudevi::ProjectMetadata::make(name.toLower(), duzudevi::Date::fromSecondsSinceReference(1000)));
    }

    PinnedFont font;
    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> manager;
    // Must stay below environment, which its initializer uses. The canonical form matters because
    // the tests compare rootURL and directoryURL with it as plain strings.
    QString root = *duzudevi::Paths::canonical(environment.projectFolder("main"));
};

TEST_F(ProjectFilesBrowserViewTest, AProjectWithoutAFolderOnDiskHasNoFiles)
{
    // Two ways to have no folder: no path at all, and a path below the root that nothing creates.
    for (const QString& path : {QString(), root + "/gone"}) {
        SCOPED_TRACE(path.toStdString());
        auto main = project("Main", path);
        ProjectFilesBrowserView browser(main.get(), manager.get());
        EXPECT_EQ(browser.content(), nullptr);
        ASSERT_NE(browser.unavailableView(), nullptr);
        EXPECT_EQ(browser.unavailableView()->titleLabel()->text(), "Files Unavailable");
        EXPECT_EQ(browser.unavailableView()->descriptionLabel()->text(), "The project directory could not be found.");
    }
}

TEST_F(ProjectFilesBrowserViewTest, TheTopIsCardsOnlyForAFolderThatHoldsRepositories)
{
    struct Case {
        const char* name;
        duzudevi::ProjectLayout layout;
        bool showsAsCards;
    };
    // The number of repositories decides, not the kind of layout alone: a folder layout with "app"
    // and "web" gives cards, while one with an empty list gives the ordinary listing, like a
    // single repository.
    const Case cases[] = {
        {"one repository", duzudevi::ProjectLayout::repository(), false},
        {"a folder of two repositories", duzudevi::ProjectLayout::folder({"app", "web"}), true},
        {"a folder of none", duzudevi::ProjectLayout::folder({}), false},
    };
    for (const Case& shape : cases) {
        SCOPED_TRACE(shape.name);
        auto main = project("Main", root);
        main->setLayout(shape.layout);
        ProjectFilesBrowserView browser(main.get(), manager.get());
        ProjectFileDirectoryView* top = browser.content();
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(browser.unavailableView(), nullptr);
        EXPECT_EQ(top->options().showsAsCards, shape.showsAsCards);
        EXPECT_EQ(top->options().projectID, "main");
        EXPECT_EQ(top->options().rootURL, root);
        EXPECT_EQ(top->options().directoryURL, root);
        EXPECT_TRUE(top->options().isScreenRoot);
        EXPECT_FALSE(top->options().displaysNavigationTitle);
        EXPECT_FALSE(top->options().highlightedURL.has_value());
        EXPECT_EQ(top->searchModel()->rootURL(), root);
        EXPECT_EQ(top->searchPrompt(), "Search files");
    }
}

TEST_F(ProjectFilesBrowserViewTest, ListsTheUsedProjectsThatStillExistInTheirOrder)
{
    auto main = project("Main", root);
    auto lib = project("Lib", *duzudevi::Paths::canonical(environment.projectFolder("lib")));
    auto docs = project("Docs", *duzudevi::Paths::canonical(environment.projectFolder("docs")));
    manager->setProjects({main, lib, docs});
    // The order differs from the manager's (main, lib, docs) and "removed" matches no project, so
    // the expected result, docs then lib, shows both that the list's own order wins and that
    // unknown IDs are dropped.
    main->setUsedProjectIDs({"docs", "removed", "lib"});
    ProjectFilesBrowserView browser(main.get(), manager.get());
    ASSERT_NE(browser.content(), nullptr);
    const auto& used = browser.content()->options().usedProjects;
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(used[0]->id(), "docs");
    EXPECT_EQ(used[1]->id(), "lib");

    // A change of the used projects shows them; the folder going makes it unavailable.
    main->setUsedProjectIDs({"lib"});
    // The content is fetched again after the change, and the earlier reference to its used
    // projects is not read any more, since the view may have been replaced.
    ASSERT_NE(browser.content(), nullptr);
    EXPECT_EQ(browser.content()->options().usedProjects.size(), 1u);
    ASSERT_TRUE(QDir(root).removeRecursively());
    // Deleting the folder changes nothing in the project model, so the browser is told to look at
    // the disk again.
    browser.update();
    EXPECT_EQ(browser.content(), nullptr);
    ASSERT_NE(browser.unavailableView(), nullptr);
}

} // namespace
} // namespace vosk::project_files_browser_view_tests
