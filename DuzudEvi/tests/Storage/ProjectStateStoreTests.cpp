/*
 * Covers the state folder that a project has under the meta folder: its project.json, its name,
 * and how it is renamed and deleted. A store is built from a name or from a project folder, and
 * its load either reads the metadata or creates it. Much of the code deals with failures and keeps
 * two cases apart: a file with undecodable content is set aside and replaced, while a file that
 * cannot be read at all is left alone and reported. Expected files are placed by hand under the
 * temporary folder, and the results are read back from disk and from the captured log.
 */
#include "Configuration/Vidiv.h"
#include "Json/JsonText.h"
#include "Storage/FileSystemError.h"
#include "Storage/InvalidStateFolderNameError.h"
#include "Storage/ProjectLocations.h"
#include "Storage/ProjectStateStore.h"

#include "CapturingLogger.h"
#include "Storage/StateFileTesting.h"
#include "TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

class ProjectStateStoreTest : public ::testing::Test {
protected:
    void SetUp() override { configure(true); }

    void TearDown() override
    {
        ProjectLocations::setSharedForTesting(nullptr);
        Vidiv::resetForTesting();
    }

    // Can be called again within a test to switch the mode. Clearing the shared registry
    // afterwards means the next use gets a new instance that holds nothing from before the switch.
    void configure(bool projectsAnywhere)
    {
        Vidiv::configure(logger, temp.filePath("app"), temp.filePath("app/UserProjects"), metaFolder(),
                         temp.filePath("app/ZRChats"), projectsAnywhere);
        ProjectLocations::setSharedForTesting(nullptr);
    }

    QString metaFolder() const { return temp.filePath("app/ZRMeta"); }
    QString stateFolder(const QString& name) const { return metaFolder() + "/" + name; }
    QByteArray projectJson(const QString& name) const { return temp.readFile("app/ZRMeta/" + name + "/project.json"); }
    QString writeProjectJson(const QString& name, const QByteArray& bytes) const
    {
        return temp.writeFile("app/ZRMeta/" + name + "/project.json", bytes);
    }
    QStringList setAsideFiles(const QString& name) const
    {
        return QDir(stateFolder(name)).entryList({"project.json.unreadable-*"}, QDir::AllEntries);
    }

    testsupport::TemporaryFolder temp;
    std::shared_ptr<testsupport::CapturingLogger> logger = std::make_shared<testsupport::CapturingLogger>();
};

// A quarter is an exact binary fraction, so this date can be compared for equality after it has
// been through the file.
const Date someDate = Date::fromSecondsSinceReference(757382400.25);

} // namespace

TEST_F(ProjectStateStoreTest, LoadingANewProjectCreatesItsMetadata)
{
    // Building a store touches nothing on disk, so the folder does not exist until load or another
    // writing call needs it.
    const ProjectStateStore store("Alpha");
    EXPECT_EQ(store.directoryPath(), stateFolder("Alpha"));
    EXPECT_FALSE(store.exists());
    // Missing metadata is an empty result here, not an error and not a reason to create any. Only
    // load creates it.
    EXPECT_EQ(store.loadExistingMetadata(), std::nullopt);
    EXPECT_FALSE(store.exists()) << "looking creates nothing";

    const ProjectMetadata created = store.load();
    EXPECT_TRUE(store.exists());
    // An id made without a fallback is a UUID in capital letters without braces.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(created.id).hasMatch());
    EXPECT_EQ(created.lastEditedAt, created.createdAt);
    EXPECT_TRUE(created.usedProjectIDs.isEmpty());
    EXPECT_EQ(store.loadExistingMetadata(), created);
    EXPECT_EQ(store.load(someDate, "IGNORED"), created) << "fallbacks apply only to new metadata";
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST_F(ProjectStateStoreTest, FallbacksNameNewMetadata)
{
    const ProjectMetadata created = ProjectStateStore("Alpha").load(someDate, "ID-1");
    EXPECT_EQ(created, ProjectMetadata::make("ID-1", someDate));
    // A second store is used so that the value has to come from the file and not from the object
    // that made it.
    EXPECT_EQ(ProjectStateStore("Alpha").loadExistingMetadata(), created) << "the date reads back exactly";
}

TEST_F(ProjectStateStoreTest, MissingUsedProjectIdsReadAsEmptyAndAreWrittenBack)
{
    // A null list must read as an empty one, and the other fields must survive it. Treating it as
    // damage would set a usable file aside and give the project a new id.
    writeProjectJson("Alpha", R"({"id": "ID-1", "createdAt": 1.5, "lastEditedAt": 2.5, "usedProjectIDs": null})");
    const ProjectStateStore store("Alpha");
    ProjectMetadata metadata = store.load();
    EXPECT_EQ(metadata, ProjectMetadata::make("ID-1", Date::fromSecondsSinceReference(1.5), Date::fromSecondsSinceReference(2.5)));

    metadata.lastEditedAt = someDate;
    ASSERT_TRUE(store.save(metadata));
    const Json written = JsonText::parse(projectJson("Alpha"));
    // Saving writes an empty array in place of the null, so the file has the full form from then
    // on.
    EXPECT_TRUE(written["usedProjectIDs"].is_array() && written["usedProjectIDs"].empty());
    EXPECT_EQ(written["lastEditedAt"].get<double>(), someDate.secondsSinceReference());
    EXPECT_TRUE(projectJson("Alpha").contains("\n  ")) << "pretty-printed";
}

TEST_F(ProjectStateStoreTest, AnUndecodableProjectFileIsSetAsideBeforeNewMetadataIsSaved)
{
    // The first text is not JSON at all. The second is valid JSON, but it has text where createdAt
    // needs a number. Both must end in the same way.
    for (const QByteArray& damaged : {QByteArray("not json"), QByteArray(R"({"id": "ID-1", "createdAt": "today", "lastEditedAt": 1})")}) {
        // Both rounds use the same project name, so the log and the folder are emptied first.
        // Otherwise the counts of events and set-aside files below would include those of the
        // round before.
        logger->clear();
        QDir(stateFolder("Alpha")).removeRecursively();
        writeProjectJson("Alpha", damaged);
        const ProjectStateStore store("Alpha");

        EXPECT_EQ(store.loadExistingMetadata(), std::nullopt);
        EXPECT_EQ(projectJson("Alpha"), damaged) << "reading alone changes nothing";
        const ProjectMetadata fresh = store.load();
        // Nothing is taken over from the damaged file, not even an id that could still be read.
        EXPECT_NE(fresh.id, "ID-1");

        const auto decodeFailures = logger->eventsWithAction("load_project_metadata");
        // One event comes from loadExistingMetadata and one from load, because each of them reads
        // the file anew.
        ASSERT_EQ(decodeFailures.size(), 2);
        EXPECT_EQ(decodeFailures.first().level, VidivLogLevel::warning);
        EXPECT_EQ(decodeFailures.first().message, "Project state file could not be decoded");
        EXPECT_EQ(decodeFailures.first().fields.value("byte_count").toLongLong(), damaged.size());
        EXPECT_EQ(decodeFailures.first().field("path"), stateFolder("Alpha") + "/project.json");

        const QStringList setAside = setAsideFiles("Alpha");
        ASSERT_EQ(setAside.size(), 1);
        EXPECT_EQ(temp.readFile("app/ZRMeta/Alpha/" + setAside.first()), damaged);
        // The new metadata was saved under the usual name after the damaged file had been moved
        // away.
        EXPECT_EQ(store.loadExistingMetadata(), fresh);
    }
}

// Whether loading throws FileSystemError with the errno, and makes nothing.
void expectReadFailure(const ProjectStateStore& store, int errorNumber)
{
    // Fallback values are passed on purpose: if load treated the failure like a missing file, it
    // would return metadata with ID-NEW. ADD_FAILURE only records the failure and does not throw,
    // so the catch below cannot mistake it for the expected error.
    try {
        store.load(someDate, "ID-NEW");
        ADD_FAILURE() << "a file that cannot be read must not give metadata";
    } catch (const FileSystemError& error) {
        EXPECT_EQ(error.errorNumber(), errorNumber);
    }
}

TEST_F(ProjectStateStoreTest, AProjectFileThatCannotBeReadIsReportedAndKept)
{
    // A folder in the file's place cannot be read, even by root.
    temp.makeFolder("app/ZRMeta/Alpha/project.json");
    const ProjectStateStore store("Alpha");
    expectReadFailure(store, EISDIR);
    // Returning nullopt would make an unreadable file look like a project without metadata, so
    // this call throws as well.
    EXPECT_THROW(store.loadExistingMetadata(), FileSystemError);
    const auto events = logger->eventsWithAction("load_project_metadata");
    // One event is from the load inside expectReadFailure and one from the direct call above.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events.first().message, "Project state file could not be read");
    EXPECT_EQ(events.first().field("error"), qt_error_string(EISDIR));

    // Unlike the loading calls, save reports failure through its return value. It refuses to write
    // because the content it would replace is unknown.
    EXPECT_FALSE(store.save(ProjectMetadata::make("ID-NEW", someDate)));
    EXPECT_EQ(logger->eventsWithAction("save_project_metadata").first().field("error"),
              "The existing file could not be read, so it is left as it is");
    EXPECT_TRUE(setAsideFiles("Alpha").isEmpty());
    EXPECT_TRUE(QFileInfo(stateFolder("Alpha") + "/project.json").isDir());

    // Out of file descriptors, a readable file is no different.
    const QByteArray stored = JsonText::pretty(encodeJson(ProjectMetadata::make("ID-OLD", someDate)));
    writeProjectJson("Beta", stored);
    {
        // This object lives only inside the block, so it is gone before the file is read back
        // below.
        statefiletesting::DescriptorsRunOut runOut;
        // The third argument replaces the way the store opens its file, which lets the test bring
        // about EMFILE. The nullopt before it keeps the configured meta folder.
        expectReadFailure(ProjectStateStore("Beta", std::nullopt, &statefiletesting::openForTests), EMFILE);
    }
    EXPECT_EQ(projectJson("Beta"), stored);
    EXPECT_TRUE(setAsideFiles("Beta").isEmpty());
}

TEST_F(ProjectStateStoreTest, SavingFailsPlainlyWhenTheStateFolderCannotBeUsed)
{
    temp.writeFile("app/ZRMeta/Alpha", "a file where the folder belongs");
    const ProjectStateStore store("Alpha");
    // exists only tells that something is at the path. Here it is a plain file, so a true result
    // does not mean that the folder can be used.
    EXPECT_TRUE(store.exists());
    EXPECT_FALSE(store.save(ProjectMetadata::make("ID-1", someDate)));
    ASSERT_EQ(logger->eventsWithAction("save_project_metadata").size(), 1);
    EXPECT_EQ(logger->eventsWithAction("save_project_metadata").first().message, "Failed to write project state file");

    temp.writeFile("app/ZRMeta/Blocked", "a file where a parent folder belongs");
    // The second argument takes the place of the configured meta folder. Because that path is a
    // file, no folder can be made below it, whatever rights the user has.
    const ProjectStateStore nested("Inner", metaFolder() + "/Blocked");
    EXPECT_FALSE(nested.ensureDirectoryExists());
    const auto createFailures = logger->eventsWithAction("create_meta_directory");
    ASSERT_EQ(createFailures.size(), 1);
    EXPECT_EQ(createFailures.first().message, "Failed to create project state directory");
    EXPECT_EQ(createFailures.first().field("path"), metaFolder() + "/Blocked/Inner");
    EXPECT_FALSE(createFailures.first().field("error").isEmpty());

    EXPECT_TRUE(ProjectStateStore("Beta").ensureDirectoryExists());
    EXPECT_TRUE(QFileInfo(stateFolder("Beta")).isDir());
}

TEST_F(ProjectStateStoreTest, StateFoldersAreNamedByRegistryIdWhenProjectsLiveAnywhere)
{
    const QString registered = temp.makeFolder("Work/Alpha");
    ProjectLocations::shared()->registerFolder(registered, "ID-ALPHA");

    // The registry lookup accepts the path with a slash at its end, and its id is used in place of
    // the folder's own name. Two projects with the same folder name thus keep separate state.
    EXPECT_EQ(ProjectStateStore::stateFolderName(registered + "/"), "ID-ALPHA");
    EXPECT_EQ(ProjectStateStore::stateDirectory(registered), stateFolder("ID-ALPHA"));
    EXPECT_EQ(ProjectStateStore::forProjectFolder(registered).directoryPath(), stateFolder("ID-ALPHA"));
    // A folder that is not registered falls back to its last path component, here "Beta".
    EXPECT_EQ(ProjectStateStore::stateDirectory(temp.makeFolder("Other/Beta")), stateFolder("Beta"));
    // Another meta folder changes only where the state folder lies. The id still comes from the
    // registry in the configured one.
    EXPECT_EQ(ProjectStateStore::stateDirectory(registered, temp.filePath("meta2")), temp.filePath("meta2/ID-ALPHA"));

    // With the flag off the registry has no say: the folder is registered again below, yet its
    // state folder is named "Alpha".
    configure(false);
    ProjectLocations::shared()->registerFolder(registered, "ID-ALPHA");
    EXPECT_EQ(ProjectStateStore::stateDirectory(registered), stateFolder("Alpha"));
}

TEST_F(ProjectStateStoreTest, NamesThatAreNotOnePlainComponentAreRefused)
{
    // Stands as a witness. No refused call may move or delete it, least of all the renames that
    // name "Keep" as their source.
    const QString keep = temp.writeFile("app/ZRMeta/Keep/project.json", "{}");
    // Covers the empty name, the two relative names, names with a separator and one with a zero
    // character. The length 3 is needed for the last, as the string would otherwise end after "a"
    // and be a valid name.
    for (const QString& name : {QString(), QString("."), QString(".."), QString("a/b"), QString("../x"), QString("/"),
                                QString::fromUtf16(u"a\0b", 3)}) {
        SCOPED_TRACE(name.toStdString());
        // The constructor itself throws, so there is never a store with such a name whose
        // deleteFolder could act outside its own folder.
        EXPECT_THROW(ProjectStateStore store(name), InvalidStateFolderNameError);
        EXPECT_THROW(ProjectStateStore::metaDirectory(name), InvalidStateFolderNameError);
        EXPECT_THROW(ProjectStateStore::rename("Keep", name), InvalidStateFolderNameError);
        // The source is checked before anything else can decide the outcome. A valid name that is
        // merely missing would be accepted silently.
        EXPECT_THROW(ProjectStateStore::rename(name, "Other"), InvalidStateFolderNameError);
    }
    EXPECT_TRUE(QFileInfo::exists(keep));

    // A registry id read from the file is checked like any other name.
    temp.writeFile("app/ZRMeta/project-locations.json",
                   QString(R"({"locations": [{"id": "..", "path": "%1", "addedAt": 1}]})").arg(temp.filePath("Work/Evil")).toUtf8());
    // Joined to the meta folder, the id ".." would lead to the app folder above it. The check
    // therefore has to come after the registry lookup and not only on names passed in by callers.
    EXPECT_THROW(ProjectStateStore::forProjectFolder(temp.filePath("Work/Evil")), InvalidStateFolderNameError);
    EXPECT_TRUE(QFileInfo::exists(keep));
}

TEST_F(ProjectStateStoreTest, RenamingMovesTheFolderButNeverReplacesAnything)
{
    // A project without a state folder has nothing to move, so this is no error and creates no
    // target either.
    EXPECT_NO_THROW(ProjectStateStore::rename("Missing", "Anything"));
    EXPECT_FALSE(QFileInfo::exists(stateFolder("Anything")));

    writeProjectJson("Old", "{}");
    // An empty folder is the delicate case, because the POSIX rename call replaces one without an
    // error. The refusal with EEXIST has to hold here too.
    temp.makeFolder("app/ZRMeta/EmptyTarget");
    temp.writeFile("app/ZRMeta/FileTarget", "x");
    for (const QString& target : {QString("EmptyTarget"), QString("FileTarget")}) {
        try {
            ProjectStateStore::rename("Old", target);
            ADD_FAILURE() << "renamed onto " << target.toStdString();
        } catch (const FileSystemError& error) {
            EXPECT_EQ(error.errorNumber(), EEXIST);
        }
        // After a refused rename the source must still be complete under its old name.
        EXPECT_EQ(projectJson("Old"), "{}");
    }
    EXPECT_TRUE(QDir(stateFolder("EmptyTarget")).isEmpty());

    ProjectStateStore::rename("Old", "New");
    EXPECT_FALSE(QFileInfo::exists(stateFolder("Old")));
    EXPECT_EQ(projectJson("New"), "{}");

    const QString otherMeta = temp.filePath("elsewhere/meta");
    temp.writeFile("elsewhere/meta/Old/project.json", "{}");
    // A folder named "New" already exists in the configured meta folder, but it does not stand in
    // the way: only the meta folder given as the third argument matters.
    ProjectStateStore::rename("Old", "New", otherMeta);
    EXPECT_TRUE(QFileInfo::exists(otherMeta + "/New/project.json"));
}

TEST_F(ProjectStateStoreTest, DeletingRemovesTheFolderButNothingItLinksTo)
{
    const QString outside = temp.writeFile("Outside/precious.txt", "keep");
    writeProjectJson("Alpha", "{}");
    temp.writeFile("app/ZRMeta/Alpha/integrations.json", "{}");
    // A recursive delete that followed this link would empty the folder outside. The link itself
    // has to go and its target has to stay.
    ASSERT_TRUE(QFile::link(temp.filePath("Outside"), stateFolder("Alpha") + "/link"));

    ProjectStateStore("Alpha").deleteFolder();
    EXPECT_FALSE(QFileInfo::exists(stateFolder("Alpha")));
    EXPECT_TRUE(QFileInfo::exists(outside));
    // The folder is already gone at this point, so deleting twice is harmless to the caller.
    EXPECT_NO_THROW(ProjectStateStore("Alpha").deleteFolder()) << "a missing folder is no error";
}
