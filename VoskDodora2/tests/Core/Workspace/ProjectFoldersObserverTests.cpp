/*
 * Counts the callbacks of an observer on a real project model in a temporary folder. Changes to
 * the used projects or to the layout are made through the model, and each should raise the count
 * by one.
 */
#include "Core/Workspace/ProjectFoldersObserver.h"

#include "Projects/ProjectModel.h"

#include "GitCommandLine.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <gtest/gtest.h>

namespace vosk::project_folders_observer_tests {
namespace {

class ProjectFoldersObserverTest : public ::testing::Test {
protected:
    tests::ScopedProjectsEnvironment environment;
    // Needs the environment above it, which provides the folder, so the order of these members
    // matters.
    std::shared_ptr<duzudevi::ProjectModel> project = std::make_shared<duzudevi::ProjectModel>(
        QStringLiteral("Shop"), environment.projectFolder(QStringLiteral("Shop")),
        duzudevi::ProjectMetadata::make(QStringLiteral("shop"), duzudevi::Date::fromSecondsSinceReference(1000)));
    int changes = 0;
    // Declared last, so it is destroyed first and its callback cannot touch a counter that is
    // already gone.
    ProjectFoldersObserver observer{project, [this] { ++changes; }};
};

TEST_F(ProjectFoldersObserverTest, StaysQuietWhenItStartsWatching)
{
    EXPECT_EQ(changes, 0);
}

TEST_F(ProjectFoldersObserverTest, CallsBackOnceForEachChangeOfTheUsedProjectsOrTheLayout)
{
    ASSERT_TRUE(project->setUsedProjectIDs({QStringLiteral("lib")}));
    EXPECT_EQ(changes, 1);
    project->setLayout(duzudevi::ProjectLayout::folder({QStringLiteral("App")}));
    EXPECT_EQ(changes, 2);
    project->setLayout(duzudevi::ProjectLayout::repository());
    EXPECT_EQ(changes, 3);
    // Emptying the list is a change like filling it.
    ASSERT_TRUE(project->setUsedProjectIDs({}));
    EXPECT_EQ(changes, 4);
}

TEST_F(ProjectFoldersObserverTest, ALayoutSetAgainUnchangedIsNoChange)
{
    project->setLayout(duzudevi::ProjectLayout::folder({QStringLiteral("App")}));
    ASSERT_EQ(changes, 1);

    // An equal layout in a new object must not count, so it is the value that is compared.
    project->setLayout(duzudevi::ProjectLayout::folder({QStringLiteral("App")}));
    EXPECT_EQ(changes, 1);
}

TEST_F(ProjectFoldersObserverTest, ARepositoryAppearingInTheFolderIsAChangeOnceTheLayoutIsReadAgain)
{
    // Creating the repository on disk tells the observer nothing. Only refreshLayout reads the
    // folder again, finds Site and turns it into a change of layout.
    testsupport::initRepository(environment.temp, QStringLiteral("projects/Shop/Site"));
    EXPECT_EQ(changes, 0);

    project->refreshLayout();

    EXPECT_EQ(project->layout(), duzudevi::ProjectLayout::folder({QStringLiteral("Site")}));
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace vosk::project_folders_observer_tests
