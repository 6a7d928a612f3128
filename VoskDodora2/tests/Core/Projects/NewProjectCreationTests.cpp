/*
 * Creates projects through NewProjectCreation::create on a real disk with real git, then checks
 * what each creation leaves behind: the folder, its commits, the stored repository type and the
 * recorded analytics events. The fixture opens a projects manager over a temporary environment,
 * and its create helper runs the asynchronous creation to its end in the "Code" folder. Failing
 * creations go through failureOf, which turns the exception into the sentence a user would read.
 * One test passes a second, stricter manager to NewProjectCreation directly, so that registration
 * fails after the folder has been made.
 */
#include "Core/Projects/NewProjectCreation.h"

#include "Configuration/Vidiv.h"
#include "Core/Projects/IntakeError.h"
#include "Core/Projects/NewProjectsFolder.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Templates/ProjectTemplateFiles.h"
#include "Foundation/UserFacingError.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Support/ChatsAndProjects.h"
#include "Support/RecordingAnalyticsClient.h"

#include "GitCommandLine.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"
#include "Support/FolderEntries.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// The -C pair goes before the arguments, so git works in the given repository whatever the current
// directory of the test process is.
QString git(const QString& repository, const QStringList& arguments)
{
    return testsupport::gitOutput(QStringList{QStringLiteral("-C"), repository} + arguments);
}

// The sentence of what the call threw; empty when it threw nothing.
template<class Call> QString failureOf(Call&& call)
{
    // Only exceptions derived from std::exception become a sentence; another type would leave this
    // function and fail the test.
    try {
        call();
    } catch (const std::exception& error) {
        return duzudevi::UserFacingError::descriptionOf(error);
    }
    return {};
}

// Real projects anywhere on disk, in a folder of the test's own, with
// recorded analytics.
class NewProjectCreationTest : public ::testing::Test {
protected:
    // The members are initialized before this body runs, so the environment and the locations
    // already exist when the projects are opened.
    NewProjectCreationTest() { projects = tests::openChatsAndGardenProject(environment, locations, true); }
    ~NewProjectCreationTest() override { tests::closeChatsAndProjects(projects); }

    std::shared_ptr<duzudevi::ProjectModel> create(NewProjectKind kind, const QString& name)
    {
        // The location is read at each call, so a test can assign another folder first and create
        // there.
        return testsupport::runTask(NewProjectCreation::create(kind, name, location, projects.get()));
    }

    // The declaration order matters: the initializer of location makes its folder inside
    // environment, so environment has to come first. Members are destroyed in reverse, so the
    // environment also outlives the others.
    tests::ScopedProjectsEnvironment environment{true};
    testsupport::ScopedUserDefaults defaults;
    ScopedRecordingAnalytics analytics;
    // Held as a shared pointer so that a test can build a second manager over the same locations.
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    QString location = environment.temp.makeFolder(QStringLiteral("Code"));
};

} // namespace

TEST_F(NewProjectCreationTest, EachKindLeavesItsFolderOnDiskAndIsListed)
{
    const auto folder = create(NewProjectKind::folder(), QStringLiteral("  Notes  "));
    const auto repository = create(NewProjectKind::repository(), QStringLiteral("Engine"));
    const auto game = create(NewProjectKind::fromTemplate(ProjectTemplate::game), QStringLiteral("Pong"));
    const auto app = create(NewProjectKind::fromTemplate(ProjectTemplate::iOSApp), QStringLiteral("My App"));
    ASSERT_TRUE(folder && repository && game && app);

    EXPECT_EQ(folder->path(), location + QStringLiteral("/Notes")) << "the name is trimmed";
    EXPECT_EQ(vosk::tests::entriesOf(location + QStringLiteral("/Notes")), QStringList()) << "no repository in an empty folder";

    EXPECT_EQ(git(repository->path(), {"rev-parse", "--is-inside-work-tree"}), QStringLiteral("true\n"));
    // symbolic-ref reads the branch name from HEAD itself, so it answers even though the branch
    // has no commit yet.
    EXPECT_EQ(git(repository->path(), {"symbolic-ref", "HEAD"}), QStringLiteral("refs/heads/main\n"));
    // With --all an empty repository counts 0, whereas naming HEAD would make git fail because it
    // does not resolve to a commit yet.
    EXPECT_EQ(git(repository->path(), {"rev-list", "--all", "--count"}), QStringLiteral("0\n")) << "no commits yet";

    EXPECT_EQ(vosk::tests::entriesOf(game->path()), QStringList{QStringLiteral(".git")}) << "the game template writes no files";
    EXPECT_EQ(git(game->path(), {"rev-list", "--all", "--count"}), QStringLiteral("0\n"));
    // The key "." stands for the project folder itself being the repository.
    EXPECT_EQ(RunConfigurationStore::repoTypes(game->path()), (QMap<QString, RepoType>{{".", RepoType::game}}));

    EXPECT_EQ(git(app->path(), {"rev-list", "--count", "HEAD"}), QStringLiteral("1\n"));
    EXPECT_EQ(git(app->path(), {"status", "--porcelain"}), QString()) << "the whole template is in the first commit";
    // git show prints the file as committed, so this compares the content of the commit with the
    // template, not the working copy.
    for (const TemplateFile& file : ProjectTemplateFiles::writeIOSApp(QStringLiteral("My App")))
        EXPECT_EQ(git(app->path(), {"show", "HEAD:" + file.path}).toUtf8(), file.data) << file.path.toStdString();
    EXPECT_EQ(RunConfigurationStore::repoTypes(app->path()), (QMap<QString, RepoType>{{".", RepoType::iOSApp}}));

    EXPECT_EQ(NewProjectsFolder::newProjectsFolder(), location) << "later projects start in the chosen folder";
    const auto created = analytics.client().events(QStringLiteral("project_created"));
    // The assertion stops the test here on a wrong count, since the lines below index the events
    // in the order of the four creations.
    ASSERT_EQ(created.size(), 4);
    const QString methods[] = {"empty_folder", "empty_repository", "template", "template"};
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(created[index].properties.value("method").toString(), methods[index]);
        EXPECT_EQ(created[index].properties.value("requested_by").toString(), QStringLiteral("user"));
    }
    EXPECT_EQ(created[2].properties.value("template").toString(), QStringLiteral("game"));
    EXPECT_EQ(created[3].properties.value("template").toString(), QStringLiteral("ios_app"));
}

TEST_F(NewProjectCreationTest, ATakenNameFailsWithItsSentenceAndKeepsWhatWasThere)
{
    // The folder there differs from the requested name only in case, so "Engine" must be refused
    // even on a file system that would keep both.
    const QString taken = environment.temp.makeFolder(QStringLiteral("Code/engine"));
    const QString failure = failureOf([&] { create(NewProjectKind::repository(), QStringLiteral("Engine")); });
    // The sentence quotes the name as requested, not as the existing folder spells it.
    EXPECT_EQ(failure, QStringLiteral("\u201CEngine\u201D is already taken. Choose another name."));
    EXPECT_TRUE(QFileInfo(taken).isDir()) << "the folder that took the name is not this creation's to remove";
    const auto failed = analytics.client().events(QStringLiteral("project_create_failed"));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0].properties.value("reason").toString(), QStringLiteral("name_taken"));
    EXPECT_EQ(failed[0].properties.value("method").toString(), QStringLiteral("empty_repository"));
}

TEST_F(NewProjectCreationTest, ARegistrationThatFailsRemovesTheFolderItMadeSoTheNameCanBeUsedAgain)
{
    // Without projects anywhere the list only takes folders of the user-projects folder.
    duzudevi::Vidiv::setProjectsAnywhere(false);
    // This manager is passed to create in place of the fixture's, whose helper would use the wrong
    // list.
    duzudevi::ProjectsManager folderProjects(false, duzudevi::StoreContext{locations, duzudevi::ChatStore::shared()});
    const NewProjectKind kinds[] = {NewProjectKind::folder(), NewProjectKind::repository()};
    for (const NewProjectKind& kind : kinds) {
        SCOPED_TRACE(kind.title().toStdString());
        for (int attempt = 0; attempt < 2; ++attempt) {
            const QString failure = failureOf([&] {
                testsupport::runTask(NewProjectCreation::create(kind, QStringLiteral("Lost"), location, &folderProjects));
            });
            EXPECT_EQ(failure,
                QStringLiteral("Lost was added but could not be opened. Pull down to refresh the list."))
                << "the second attempt fails the same way, not with a taken name";
            EXPECT_EQ(vosk::tests::entriesOf(location), QStringList()) << "the folder this creation made is gone";
        }
    }
    // A template's repository, made by the git step, goes too.
    const QString failure = failureOf([&] {
        testsupport::runTask(NewProjectCreation::create(
            NewProjectKind::fromTemplate(ProjectTemplate::game), QStringLiteral("Pong"), location, &folderProjects));
    });
    // Only the end of the sentence is compared here, so the test does not fix how it names a
    // template project.
    EXPECT_TRUE(failure.endsWith(QStringLiteral("could not be opened. Pull down to refresh the list.")));
    EXPECT_EQ(vosk::tests::entriesOf(location), QStringList());
    const auto failed = analytics.client().events(QStringLiteral("project_create_failed"));
    // Two kinds with two attempts each give four failures, and the template adds the fifth.
    ASSERT_EQ(failed.size(), 5);
    EXPECT_EQ(failed[0].properties.value("reason").toString(), QStringLiteral("not_listed"));
}

TEST_F(NewProjectCreationTest, FoldersThatMayNotHoldProjectsAreRefusedWithTheIntakesSentence)
{
    const QString appFolder = environment.temp.filePath(QStringLiteral("app"));
    // Assigned before the call because the create helper takes its folder from this member.
    location = appFolder;
    const QString failure = failureOf([&] { create(NewProjectKind::folder(), QStringLiteral("Inside")); });
    EXPECT_TRUE(failure.contains(QStringLiteral("can't be a project"))) << failure.toStdString();
    // The refusal must also leave no folder behind, not just report the error.
    EXPECT_FALSE(QFileInfo::exists(appFolder + QStringLiteral("/Inside")));
}

} // namespace vosk::testing
