/*
 * Checks how a ProjectsManager finds projects and keeps its list, both for the sub-folders of the
 * projects folder and for folders registered anywhere. Making a manager performs the first load
 * and refresh() repeats it, so a test sets up folders, state and registry first and then compares
 * the list, the stored metadata and the log. The fixture's logger, locations and chats are shared
 * by the managers a test makes, which is why some tests clear the log or replace the registry
 * between loads. Unreadable state or an unreadable registry must lead to a report, with nothing on
 * disk replaced.
 */
#include "Foundation/Paths.h"
#include "Projects/FolderCreationDate.h"
#include "Projects/ProjectsTestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <cerrno>

using namespace duzudevi;

namespace {
using ProjectsManagerTest = ProjectsTestEnvironment;

// Reduces the breadcrumbs to their messages, in the order they were logged.
QStringList breadcrumbMessages(const testsupport::CapturingLogger& logger)
{
    QStringList messages;
    for (const auto& crumb : logger.breadcrumbs())
        messages.append(crumb.message);
    return messages;
}
} // namespace

TEST_F(ProjectsManagerTest, TheProjectsFolderHoldsOneProjectPerVisibleSubFolder)
{
    ProjectsManager& projects = makeManager();
    EXPECT_TRUE(projects.projects().empty());
    // Making the manager has already loaded once, so a breadcrumb is there before any refresh.
    ASSERT_EQ(logger->breadcrumbs().size(), 1);
    EXPECT_EQ(logger->breadcrumbs().first().message, "Discovered 0 projects");
    EXPECT_EQ(logger->breadcrumbs().first().category, "project");
    EXPECT_EQ(logger->breadcrumbs().first().fields, std::nullopt);

    const QString alpha = projectFolder("Alpha");
    // A hidden folder and a plain file sit beside Alpha; neither may become a project, and the
    // hidden one gets no state folder either.
    folder.makeFolder("UserProjects/.hidden");
    folder.writeFile("UserProjects/notes.txt", "");
    projects.refresh();
    EXPECT_EQ(projectNames(), QStringList({"Alpha"}));
    EXPECT_EQ(logger->breadcrumbs().last().message, "Discovered 1 projects");

    // A new project gets "project.json" under its folder name, dated by the folder.
    const auto& model = projects.projects().front();
    EXPECT_EQ(model->path(), alpha);
    EXPECT_EQ(storedMetadata("Alpha")->id, model->id());
    EXPECT_EQ(model->createdDate(), folderCreationDate(alpha));
    // Lookups by id and by name lead to the same model object as the list, not to a copy.
    EXPECT_EQ(projects.project(model->id()), model);
    EXPECT_EQ(projects.projectNamed("Alpha"), model);
    // Names are compared with case, whatever the file system does.
    EXPECT_EQ(projects.projectNamed("alpha"), nullptr);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("ZRMeta/.hidden")));
}

TEST_F(ProjectsManagerTest, ReloadsKeepModelsAndOrderByLastEditStably)
{
    // A and C share the last edit 100 while B has 200. Newest first puts B ahead, and the tie has
    // to come out the same way at each load: B, A, C.
    projectWithMetadata("A", "ID-A", 100);
    projectWithMetadata("B", "ID-B", 200);
    projectWithMetadata("C", "ID-C", 100);
    ProjectsManager& projects = makeManager();
    EXPECT_EQ(projectNames(), QStringList({"B", "A", "C"}));

    // A copy of the list, taken before the refresh. Its entries are shared pointers, so the
    // comparison below holds just if the refresh kept the same model objects.
    const ProjectsManager::ProjectList before = projects.projects();
    QSignalSpy changes(&projects, &ProjectsManager::projectsChanged);
    projects.refresh();
    EXPECT_EQ(projects.projects(), before);
    // A refresh signals once, even when the list comes out unchanged.
    EXPECT_EQ(changes.count(), 1);

    // Renamed outside the app: a new project with a fresh id; the old state stays behind.
    ASSERT_TRUE(QDir().rename(folder.filePath("UserProjects/C"), folder.filePath("UserProjects/D")));
    projects.refresh();
    EXPECT_EQ(projects.projectNamed("C"), nullptr);
    ASSERT_NE(projects.projectNamed("D"), nullptr);
    EXPECT_NE(projects.projectNamed("D")->id(), "ID-C");
    EXPECT_EQ(storedMetadata("C")->id, "ID-C");
    // before[1] is A, from the order B, A, C. Renaming C's folder must not cause A's model to be
    // replaced.
    EXPECT_EQ(projects.projectNamed("A"), before[1]);
}

TEST_F(ProjectsManagerTest, AMissingProjectsFolderSettingLeavesTheListAsItWas)
{
    projectWithMetadata("A", "ID-A", 0);
    ProjectsManager& projects = makeManager();
    // Cleared after the first load, so there is a list to lose. A refresh that cannot tell where
    // the projects are reports an error and keeps what it had.
    Vidiv::setUserProjectsDirectory(std::nullopt);
    projects.refresh();

    EXPECT_EQ(projectNames(), QStringList({"A"}));
    const auto errors = logger->eventsWithAction("discover_projects");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().level, VidivLogLevel::error);
    EXPECT_EQ(errors.first().message, "Failed to get UserProjects directory");
}

TEST_F(ProjectsManagerTest, ChatActivityMovesTheLastEditForwardOnly)
{
    projectWithMetadata("A", "ID-A", 100);
    projectWithMetadata("B", "ID-B", 200);
    ProjectsManager& projects = makeManager();
    const QString chatId = chats->createThread(QString("ID-A"), "Chat")->thread().id;

    // The stored last edit is 100. A report dated 50 is older and one dated 100 is equal; neither
    // may change it. The empty callback is enough, since the date passed with the update is what
    // counts as activity.
    for (const double earlierOrEqual : {50.0, 100.0})
        chats->updateThread(chatId, date(earlierOrEqual), [](ChatThread&) { });
    EXPECT_EQ(projects.project("ID-A")->lastEditedDate(), date(100));
    EXPECT_EQ(storedMetadata("A")->lastEditedAt, date(100));

    chats->updateThread(chatId, date(300), [](ChatThread&) { });
    // 300 is later than 100, so both the live model and "project.json" take it. A now has a later
    // edit than B (200), yet the list waits for the next load to reorder.
    EXPECT_EQ(projects.project("ID-A")->lastEditedDate(), date(300));
    EXPECT_EQ(storedMetadata("A")->lastEditedAt, date(300));
    EXPECT_EQ(projectNames(), QStringList({"B", "A"})); // not re-sorted until the next load

    // Only the newest manager hears activity, and a report after it is gone does nothing.
    makeManager();
    chats->updateThread(chatId, date(400), [](ChatThread&) { });
    // Goes through the fixture's manager, which now holds the one just made.
    EXPECT_EQ(manager->project("ID-A")->lastEditedDate(), date(400));
    manager.reset();
    chats->updateThread(chatId, date(500), [](ChatThread&) { });
    // The report dated 500 found no manager to hear it, so the stored date stays at 400.
    EXPECT_EQ(storedMetadata("A")->lastEditedAt, date(400));
}

TEST_F(ProjectsManagerTest, ProjectsAnywhereListsTheActiveRegisteredFolders)
{
    configure(true);
    const QString tool = folder.makeFolder("elsewhere/Tool");
    const QString gone = folder.makeFolder("elsewhere/Gone");
    locations->registerFolder(tool, "ID-TOOL");
    locations->registerFolder(gone, "ID-GONE");
    // The entry stays in the registry with its mark, and its folder still exists; the mark alone
    // keeps it out of the list.
    locations->markRemoved("ID-GONE");

    ProjectsManager& projects = makeManager();
    EXPECT_EQ(projectNames(), QStringList({"Tool"}));
    // A registered folder without state gets "project.json" under its id, dated by the folder.
    const std::optional<ProjectMetadata> stored = storedMetadata("ID-TOOL");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->id, "ID-TOOL");
    // The folder's date comes as an optional, so the stored date is wrapped to compare the two. A
    // folder without a date would fail here and not pass unnoticed.
    EXPECT_EQ(std::optional(stored->createdAt), folderCreationDate(tool));
    // A project seen for the first time counts as last edited when it was created.
    EXPECT_EQ(stored->lastEditedAt, stored->createdAt);
    EXPECT_EQ(projects.project("ID-TOOL")->store().directoryPath(), folder.filePath("ZRMeta/ID-TOOL"));
    // The "Discovered" breadcrumb belongs to loads of the projects folder; a load from the
    // registry leaves none.
    EXPECT_TRUE(breadcrumbMessages(*logger).isEmpty());

    const auto model = projects.project("ID-TOOL");
    projects.refresh();
    EXPECT_EQ(projects.project("ID-TOOL"), model);
}

TEST_F(ProjectsManagerTest, AdoptionRegistersNewFoldersAndMovesTheirStateToTheId)
{
    configure(true);
    projectWithMetadata("Named", "ID-NAMED", 10);
    projectWithMetadata("Both", "ID-BOTH", 10);
    // Gives ID-BOTH a second state, under its id, with last edit 99 against 10 in the one under
    // its name. The date read later tells which of the two was used.
    ProjectStateStore("ID-BOTH").save(ProjectMetadata::make("ID-BOTH", date(0), date(99)));
    const QString removed = projectFolder("Removed");
    locations->registerFolder(removed, "ID-REMOVED");
    // The folder still lies in the projects folder, so adoption comes across it again and must
    // respect the mark.
    locations->markRemoved("ID-REMOVED");
    const QString fresh = projectFolder("Fresh");

    ProjectsManager& projects = makeManager();
    EXPECT_EQ(projects.adoptedDirectory(), folder.filePath("UserProjects"));

    // The name-based state folder moved to the id.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("ZRMeta/Named")));
    EXPECT_EQ(storedMetadata("ID-NAMED")->id, "ID-NAMED");
    EXPECT_EQ(locations->id(folder.filePath("UserProjects/Named")), QString("ID-NAMED"));
    // When both exist the id-based one wins and nothing moves.
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("ZRMeta/Both")));
    EXPECT_EQ(projects.project("ID-BOTH")->lastEditedDate(), date(99));
    // A folder the person removed is not adopted again.
    EXPECT_EQ(locations->id(removed), QString("ID-REMOVED"));
    EXPECT_EQ(projects.projectNamed("Removed"), nullptr);
    // A new folder gets a fresh id under which its state lives.
    const auto adopted = projects.projectNamed("Fresh");
    ASSERT_NE(adopted, nullptr);
    // The id in the registry and the id of the model must agree, since the state folder is found
    // through it.
    EXPECT_EQ(locations->id(fresh), adopted->id());
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("ZRMeta/" + adopted->id() + "/project.json")));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("ZRMeta/Fresh")));
    // Named, Both and Fresh; Removed is left out.
    EXPECT_EQ(projects.projects().size(), 3u);
}

TEST_F(ProjectsManagerTest, RegistryIdsThatAreNotPlainNamesNeverBecomePaths)
{
    configure(true);
    const QString evil = folder.makeFolder("elsewhere/Evil");
    // State folders are named after the id, so an id with separators and parent steps could lead
    // out of ZRMeta. Such an entry is reported and left out, while the good one beside it still
    // loads.
    locations->registerFolder(evil, "../../escaped");
    locations->registerFolder(folder.makeFolder("elsewhere/Good"), "ID-GOOD");

    ProjectsManager& projects = makeManager();
    EXPECT_EQ(projectNames(), QStringList({"Good"}));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("escaped")));
    const auto errors = logger->eventsWithAction("discover_projects");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().level, VidivLogLevel::error);
    EXPECT_EQ(errors.first().field("project_id"), "../../escaped");

    // An adopted folder whose "project.json" holds such an id is not registered.
    projectWithMetadata("Odd", "..", 0);
    projects.refresh();
    EXPECT_EQ(locations->id(folder.filePath("UserProjects/Odd")), std::nullopt);
}

TEST_F(ProjectsManagerTest, AddingAFolderRegistersItOrRevivesItsEarlierEntry)
{
    const QString app = folder.makeFolder("elsewhere/App");
    // While projects live in the projects folder, a folder elsewhere is refused with a null result
    // and the registry stays empty.
    EXPECT_EQ(makeManager().addProject(app), nullptr);
    EXPECT_TRUE(locations->allLocations().empty());

    configure(true);
    ProjectsManager& projects = makeManager();
    const auto added = projects.addProject(app);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->path(), app);
    // The form of a UUID without braces: 32 hexadecimal digits and 4 hyphens make 36 characters,
    // here in upper case.
    EXPECT_EQ(added->id().size(), 36);
    EXPECT_EQ(added->id(), added->id().toUpper());

    projects.removeProject(added);
    EXPECT_EQ(projects.project(added->id()), nullptr);
    // The trailing slash must not make this a different folder. The removed entry is found and
    // revived with its old id, so the registry still holds 1 entry and not 2.
    const auto revived = projects.addProject(app + "/");
    ASSERT_NE(revived, nullptr);
    EXPECT_EQ(revived->id(), added->id());
    EXPECT_EQ(locations->allLocations().size(), 1u);
}

TEST_F(ProjectsManagerTest, AProjectWhoseStateCannotBeReadIsLeftOutUntilItReads)
{
    // A folder where "project.json" belongs cannot be read, even by root.
    for (const bool projectsAnywhere : {false, true}) {
        SCOPED_TRACE(projectsAnywhere);
        configure(projectsAnywhere);
        projectWithMetadata("Kept", "ID-KEPT", 5);
        const QString blocked = projectFolder("Blocked");
        folder.makeFolder("ZRMeta/Blocked/project.json");
        if (projectsAnywhere) {
            locations->registerFolder(folder.filePath("UserProjects/Kept"), "ID-KEPT");
            // The id equals the folder name, so ZRMeta/Blocked is the state folder in both modes
            // and the checks below fit either.
            locations->registerFolder(blocked, "Blocked");
        }
        // Drops what the setup logged, so the single error expected below can come just from the
        // load.
        logger->clear();

        makeManager();
        EXPECT_EQ(projectNames(), QStringList({"Kept"}));
        ASSERT_EQ(logger->eventsWithAction("discover_projects").size(), 1);
        EXPECT_EQ(logger->eventsWithAction("discover_projects").first().message,
                  "A project's state could not be read; the project is left out for now");
        EXPECT_TRUE(QFileInfo(folder.filePath("ZRMeta/Blocked/project.json")).isDir()) << "nothing replaced it";
        // The unreadable item must not be set aside under another name either; it stays exactly
        // where it was.
        EXPECT_TRUE(QDir(folder.filePath("ZRMeta/Blocked")).entryList({"*.unreadable-*"}, QDir::AllEntries).isEmpty());

        // The folder has to go before the state can be saved as a file in its place.
        ASSERT_TRUE(QDir(folder.filePath("ZRMeta/Blocked/project.json")).removeRecursively());
        ProjectStateStore("Blocked").save(ProjectMetadata::make("Blocked", date(0), date(9)));
        manager->refresh();
        QStringList listed = projectNames();
        // This is about which projects are listed and not about their order, which depends on the
        // last edit.
        listed.sort();
        EXPECT_EQ(listed, QStringList({"Blocked", "Kept"}));
        // Clears the disk so that the next pass sets up the same names from nothing.
        ASSERT_TRUE(QDir(folder.filePath("UserProjects")).removeRecursively());
        ASSERT_TRUE(QDir(folder.filePath("ZRMeta")).removeRecursively());
    }
}

namespace {

// Opening fails the way it does for a file without read permission, on a
// failing disk, or in a process out of descriptors.
template<int error>
int openFailingWith(const char*)
{
    // Follows the convention of POSIX open: -1 as the result and the cause in errno. As a template
    // parameter the error number needs no captured state, so each case is a plain function.
    errno = error;
    return -1;
}

// Every item under the folder, with its contents.
QStringList treeOf(const QString& root)
{
    QStringList items;
    // Hidden items are included and sub-folders walked, so a stray temporary file or a new state
    // folder would show up in the comparison.
    QDirIterator walk(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        QFile file(path);
        // Folders are ruled out before opening. Whatever is not a file that opens is listed as
        // "(folder)", so a file replaced by a folder changes its entry.
        const bool readable = QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
        items.append(QDir(root).relativeFilePath(path) + u' ' + (readable ? QString::fromUtf8(file.readAll()) : QStringLiteral("(folder)")));
    }
    // QDirIterator promises no order, so two lists of the same tree could differ without sorting.
    items.sort();
    return items;
}

// One way for the registry to be unreadable: either the opening function fails, or the real one
// meets a folder where the file belongs. The reason is the text expected in the log's "error"
// field.
struct UnreadableListCase {
    const char* name;
    StateFile::OpenForReading open;
    bool folderInItsPlace;
    QString reason;
};

// Failures name the case, not its bytes.
void PrintTo(const UnreadableListCase& tested, std::ostream* out)
{
    *out << tested.name;
}

class UnreadableProjectListTest : public ProjectsTestEnvironment, public ::testing::WithParamInterface<UnreadableListCase> {};

} // namespace

// An unreadable registry must not be taken for an empty one. Otherwise Alpha and Beta would be
// adopted under fresh ids and a new list saved over the one that could not be read.
TEST_P(UnreadableProjectListTest, IsReportedWithItsReasonAndNoFolderIsAdoptedOrMadeAtAnyLoad)
{
    configure(true);
    projectFolder("Alpha");
    projectFolder("Beta");
    const QString registry = folder.filePath("ZRMeta/" + ProjectLocations::fileName);
    if (GetParam().folderInItsPlace)
        folder.makeFolder("ZRMeta/" + ProjectLocations::fileName);
    else
        folder.writeFile("ZRMeta/" + ProjectLocations::fileName, R"({"locations": []})");
    // Taken once, before any manager exists, and compared after the loads of both starts, so a
    // change made in the first start would show in the second as well.
    const QStringList before = treeOf(folder.path());

    // Two starts of the application, each with its own registry.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        // Without this the second start would also count the reports of the first, 4 instead of 2.
        logger->clear();
        locations = std::make_shared<ProjectLocations>(std::nullopt, GetParam().open);
        // The shared registry has to be swapped before the manager is made, because making it
        // already loads.
        ProjectLocations::setSharedForTesting(locations);
        ProjectsManager& projects = makeManager();
        projects.refresh();

        EXPECT_TRUE(projects.projects().empty());
        EXPECT_EQ(treeOf(folder.path()), before);
        const auto reports = logger->eventsWithAction("load_project_locations");
        // makeManager() loads once and refresh() a second time. The failure is reported at each
        // load and not just the first.
        ASSERT_EQ(reports.size(), 2) << "once for each load";
        EXPECT_EQ(reports.first().message, "The project list could not be read");
        EXPECT_EQ(reports.first().field("error"), GetParam().reason);
        EXPECT_EQ(reports.first().field("path"), registry);
        EXPECT_TRUE(logger->eventsWithAction("save_project_locations").isEmpty()) << "nothing was tried";
    }

    // Readable again: the folders are adopted at the next load.
    locations = std::make_shared<ProjectLocations>();
    ProjectLocations::setSharedForTesting(locations);
    if (GetParam().folderInItsPlace) {
        ASSERT_TRUE(QDir(registry).removeRecursively());
    }
    // Alpha and Beta, adopted now that the registry can be read.
    EXPECT_EQ(makeManager().projects().size(), 2u);
}

// The first three cases put a valid file in place and make opening fail; the last uses the real
// function on a real folder. The reasons are the system's texts for the errors. The case names
// become parts of test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableProjectListTest,
    ::testing::Values(UnreadableListCase{"PermissionDenied", &openFailingWith<EACCES>, false, "Permission denied"},
                      UnreadableListCase{"InputOutputError", &openFailingWith<EIO>, false, "Input/output error"},
                      UnreadableListCase{"OutOfDescriptors", &openFailingWith<EMFILE>, false, "Too many open files"},
                      UnreadableListCase{"AFolderInItsPlace", &StateFile::openForReading, true, "Is a directory"}),
    [](const ::testing::TestParamInfo<UnreadableListCase>& info) { return std::string(info.param.name); });
