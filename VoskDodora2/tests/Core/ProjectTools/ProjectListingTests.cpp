/*
 * Checks the text that list_projects returns to a chat's agent: which projects it lists, how each
 * is described, and how its mark depends on the chat that asks. Each test sets the manager's list
 * through arrange, calls the tool through listFor, and compares the outcome with text built by
 * line. The answer depends on three sources: the manager's ordered list, the chat's project, and
 * the folders on disk when the call runs. The fixture opens the shared chat store and a fresh
 * manager before each test and closes them afterwards, so no list carries over.
 */
#include "Core/ProjectTools/ProjectTools.h"

#include "Core/ToolCalls/ToolCallThreads.h"
#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"

#include "GitCommandLine.h"
#include "RunTask.h"
#include "Support/ChatsAndProjects.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::ProjectModel;

// Real projects anywhere on disk, the project "Garden" among them, and a
// chat in Garden and one in no project; the list's order is set by each test.
class ProjectListingTests : public ::testing::Test {
protected:
    ProjectListingTests()
    {
        projects = tests::openChatsAndGardenProject(environment, locations, true);
        garden = projects->projectNamed(QStringLiteral("Garden"));
        gardenChat = duzudevi::ChatStore::shared().createThread(garden->id(), QStringLiteral("Chat"))->id();
        looseChat = duzudevi::ChatStore::shared().createThread(std::nullopt, QStringLiteral("Chat"))->id();
    }
    ~ProjectListingTests() override { tests::closeChatsAndProjects(projects); }

    // A project in its own folder under "projects".
    std::shared_ptr<ProjectModel> addProject(const QString& relativePath) const
    {
        const QString folder = environment.temp.makeFolder("projects/" + relativePath);
        std::shared_ptr<ProjectModel> added = projects->addProject(folder);
        // A gtest ASSERT can't be used in a function that returns a value, so a failed add is only
        // recorded here and the caller still gets the null pointer.
        EXPECT_TRUE(added) << relativePath.toStdString();
        return added;
    }
    std::shared_ptr<ProjectModel> addRepository(const QString& relativePath) const
    {
        // The repository has to exist before the folder is added, so that the project is first
        // seen as a git repository.
        testsupport::initRepository(environment.temp, "projects/" + relativePath);
        return addProject(relativePath);
    }
    void arrange(const duzudevi::ProjectsManager::ProjectList& list) const { projects->setProjects(list); }

    // list_projects as the chat's own agent calls it.
    PackToolOutcome listFor(const QString& chatID) const
    {
        // The call carries no chat itself. This registration under its ID is what ties it to
        // chatID, so the ID here must equal the last field of the AgentTool below.
        ToolCallThreads::registerCalls({QStringLiteral("listing")}, ToolCallContext{std::nullopt, chatID, chatID});
        duzudevi::AgentTool call{QStringLiteral("list_projects"), duzudevi::Json::object(), std::nullopt,
                                 QStringLiteral("listing")};
        PackToolOutcome outcome = testsupport::runTask(
            ProjectTools::execute(std::move(call), duzudevi::AgentScope(), duzudevi::CancellationToken()));
        // Tests call listFor more than once with the same fixed ID, so the entry is dropped before
        // the next call registers it for another chat.
        ToolCallThreads::remove({QStringLiteral("listing")});
        return outcome;
    }
    static QString line(const ProjectModel& project, const QString& rest)
    {
        return "- " + project.name() + " (" + project.path() + "): " + rest;
    }

    // Members are built in this order and destroyed in reverse: the environment and locations are
    // ready when the constructor body opens the projects, and the manager is gone before either of
    // them.
    tests::ScopedProjectsEnvironment environment{true};
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    std::shared_ptr<ProjectModel> garden;
    QString gardenChat;
    QString looseChat;
};

TEST_F(ProjectListingTests, WithoutTheProjectsNothingIsListed)
{
    // Only the shared lookup loses the manager. The fixture still owns it, so teardown works as in
    // the other tests.
    ChatLookup::setProjectsManager(nullptr);
    EXPECT_EQ(listFor(looseChat),
              PackToolOutcome::failure("The app's projects are not available right now; nothing was done."));
}

TEST_F(ProjectListingTests, WithoutProjectsThereIsOneSentenceInAnyChat)
{
    arrange({});
    // An empty list is a success, unlike the unavailable manager above. The closing sentence about
    // a chat in no project is left out too, so both chats get identical text.
    const PackToolOutcome none = PackToolOutcome::plain(true, "There are no projects on this computer yet.");
    EXPECT_EQ(listFor(looseChat), none);
    EXPECT_EQ(listFor(gardenChat), none);
}

TEST_F(ProjectListingTests, OneProjectForAChatInNoProjectIsFourLines)
{
    // The four lines are the heading with its count, the project's line, an empty line and the
    // closing sentence.
    arrange({garden});
    EXPECT_EQ(listFor(looseChat),
              PackToolOutcome::plain(true, "Projects on this computer (1):\n" + line(*garden, "plain folder.")
                                               + "\n\nThis chat is not in a project."));
}

TEST_F(ProjectListingTests, EachProjectShowsItsKindItsTypeAndItsOneMark)
{
    const std::shared_ptr<ProjectModel> game = addRepository(QStringLiteral("Flappy"));
    // The path "." stands for the project's own folder. Only a type stored under it appears in the
    // project's line, as with "Game" after "git repository" below.
    RunConfigurationStore::setRepoType(RepoType::game, QStringLiteral("."), *game->url());
    const std::shared_ptr<ProjectModel> app = addRepository(QStringLiteral("Forecast"));
    RunConfigurationStore::setRepoType(RepoType::iOSApp, QStringLiteral("."), *app->url());
    const std::shared_ptr<ProjectModel> site = addRepository(QStringLiteral("Shop"));
    RunConfigurationStore::setRepoType(RepoType::webApp, QStringLiteral("."), *site->url());
    // A type for one of its repositories is not the project's own.
    const std::shared_ptr<ProjectModel> untagged = addRepository(QStringLiteral("Notes"));
    RunConfigurationStore::setRepoType(RepoType::game, QStringLiteral("Sub"), *untagged->url());
    // A folder of repositories is a plain folder; they are not named.
    const std::shared_ptr<ProjectModel> suite = addProject(QStringLiteral("Suite"));
    testsupport::initRepository(environment.temp, QStringLiteral("projects/Suite/Api"));
    // The inner repository was made after Suite was added, so the model has to look at its folder
    // again before it is listed.
    suite->refreshLayout();
    garden->setUsedProjectIDs({game->id(), suite->id()});
    // Garden was added first but is placed last, so the expected lines show that the listing keeps
    // the manager's order and does not move the chat's own project to the top.
    arrange({game, app, site, untagged, suite, garden});

    const QStringList expected{
        "Projects on this computer (6):",
        line(*game, "git repository, Game. Used by this chat's project, by its path."),
        line(*app, "git repository, iOS App."),
        line(*site, "git repository, Web App."),
        line(*untagged, "git repository."),
        line(*suite, "plain folder. Used by this chat's project, by its path."),
        line(*garden, "plain folder. This chat's project."),
    };
    EXPECT_EQ(listFor(gardenChat), PackToolOutcome::plain(true, expected.join(u'\n')));
    // A chat in no project sees no marks.
    const PackToolOutcome loose = listFor(looseChat);
    // The list is the same as before and Garden still uses two of the projects. Only the asking
    // chat differs, so the marks must come from that chat's project.
    EXPECT_FALSE(loose.message.contains("Used by")) << loose.message.toStdString();
    EXPECT_TRUE(loose.message.endsWith("\n\nThis chat is not in a project.")) << loose.message.toStdString();
}

TEST_F(ProjectListingTests, AMissingFolderIsListedWithoutKindOrMark)
{
    const std::shared_ptr<ProjectModel> gone = addRepository(QStringLiteral("Gone"));
    RunConfigurationStore::setRepoType(RepoType::game, QStringLiteral("."), *gone->url());
    garden->setUsedProjectIDs({gone->id()});
    arrange({garden, gone});
    ASSERT_TRUE(QDir(*garden->url()).removeRecursively());
    // The folders go only after the list is set, so the models still hold a type, a use and an own
    // project. None of that may show once the folder is gone: both lines end in the same sentence.
    ASSERT_TRUE(QDir(*gone->url()).removeRecursively());

    const QString missing = QStringLiteral("its folder is missing (moved or deleted outside the app).");
    EXPECT_EQ(listFor(gardenChat), PackToolOutcome::plain(true, "Projects on this computer (2):\n"
                                                                    + line(*garden, missing) + u'\n'
                                                                    + line(*gone, missing)));
}

TEST_F(ProjectListingTests, AProjectThatIsBothTheChatsAndUsedGetsOnlyItsOwnMark)
{
    // A hand-edited project.json can list the project itself among the projects it uses.
    const QString folder = environment.temp.makeFolder(QStringLiteral("projects/Loop"));
    const QString id = QStringLiteral("LOOP-1");
    // The model is built directly because its metadata needs its own ID in the used list, the last
    // argument. Both marks would then apply, and the expected line holds just "This chat's
    // project."
    const auto loop = std::make_shared<ProjectModel>(
        QStringLiteral("Loop"), folder,
        duzudevi::ProjectMetadata::make(id, duzudevi::Date::now(), std::nullopt, {id}));
    arrange({loop});
    const QString chat = duzudevi::ChatStore::shared().createThread(id, QStringLiteral("Chat"))->id();
    EXPECT_EQ(listFor(chat), PackToolOutcome::plain(true, "Projects on this computer (1):\n"
                                                              + line(*loop, "plain folder. This chat's project.")));
}

TEST_F(ProjectListingTests, ProjectsOfOneNameAreTwoLinesEachWithItsPath)
{
    // A project takes its name from the last part of its folder, so both are called "Site" and
    // only the path in brackets tells them apart.
    const std::shared_ptr<ProjectModel> first = addProject(QStringLiteral("work/Site"));
    const std::shared_ptr<ProjectModel> second = addProject(QStringLiteral("home/Site"));
    ASSERT_NE(first->path(), second->path());
    arrange({first, second});
    EXPECT_EQ(listFor(looseChat), PackToolOutcome::plain(true, "Projects on this computer (2):\n"
                                                                   + line(*first, "plain folder.") + u'\n'
                                                                   + line(*second, "plain folder.")
                                                                   + "\n\nThis chat is not in a project."));
}

TEST_F(ProjectListingTests, AFolderInsideAGitRepositoryNamesThatRepository)
{
    // Mono itself is never added as a project. Its repository is found by looking upwards from
    // packages/web, two levels below it.
    const QString monorepo = testsupport::initRepository(environment.temp, QStringLiteral("projects/Mono"));
    const std::shared_ptr<ProjectModel> web = addProject(QStringLiteral("Mono/packages/web"));
    arrange({web});
    EXPECT_EQ(listFor(looseChat),
              PackToolOutcome::plain(true, "Projects on this computer (1):\n"
                                               + line(*web, "folder inside the git repository "
                                                                + QFileInfo(monorepo).canonicalFilePath() + u'.')
                                               + "\n\nThis chat is not in a project."));
}

} // namespace
} // namespace vosk::testing
