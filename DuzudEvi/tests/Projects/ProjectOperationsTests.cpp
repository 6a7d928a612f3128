/*
 * Checks what removing, deleting, renaming and linking projects does to a ProjectsManager's list,
 * to the disk and to the log. A test lays out project folders under UserProjects and state under
 * ZRMeta, then makes a manager, which loads what it finds, and then runs the operation.
 * Expectations compare the models in memory with the metadata read back from disk, so an update
 * that reaches just one side fails. configure(true) switches to projects registered anywhere,
 * configure(false) to those in the projects folder, and the manager has to be made after the
 * switch.
 */
#include "Projects/ProjectRenameError.h"
#include "Storage/FileSystemError.h"
#include "Projects/ProjectsTestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

using namespace duzudevi;

namespace {

// The scope with the records of its project folders as they lead now, as a
// project's scope carries them.
AgentScope recorded(AgentScope scope)
{
    // Each lookup is dereferenced unchecked, so the folders of the scope must exist when this is
    // called. The resolutions are in the order of projectFolders().
    std::vector<FolderResolution> resolutions;
    for (const QString& folder : scope.projectFolders())
        resolutions.push_back(*FolderResolution::current(folder));
    scope.setFolderResolutions(resolutions);
    return scope;
}

class ProjectOperationsTest : public ProjectsTestEnvironment {
protected:
    // Joins the errors of both deletion steps, the folder's first and then the state's, so one
    // isEmpty() check covers a whole deletion.
    QList<testsupport::CapturedEvent> deletionErrors() const
    {
        return logger->eventsWithAction("delete_project") + logger->eventsWithAction("delete_project_state");
    }
};

// Turns the outcome of a rename into a value that a table can compare: the kind of the refusal, or
// nullopt when the rename went through. Another exception type, such as FileSystemError, is not
// caught and fails the calling test.
std::optional<ProjectRenameError::Kind> renameFailure(ProjectsManager& projects, std::shared_ptr<ProjectModel> project,
                                                      const QString& name)
{
    try {
        projects.renameProject(std::move(project), name);
    } catch (const ProjectRenameError& error) {
        return error.kind();
    }
    return std::nullopt;
}

} // namespace

// The same removal has two outcomes. In the projects folder it lasts until the next refresh, which
// finds the folder again; for a registered folder it is remembered across refreshes. The folder
// itself stays on disk either way.
TEST_F(ProjectOperationsTest, RemovedProjectsReturnOnlyInTheProjectsFolder)
{
    projectWithMetadata("A", "ID-A", 0);
    ProjectsManager& inFolder = makeManager();
    inFolder.removeProject(inFolder.project("ID-A"));
    EXPECT_TRUE(inFolder.projects().empty());
    // Read before the refresh below, because a refresh in this mode adds its own "Discovered"
    // breadcrumb and would become the last one.
    EXPECT_EQ(logger->breadcrumbs().last().message, "Removed project: A");
    EXPECT_EQ(logger->breadcrumbs().last().fields, (LogFields{{"project_id", "ID-A"}}));
    // Nothing is remembered as removed in this mode, which is why the refresh that follows brings
    // the project back.
    EXPECT_FALSE(inFolder.isProjectRemoved("ID-A"));
    inFolder.refresh();
    EXPECT_NE(inFolder.project("ID-A"), nullptr);

    configure(true);
    const QString tool = folder.makeFolder("elsewhere/Tool");
    locations->registerFolder(tool, "ID-TOOL");
    // The test never creates the folder "none", so the registered Tool is the one project this
    // manager can list.
    ProjectsManager& anywhere = makeManager(folder.filePath("none"));
    EXPECT_FALSE(anywhere.isProjectRemoved("ID-TOOL"));
    anywhere.removeProject(anywhere.project("ID-TOOL"));
    anywhere.refresh();
    EXPECT_EQ(anywhere.project("ID-TOOL"), nullptr);
    EXPECT_TRUE(anywhere.isProjectRemoved("ID-TOOL"));
    // An id the registry has never seen counts as not removed; it takes an entry that was marked.
    EXPECT_FALSE(anywhere.isProjectRemoved("ID-UNKNOWN"));
    EXPECT_TRUE(QFileInfo::exists(tool));
}

TEST_F(ProjectOperationsTest, DeletingInTheProjectsFolderRemovesFolderStateChatsAndLinks)
{
    const QString doomed = projectWithMetadata("Doomed", "ID-D", 0);
    folder.writeFile("UserProjects/Doomed/src/main.c", "x");
    // User links to a project that does not exist (ID-X) and to the one about to be deleted.
    // Deleting ID-D must take out that one link and leave the dangling ID-X alone.
    projectWithMetadata("User", "ID-U", 0, {"ID-X", "ID-D"});
    const QString doomedChat = chats->createThread(QString("ID-D"), "Chat")->thread().id;
    const QString otherChat = chats->createThread(QString("ID-U"), "Chat")->thread().id;
    ProjectsManager& projects = makeManager();

    // One call has to clean up four places: the project folder, its state folder, its chats with
    // their folders, and the links other projects hold to it.
    projects.deleteProject(projects.project("ID-D"));
    EXPECT_EQ(projectNames(), QStringList({"User"}));
    // The link must be gone from the live model and from the stored metadata; if just the model
    // changed, the link would return at the next start.
    EXPECT_EQ(projects.project("ID-U")->usedProjectIDs(), QStringList({"ID-X"}));
    EXPECT_EQ(storedMetadata("User")->usedProjectIDs, QStringList({"ID-X"}));
    EXPECT_FALSE(QFileInfo::exists(doomed));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("ZRMeta/Doomed")));
    EXPECT_EQ(chats->thread(doomedChat), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("ZRChats/" + doomedChat)));
    // The chat of the other project shows that chats are picked by project id and not cleared as a
    // whole.
    EXPECT_NE(chats->thread(otherChat), std::nullopt);
    EXPECT_EQ(logger->breadcrumbs().last().message, "Deleted project: Doomed");
    EXPECT_EQ(logger->breadcrumbs().last().fields, (LogFields{{"project_id", "ID-D"}, {"project_name", "Doomed"}}));
    EXPECT_TRUE(deletionErrors().isEmpty());
}

TEST_F(ProjectOperationsTest, DeletingAProjectWhoseFolderIsGoneOrALinkTouchesNothingElse)
{
    projectWithMetadata("Gone", "ID-G", 0);
    const QString outside = folder.makeFolder("outside");
    folder.writeFile("outside/keep.txt", "keep");
    ProjectsManager& projects = makeManager();
    // The folder goes after the manager has loaded, so the project is still listed while its path
    // leads nowhere. Deleting it must still clear the state, and the absent folder is not logged
    // as an error.
    ASSERT_TRUE(QDir(folder.filePath("UserProjects/Gone")).removeRecursively());

    projects.deleteProject(projects.project("ID-G"));
    EXPECT_TRUE(projects.projects().empty());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("ZRMeta/Gone")));
    EXPECT_TRUE(deletionErrors().isEmpty());

    // A project path that is a link goes as a link; what it points to stays.
    const QString link = folder.filePath("UserProjects/Linked");
    ASSERT_TRUE(QFile::link(outside, link));
    // The link was made after the load, so the manager does not list it. The model is built by
    // hand to carry the link as its path, which is what deletion works from.
    projects.deleteProject(std::make_shared<ProjectModel>("Linked", link, ProjectMetadata::make("ID-L", date(0))));
    // Asks about the link itself. QFileInfo::exists follows links, so it would also be false for a
    // link left dangling.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(folder.readFile("outside/keep.txt"), "keep");
}

// Each deletion step fails by itself here: the folder step and the state step log one error
// apiece, and the project still leaves the list.
TEST_F(ProjectOperationsTest, FailuresWhileDeletingAreLoggedAndDeletionGoesOn)
{
    projectWithMetadata("Stuck", "ID-S", 0);
    folder.writeFile("UserProjects/Stuck/locked.txt", "x");
    folder.writeFile("ZRMeta/Stuck/locked.json", "{}");
    ProjectsManager& projects = makeManager();
    // Locked after the manager has loaded, so that the load is not disturbed. A locked file keeps
    // its parent folder from being emptied, and so from being removed.
    const ImmutableItem lockedFile(folder.filePath("UserProjects/Stuck/locked.txt"));
    const ImmutableItem lockedState(folder.filePath("ZRMeta/Stuck/locked.json"));
    // Making files immutable takes rights and a file system that support it. Without the locks
    // both deletions would succeed and the error counts below would be 0 instead of 1.
    if (!lockedFile.isSet() || !lockedState.isSet())
        GTEST_SKIP() << "cannot make files immutable here";

    projects.deleteProject(projects.project("ID-S"));
    EXPECT_TRUE(projects.projects().empty());
    const auto folderErrors = logger->eventsWithAction("delete_project");
    ASSERT_EQ(folderErrors.size(), 1);
    EXPECT_TRUE(folderErrors.first().message.startsWith("Error deleting project folder: "));
    EXPECT_EQ(folderErrors.first().field("project_id"), "ID-S");
    const auto stateErrors = logger->eventsWithAction("delete_project_state");
    ASSERT_EQ(stateErrors.size(), 1);
    EXPECT_TRUE(stateErrors.first().message.startsWith("Error deleting project state: "));
    // The closing breadcrumb is written even though both steps failed, so it marks the end of the
    // deletion and not its full success.
    EXPECT_EQ(logger->breadcrumbs().last().message, "Deleted project: Stuck");
}

// For registered folders deletion amounts to removal: the folder, its state and its chats stay,
// and the id is marked as removed. In the projects folder, deleting all projects clears the
// folder.
TEST_F(ProjectOperationsTest, DeletingAnywhereOnlyRemovesAndDeleteAllEmptiesTheList)
{
    configure(true);
    const QString tool = folder.makeFolder("elsewhere/Tool");
    locations->registerFolder(tool, "ID-TOOL");
    const QString chat = chats->createThread(QString("ID-TOOL"), "Chat")->thread().id;
    ProjectsManager& anywhere = makeManager(folder.filePath("none"));
    anywhere.deleteProject(anywhere.project("ID-TOOL"));
    EXPECT_TRUE(anywhere.projects().empty());
    EXPECT_TRUE(QFileInfo::exists(tool));
    // The state lies under the id and not under the folder name, and was written when the manager
    // first loaded the registered folder.
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("ZRMeta/ID-TOOL/project.json")));
    EXPECT_NE(chats->thread(chat), std::nullopt);
    EXPECT_TRUE(anywhere.isProjectRemoved("ID-TOOL"));

    configure(false);
    projectWithMetadata("A", "ID-A", 0);
    projectWithMetadata("B", "ID-B", 0);
    ProjectsManager& inFolder = makeManager();
    inFolder.deleteAllProjects();
    EXPECT_TRUE(inFolder.projects().empty());
    EXPECT_TRUE(QDir(folder.filePath("UserProjects")).isEmpty());
}

// Pins the order of the checks: whether the mode allows renaming, then the form of the name, then
// whether the project's folder exists, then whether the new name is free. Cases that break two
// rules at once show which is checked first.
TEST_F(ProjectOperationsTest, RenameChecksComeInOrder)
{
    projectWithMetadata("App", "ID-APP", 0);
    projectWithMetadata("Taken", "ID-T", 0);
    // State without a project folder. It takes the name "StateOnly" although no such project is
    // listed, because a rename moves the state folder too and would run into it.
    ProjectStateStore("StateOnly").save(ProjectMetadata::make("ID-SO", date(0)));
    ProjectsManager& projects = makeManager();
    const auto app = projects.project("ID-APP");
    // A model whose folder was never made. Paired with a bad name it must give invalidName, which
    // proves that the name is checked before the disk.
    const auto missing = std::make_shared<ProjectModel>("Missing", folder.filePath("UserProjects/Missing"),
                                                        ProjectMetadata::make("ID-M", date(0)));

    using Kind = ProjectRenameError::Kind;
    struct Case {
        const char* name;
        std::shared_ptr<ProjectModel> project;
        QString newName;
        std::optional<Kind> failure;
    };
    // "  \n" is empty once trimmed and so invalid, while "  App " trims to the current name and is
    // accepted. The name with a NUL is put together from pieces because a C string would end at
    // it.
    const Case cases[] = {
        {"blank", app, "  \n", Kind::invalidName},
        {"slash", missing, "a/b", Kind::invalidName},
        {"colon", missing, "a:b", Kind::invalidName},
        {"leading dot", missing, ".app", Kind::invalidName},
        {"dot dot", missing, "..", Kind::invalidName},
        {"nul", missing, QString("a") + QChar(u'\0') + "b", Kind::invalidName},
        {"missing folder", missing, "Other", Kind::projectMissing},
        {"folder taken", app, "Taken", Kind::nameTaken},
        {"state folder taken", app, "StateOnly", Kind::nameTaken},
        {"same name after trimming", app, "  App ", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(renameFailure(projects, c.project, c.newName), c.failure) << c.name;
    // Renaming to the current name returns the very same model and touches nothing.
    EXPECT_EQ(projects.renameProject(app, " App"), app);
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("UserProjects/App")));
    // The last breadcrumb is still the one from loading, so no rename was logged. It counts App
    // and Taken; StateOnly has no project folder.
    EXPECT_EQ(logger->breadcrumbs().last().message, "Discovered 2 projects");

    configure(true);
    // "a/b" would be invalidName in the other mode. Getting notRenamable shows that the mode is
    // checked before the name.
    EXPECT_EQ(renameFailure(makeManager(), app, "a/b"), Kind::notRenamable);
    EXPECT_EQ(ProjectRenameError(Kind::notRenamable).message(), "A project's folder is yours: rename it in the file manager.");
}

TEST_F(ProjectOperationsTest, RenameMovesFolderAndStateAndReplacesTheModel)
{
    // The last edits 300, 200 and 100 put Old in the middle of the list, so a renamed project that
    // was moved to either end would show up below.
    projectWithMetadata("First", "ID-1", 300);
    projectWithMetadata("Old", "ID-OLD", 200, {"ID-1"});
    projectWithMetadata("Last", "ID-3", 100);
    ProjectsManager& projects = makeManager();
    const auto old = projects.project("ID-OLD");

    const auto renamed = projects.renameProject(old, "  New Name ");
    // The rename gives a new model in place of the old one. The old one stays readable through the
    // shared pointer held here, which lets the dates be compared.
    EXPECT_NE(renamed, old);
    EXPECT_EQ(renamed->name(), "New Name");
    EXPECT_EQ(renamed->path(), folder.filePath("UserProjects/New Name"));
    EXPECT_EQ(renamed->id(), "ID-OLD");
    EXPECT_EQ(renamed->createdDate(), old->createdDate());
    EXPECT_EQ(renamed->usedProjectIDs(), QStringList({"ID-1"}));
    // The new model takes the place of the old one in the list; it is neither appended nor sorted
    // by name.
    EXPECT_EQ(projectNames(), QStringList({"First", "New Name", "Last"}));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("UserProjects/Old")));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("ZRMeta/Old")));
    EXPECT_EQ(storedMetadata("New Name")->id, "ID-OLD");
    EXPECT_EQ(logger->breadcrumbs().last().message, "Renamed project: Old -> New Name");
    EXPECT_EQ(logger->breadcrumbs().last().fields, (LogFields{{"project_id", "ID-OLD"}}));
}

// Folder and state must move together or not at all. When the state cannot move, the project
// folder has to be under its old name once the exception arrives.
TEST_F(ProjectOperationsTest, AFailedStateMoveLeavesTheProjectFolderWhereItWas)
{
    projectWithMetadata("Old", "ID-OLD", 0);
    ProjectsManager& projects = makeManager();
    const auto old = projects.project("ID-OLD");
    // Locks the state folder itself, not a file in it, because it is the move of that folder which
    // has to fail.
    const ImmutableItem lockedState(folder.filePath("ZRMeta/Old"));
    if (!lockedState.isSet())
        GTEST_SKIP() << "cannot make folders immutable here";

    // A failure of the disk comes out as FileSystemError, apart from the refusals that
    // ProjectRenameError stands for.
    EXPECT_THROW(projects.renameProject(old, "New"), FileSystemError);
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("UserProjects/Old")));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("UserProjects/New")));
    // The list still holds the same model object, so pointers taken before the failed rename go on
    // matching it.
    EXPECT_EQ(projects.project("ID-OLD"), old);
}

TEST_F(ProjectOperationsTest, SuggestsFreeFolderNames)
{
    projectFolder("Demo");
    projectFolder("Demo 2");
    folder.writeFile("UserProjects/Notes", "a file takes the name too");
    ProjectsManager& projects = makeManager();

    // With "Demo" and "Demo 2" taken the counter goes on to 3, and a plain file blocks a name as a
    // folder does. Slash, colon and NUL become dashes. Surrounding blanks and a lower-case ".git"
    // ending are dropped, while ".GIT" stays. An empty name or one with a leading dot falls back
    // to "Project".
    const std::pair<QString, QString> cases[] = {
        {"Demo", "Demo 3"},
        {"Notes", "Notes 2"},
        {"my/app:one", "my-app-one"},
        {"  widget.git ", "widget"},
        {"widget.GIT", "widget.GIT"},
        {"", "Project"},
        {".config", "Project"},
        {".git", "Project"},
        {QString("a") + QChar(u'\0') + "b", "a-b"},
    };
    for (const auto& [suggestion, expected] : cases)
        EXPECT_EQ(projects.uniqueProjectName(suggestion), expected) << suggestion.toStdString();

    // Without a projects folder there is nothing to collide with, so the suggestion comes back
    // without a number.
    Vidiv::setUserProjectsDirectory(std::nullopt);
    EXPECT_EQ(projects.uniqueProjectName("Demo"), "Demo");
}

TEST_F(ProjectOperationsTest, UsedProjectLinksAndTheScope)
{
    const QString app = projectWithMetadata("App", "ID-APP", 0);
    const QString lib = projectWithMetadata("Lib", "ID-LIB", 0);
    projectWithMetadata("Kit", "ID-KIT", 0);
    ProjectsManager& projects = makeManager();
    ProjectModel& appModel = *projects.project("ID-APP");

    projects.addUsedProject(*projects.project("ID-LIB"), appModel);
    // Adding the same link twice, or a link from a project to itself as in the next call, changes
    // nothing. The links keep the order in which they were added.
    projects.addUsedProject(*projects.project("ID-LIB"), appModel);
    projects.addUsedProject(appModel, appModel);
    projects.addUsedProject(*projects.project("ID-KIT"), appModel);
    EXPECT_EQ(appModel.usedProjectIDs(), QStringList({"ID-LIB", "ID-KIT"}));
    EXPECT_EQ(storedMetadata("App")->usedProjectIDs, QStringList({"ID-LIB", "ID-KIT"}));
    EXPECT_EQ(names(projects.usedProjects(appModel)), QStringList({"Lib", "Kit"}));
    // The reverse lookup: which projects link to Kit, found through the ids they hold.
    EXPECT_EQ(names(projects.projectsUsing(*projects.project("ID-KIT"))), QStringList({"App"}));

    projects.removeUsedProject("ID-KIT", appModel);
    EXPECT_EQ(appModel.usedProjectIDs(), QStringList({"ID-LIB"}));

    const AgentScope scope = projects.scope(QString("ID-APP"));
    // Kit was unlinked above, so App's folder is the root and Lib's the one used folder. The last
    // argument is false here and true when projects may be anywhere.
    EXPECT_EQ(scope, recorded(AgentScope(app, {lib}, std::nullopt, false)));

    EXPECT_EQ(projects.scope(std::nullopt), AgentScope());
    // An unknown id gives the same scope as no project at all, not an error.
    EXPECT_EQ(projects.scope(QString("ID-UNKNOWN")), AgentScope());
    configure(true);
    EXPECT_EQ(makeManager(folder.filePath("none")).scope(std::nullopt), AgentScope(std::nullopt, {}, std::nullopt, true));
}

TEST_F(ProjectOperationsTest, AUsedProjectLinkThatCannotBeSavedIsReportedAndNotKept)
{
    projectWithMetadata("App", "ID-APP", 0);
    projectWithMetadata("Lib", "ID-LIB", 0);
    projectWithMetadata("Kit", "ID-KIT", 0);
    ProjectsManager& projects = makeManager();
    ProjectModel& appModel = *projects.project("ID-APP");
    // Saved while the file can still be written, so that there is a link the failed removal below
    // has to leave in place.
    ASSERT_TRUE(projects.addUsedProject(*projects.project("ID-KIT"), appModel));

    // A folder where "project.json" belongs: it can be neither read nor replaced.
    const QString file = ProjectStateStore("App").directoryPath() + "/project.json";
    ASSERT_TRUE(QFile::remove(file));
    // mkpath is given the file's own path, so it makes a folder named "project.json".
    ASSERT_TRUE(QDir().mkpath(file));
    // Set up after the successful link, so it counts just the signals of the failing calls, of
    // which there must be none.
    QSignalSpy published(&appModel, &ProjectModel::usedProjectIDsChanged);

    EXPECT_FALSE(projects.addUsedProject(*projects.project("ID-LIB"), appModel));
    EXPECT_FALSE(projects.removeUsedProject("ID-KIT", appModel));
    EXPECT_EQ(appModel.usedProjectIDs(), QStringList({"ID-KIT"}));
    EXPECT_EQ(published.count(), 0);
    // One error for the failed add and one for the failed removal.
    EXPECT_EQ(logger->eventsWithAction("save_project_metadata").size(), 2);
    // Nothing to write is no failure.
    EXPECT_TRUE(projects.addUsedProject(*projects.project("ID-KIT"), appModel));
    EXPECT_TRUE(projects.addUsedProject(appModel, appModel));
}

TEST_F(ProjectOperationsTest, TheScopeDropsUsedFoldersThatOverlapTheRoot)
{
    configure(true);
    const QString outer = folder.makeFolder("work/outer");
    const QString inner = folder.makeFolder("work/outer/inner");
    const QString sibling = folder.makeFolder("work/sibling");
    locations->registerFolder(outer, "ID-OUTER");
    locations->registerFolder(inner, "ID-INNER");
    locations->registerFolder(sibling, "ID-SIBLING");
    ProjectsManager& projects = makeManager(folder.filePath("none"));
    // Inner links to the folder around it, to a folder beside it and to an id without a project.
    // Outer links to the folder within it, so overlap is tested in both directions.
    projects.project("ID-INNER")->setUsedProjectIDs({"ID-OUTER", "ID-SIBLING", "ID-GONE"});
    projects.project("ID-OUTER")->setUsedProjectIDs({"ID-INNER", "ID-SIBLING"});

    // Outer contains the root and ID-GONE leads to no project, so just the sibling is left of
    // three links.
    EXPECT_EQ(projects.scope(QString("ID-INNER")), recorded(AgentScope(inner, {sibling}, std::nullopt, true)));
    EXPECT_EQ(projects.scope(QString("ID-OUTER")).usedFolders(), QStringList({sibling}));
}
