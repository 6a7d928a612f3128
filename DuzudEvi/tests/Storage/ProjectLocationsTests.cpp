/*
 * Exercises the registry that ties project folders to ids, from registration and removal to the
 * JSON file behind it and the bookmarks that find renamed folders. The fixture configures Vidiv to
 * use a temporary folder, so a default-made ProjectLocations and the shared one both work on a
 * file the tests can read, damage or delete. Changes go through one instance and are then checked
 * through a second one over the same file, which separates what is in memory from what was saved.
 * Several tests delete the file on purpose and take its continued absence as proof that nothing
 * was written.
 */
#include "Configuration/Vidiv.h"
#include "Json/JsonText.h"
#include "Storage/FolderBookmark.h"
#include "Storage/ProjectLocations.h"

#include "CapturingLogger.h"
#include "TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <thread>

using namespace duzudevi;
using Location = ProjectLocations::Location;

namespace {

class ProjectLocationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The configuration has to be in place before a test uses the registry, because a
        // default-made ProjectLocations finds its file in the meta folder given here. The logger
        // is the fixture's own, so tests can read back what was logged.
        Vidiv::configure(logger, temp.filePath("app"), temp.filePath("app/UserProjects"), metaFolder(),
                         temp.filePath("app/ZRChats"), true);
        // Drops a shared instance that an earlier test may have left, along with the records it
        // holds.
        ProjectLocations::setSharedForTesting(nullptr);
    }

    void TearDown() override
    {
        ProjectLocations::setSharedForTesting(nullptr);
        Vidiv::resetForTesting();
    }

    QString metaFolder() const { return temp.filePath("app/ZRMeta"); }
    QString registryPath() const { return metaFolder() + "/project-locations.json"; }
    QByteArray registryBytes() const { return temp.readFile("app/ZRMeta/project-locations.json"); }
    QString writeRegistry(const QByteArray& bytes) const { return temp.writeFile("app/ZRMeta/project-locations.json", bytes); }
    QString folder(const QString& relativePath) const { return temp.makeFolder(relativePath); }

    QStringList setAsideFiles() const
    {
        return QDir(metaFolder()).entryList({"project-locations.json.unreadable-*"}, QDir::AllEntries);
    }

    // What another process would see: a fresh instance over the same file.
    std::vector<Location> storedLocations() const { return ProjectLocations(registryPath()).allLocations(); }

    // Keeps the order of the records, so comparing the result with a list also checks the order in
    // which they are stored.
    static QStringList idsOf(const std::vector<Location>& locations)
    {
        QStringList ids;
        for (const Location& location : locations)
            ids.append(location.id);
        return ids;
    }

    testsupport::TemporaryFolder temp;
    std::shared_ptr<testsupport::CapturingLogger> logger = std::make_shared<testsupport::CapturingLogger>();
};

} // namespace

TEST_F(ProjectLocationsTest, RegistersAFolderOnceHoweverItsPathIsSpelled)
{
    const QString alpha = folder("Projects/Alpha");
    ASSERT_TRUE(QFile::link(alpha, temp.filePath("AlphaLink")));
    ProjectLocations locations;

    // Taken before the registration to give a lower bound for addedAt, which the registry sets by
    // itself.
    const Date before = Date::now();
    // The slash at the end is not part of the stored path, as the comparison with alpha below
    // shows.
    const Location first = locations.registerFolder(alpha + "/", "ID-1");
    EXPECT_EQ(first.id, "ID-1");
    EXPECT_EQ(first.path, alpha);
    EXPECT_TRUE(first.bookmark.has_value());
    EXPECT_GE(first.addedAt, before);
    EXPECT_TRUE(first.isActive());
    EXPECT_TRUE(QFileInfo::exists(registryPath())) << "the first registration makes the meta folder and the file";

    // Four spellings lead to one folder: the plain path, one with "/./", one through ".." and one
    // through a symbolic link. The proposed ID-2 is ignored each time, and comparing whole records
    // also shows that the date and bookmark stay untouched.
    for (const QString& spelling : {alpha, alpha + "/./", temp.filePath("Projects/../Projects/Alpha"), temp.filePath("AlphaLink")}) {
        EXPECT_EQ(locations.registerFolder(spelling, "ID-2"), first) << spelling.toStdString();
        EXPECT_EQ(locations.id(spelling), QString("ID-1")) << spelling.toStdString();
    }
    EXPECT_EQ(locations.allLocations(), std::vector{first});
    EXPECT_EQ(storedLocations(), std::vector{first}) << "dates and bookmarks read back exactly";
    EXPECT_EQ(locations.id(folder("Projects/Beta")), std::nullopt);
}

// Relies on a file system that tells upper from lower case. On one that does not, both calls to
// folder() would name the same folder and the second registration would return ID-UPPER.
TEST_F(ProjectLocationsTest, FoldersThatDifferOnlyInLetterCaseAreTwoProjects)
{
    const QString upper = folder("Projects/Proj");
    const QString lower = folder("Projects/proj");
    ProjectLocations locations;

    EXPECT_EQ(locations.registerFolder(upper, "ID-UPPER").id, "ID-UPPER");
    EXPECT_EQ(locations.registerFolder(lower, "ID-LOWER").id, "ID-LOWER");
    EXPECT_EQ(locations.id(upper), QString("ID-UPPER"));
    EXPECT_EQ(locations.id(lower), QString("ID-LOWER"));
    EXPECT_EQ(idsOf(storedLocations()), QStringList({"ID-UPPER", "ID-LOWER"}));
}

TEST_F(ProjectLocationsTest, RemovalOnlyMarksTheRecordAndRegisteringAgainBringsItBack)
{
    const QString alpha = folder("Projects/Alpha");
    const QString beta = folder("Projects/Beta");
    ProjectLocations locations;
    const Location original = locations.registerFolder(alpha, "ID-A");
    locations.registerFolder(beta, "ID-B");

    locations.markRemoved("ID-A");
    // Only the two active lists leave out a removed record. allLocations still has it in its old
    // position, and a lookup by path or id still finds it.
    EXPECT_EQ(idsOf(locations.activeLocations()), QStringList({"ID-B"}));
    EXPECT_EQ(idsOf(locations.refreshedActiveLocations()), QStringList({"ID-B"}));
    EXPECT_EQ(idsOf(locations.allLocations()), QStringList({"ID-A", "ID-B"}));
    ASSERT_TRUE(locations.location("ID-A").has_value());
    EXPECT_TRUE(locations.location("ID-A")->removedAt.has_value());
    EXPECT_EQ(locations.id(alpha), QString("ID-A")) << "removed records keep their folder's id";
    EXPECT_FALSE(storedLocations().front().isActive());

    // Marking an unknown id or a removed record again writes nothing.
    QFile::remove(registryPath());
    // The file was deleted just before, so any save would bring it back. The records themselves
    // live on in this instance's memory, which the registration below depends on.
    locations.markRemoved("ID-UNKNOWN");
    locations.markRemoved("ID-A");
    EXPECT_FALSE(QFileInfo::exists(registryPath()));

    // The folder already has a record, so the proposed ID-NEW is dropped and the old record
    // becomes active again. This save writes the whole list, so ID-B returns to the deleted file
    // too.
    const Location again = locations.registerFolder(alpha, "ID-NEW");
    EXPECT_EQ(again, original) << "same id, path and date, removal cleared";
    EXPECT_EQ(idsOf(locations.activeLocations()), QStringList({"ID-A", "ID-B"})) << "back in its old place";
    EXPECT_EQ(idsOf(storedLocations()), QStringList({"ID-A", "ID-B"}));
}

TEST_F(ProjectLocationsTest, ReadsAndWritesTheDocumentedFileForm)
{
    // Covers the optional fields in their different forms: removedAt is null in the first record
    // and a number in the second, and bookmark is missing in the first and present in the second.
    writeRegistry(R"({"locations": [
        {"id": "ID-A", "path": "/nowhere/a", "addedAt": 757382400.123456789, "removedAt": null},
        {"id": "ID-B", "path": "/nowhere/b", "addedAt": 1, "removedAt": 2, "bookmark": "AAEC"}]})");
    ProjectLocations locations;
    const std::vector<Location> read = locations.allLocations();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], (Location{"ID-A", "/nowhere/a", std::nullopt, Date::fromSecondsSinceReference(757382400.123456789), std::nullopt}));
    // The length is given because the bytes begin with a zero, at which the constructor would
    // otherwise stop and give an empty array.
    EXPECT_EQ(read[1].bookmark, QByteArray("\x00\x01\x02", 3));
    EXPECT_EQ(read[1].removedAt, Date::fromSecondsSinceReference(2));

    // Any change saves the full list, so this one call also rewrites the second record, whose
    // bookmark text is checked below.
    locations.markRemoved("ID-A");
    const Json written = JsonText::parse(registryBytes());
    // The top level holds the single key "locations" and nothing else.
    ASSERT_EQ(written.size(), 1u);
    const Json& first = written["locations"][0];
    // An exact comparison is intended. The number must be written with enough digits to read back
    // as the same double, or dates would drift with each save.
    EXPECT_EQ(first["addedAt"].get<double>(), 757382400.123456789);
    EXPECT_TRUE(first["removedAt"].is_number());
    EXPECT_FALSE(first.contains("bookmark")) << "absent values are left out, never null";
    EXPECT_EQ(written["locations"][1]["bookmark"], "AAEC");
    EXPECT_TRUE(registryBytes().contains("\n  ")) << "pretty-printed";
}

TEST_F(ProjectLocationsTest, ARenamedFolderIsFoundAgainThroughItsBookmark)
{
    const QString alpha = folder("Projects/Alpha");
    ProjectLocations locations;
    const Location registered = locations.registerFolder(alpha, "ID-A");
    // The new name stays under the same parent folder, which is where a bookmark can still find
    // it.
    const QString renamed = temp.filePath("Projects/Renamed");
    ASSERT_TRUE(QDir().rename(alpha, renamed));

    EXPECT_EQ(locations.activeLocations().front().path, alpha) << "the plain list does not follow bookmarks";
    // Unlike activeLocations, this call resolves the bookmarks, corrects the path in memory and
    // saves the result.
    const std::vector<Location> refreshed = locations.refreshedActiveLocations();
    ASSERT_EQ(refreshed.size(), 1u);
    EXPECT_EQ(refreshed.front().path, renamed);
    EXPECT_NE(refreshed.front().bookmark, registered.bookmark) << "a stale bookmark is made anew";
    EXPECT_EQ(refreshed.front().addedAt, registered.addedAt);
    EXPECT_EQ(storedLocations(), refreshed) << "the new path is written through";
    EXPECT_EQ(locations.id(renamed), QString("ID-A"));
    // The record moved to the new path instead of gaining a second one, so the old path no longer
    // leads to an id.
    EXPECT_EQ(locations.id(alpha), std::nullopt);

    // The renewed bookmark now resolves where the folder is.
    EXPECT_EQ(locations.refreshedActiveLocations(), refreshed);
}

TEST_F(ProjectLocationsTest, AFolderWhoseBookmarkCannotResolveStaysAsItWas)
{
    const QString moved = folder("Projects/Moved");
    const QString deleted = folder("Projects/Deleted");
    // The bookmark of this record can be decoded from the file but does not resolve to a folder.
    // It must be kept like the two real ones that stop resolving below.
    writeRegistry(R"({"locations": [{"id": "ID-JUNK", "path": "/nowhere/junk", "addedAt": 1, "bookmark": "AAEC"}]})");
    ProjectLocations locations;
    locations.registerFolder(moved, "ID-MOVED");
    locations.registerFolder(deleted, "ID-DELETED");
    // Three records in file order: ID-JUNK, ID-MOVED, ID-DELETED. The refresh must return them
    // unchanged, although none of the three folders can be found.
    const std::vector<Location> before = locations.allLocations();

    // Moved to another parent folder, which the bookmark does not search.
    ASSERT_TRUE(QDir().rename(moved, folder("Elsewhere") + "/Moved"));
    ASSERT_TRUE(QDir(deleted).removeRecursively());
    QFile::remove(registryPath());

    EXPECT_EQ(locations.refreshedActiveLocations(), before);
    EXPECT_FALSE(QFileInfo::exists(registryPath())) << "nothing changed, so nothing is written";
}

TEST_F(ProjectLocationsTest, ABookmarkNeverFollowsToAnotherFolderAtTheSamePlace)
{
    const QString alpha = folder("Projects/Alpha");
    // An inode number may be used again after a folder is deleted. Without a birth time the new
    // folder could then look like the old one, so the test has no meaning on such a file system.
    if (!QFileInfo(alpha).birthTime().isValid())
        GTEST_SKIP() << "this file system keeps no birth times";
    const std::optional<QByteArray> bookmark = FolderBookmark::create(alpha);
    ASSERT_TRUE(bookmark.has_value());
    // A bookmark whose folder is still in its place is not stale and needs no renewal.
    EXPECT_FALSE(FolderBookmark::resolve(*bookmark)->stale);

    // A new folder under the old name, quite possibly with the old inode number.
    ASSERT_TRUE(QDir(alpha).removeRecursively());
    folder("Projects/Alpha");
    // A sibling in the same parent gives the search a second wrong candidate, which it must refuse
    // as well.
    folder("Projects/Other");
    EXPECT_EQ(FolderBookmark::resolve(*bookmark).has_value(), false);
    EXPECT_FALSE(FolderBookmark::resolve("not a bookmark").has_value());
    // Bookmarks are made for folders only, so the path of a plain file gives none.
    EXPECT_FALSE(FolderBookmark::create(temp.writeFile("plain.txt", "x")).has_value());
}

TEST_F(ProjectLocationsTest, AnUndecodableFileIsSetAsideBeforeTheNextWrite)
{
    // The JSON is well formed but the record lacks addedAt, which is required. One bad record
    // makes the whole file undecodable, so the list is empty and not partly filled.
    const QByteArray damaged = R"({"locations": [{"id": "ID-A", "path": "/nowhere/a"}]})";
    writeRegistry(damaged);
    ProjectLocations locations;

    EXPECT_TRUE(locations.allLocations().empty());
    const auto readErrors = logger->eventsWithAction("load_project_locations");
    ASSERT_EQ(readErrors.size(), 1);
    EXPECT_EQ(readErrors.first().level, VidivLogLevel::error);
    EXPECT_EQ(readErrors.first().message, "The project list could not be read");
    EXPECT_EQ(readErrors.first().fields.value("byte_count").toLongLong(), damaged.size());
    EXPECT_TRUE(readErrors.first().field("error").contains("addedAt"));
    EXPECT_EQ(registryBytes(), damaged) << "reading alone changes nothing";

    // The first save after the failed read moves the damaged file aside and then writes a new one.
    // Without that step the save would destroy the only copy of the old records.
    locations.registerFolder(folder("Projects/Beta"), "ID-B");
    const QStringList setAside = setAsideFiles();
    ASSERT_EQ(setAside.size(), 1);
    EXPECT_TRUE(QRegularExpression(R"(^project-locations\.json\.unreadable-\d{8}T\d{6}Z$)").match(setAside.first()).hasMatch())
        << setAside.first().toStdString();
    EXPECT_EQ(temp.readFile("app/ZRMeta/" + setAside.first()), damaged);
    // The new file starts from the empty list, so ID-A now exists only in the copy that was set
    // aside.
    EXPECT_EQ(idsOf(storedLocations()), QStringList({"ID-B"}));

    locations.registerFolder(folder("Projects/Gamma"), "ID-C");
    EXPECT_EQ(setAsideFiles().size(), 1) << "set aside once, not on every write";
}

TEST_F(ProjectLocationsTest, AFileThatCannotBeReadIsNeitherForgottenNorWrittenOver)
{
    // A folder in the file's place: it exists, but reading it fails.
    folder("app/ZRMeta/project-locations.json");
    ProjectLocations locations;

    // The result looks the same as for a missing file, and only the logged event tells the
    // caller's side that reading failed.
    EXPECT_TRUE(locations.allLocations().empty());
    EXPECT_EQ(logger->eventsWithAction("load_project_locations").size(), 1);
    // The registration does not throw when the save fails. The obstacle stays where it is and the
    // failure is logged, since a file that could not be read may still hold records.
    locations.registerFolder(folder("Projects/Alpha"), "ID-A");
    EXPECT_TRUE(QFileInfo(registryPath()).isDir());
    EXPECT_TRUE(setAsideFiles().isEmpty());
    ASSERT_EQ(logger->eventsWithAction("save_project_locations").size(), 1);
    EXPECT_EQ(logger->eventsWithAction("save_project_locations").first().message, "The project list could not be saved");

    // Once the file can be read, its records are there: no empty list was kept.
    ASSERT_TRUE(QDir(registryPath()).removeRecursively());
    writeRegistry(R"({"locations": [{"id": "ID-OLD", "path": "/nowhere/old", "addedAt": 1}]})");
    // The same instance reads the file again instead of holding on to its earlier failure.
    EXPECT_EQ(locations.id("/nowhere/old"), QString("ID-OLD"));
    locations.registerFolder(folder("Projects/Beta"), "ID-B");
    // ID-A was registered while the file could not be read, and it is not carried over into the
    // list.
    EXPECT_EQ(idsOf(storedLocations()), QStringList({"ID-OLD", "ID-B"}));
}

TEST_F(ProjectLocationsTest, NothingReadBeforeConfigurationHidesTheRealFile)
{
    writeRegistry(R"({"locations": [{"id": "ID-OLD", "path": "/nowhere/old", "addedAt": 1}]})");
    Vidiv::resetForTesting();
    // This pointer is held across the configuration below, which does not replace the shared
    // instance. The test thus shows that one instance moves over to the real file.
    const std::shared_ptr<ProjectLocations> shared = ProjectLocations::shared();
    EXPECT_TRUE(shared->allLocations().empty());
    // Without a configuration there is no real file to add to, and ID-EARLY must not turn up in
    // the later lists.
    shared->registerFolder(folder("Projects/Early"), "ID-EARLY");

    Vidiv::configure(logger, temp.filePath("app"), temp.filePath("app/UserProjects"), metaFolder(),
                     temp.filePath("app/ZRChats"), true);
    EXPECT_EQ(idsOf(shared->allLocations()), QStringList({"ID-OLD"}));
    shared->registerFolder(folder("Projects/Late"), "ID-LATE");
    EXPECT_EQ(idsOf(storedLocations()), QStringList({"ID-OLD", "ID-LATE"}));
}

TEST_F(ProjectLocationsTest, TheSharedInstanceUsesTheConfiguredMetaFolderAndCanBeReplaced)
{
    // SetUp cleared the shared instance, so this call gets one that works on the configured meta
    // folder.
    ProjectLocations::shared()->registerFolder(folder("Projects/Alpha"), "ID-A");
    EXPECT_EQ(idsOf(storedLocations()), QStringList({"ID-A"}));

    // Neither this file nor its folder exists yet. The replacement starts empty, and its first
    // registration creates both.
    const QString otherFile = temp.filePath("elsewhere/locations.json");
    ProjectLocations::setSharedForTesting(std::make_shared<ProjectLocations>(otherFile));
    EXPECT_TRUE(ProjectLocations::shared()->allLocations().empty());
    ProjectLocations::shared()->registerFolder(folder("Projects/Beta"), "ID-B");
    EXPECT_EQ(idsOf(ProjectLocations(otherFile).allLocations()), QStringList({"ID-B"}));
}

TEST_F(ProjectLocationsTest, TheKeyMemoStaysBoundedAndLookupsStayRight)
{
    const QString alpha = folder("Projects/Alpha");
    ProjectLocations locations;
    locations.registerFolder(alpha, "ID-A");
    // Each path is new, so a memo that dropped nothing would end with at least 1100 keys. The
    // limit is checked in each round because a single overshoot would be missed at the end.
    for (int index = 0; index < 1100; ++index) {
        ASSERT_EQ(locations.id(QString("/nowhere/%1").arg(index)), std::nullopt);
        ASSERT_LE(locations.memoizedKeyCount(), 1001);
        if (index % 100 == 0) {
            // Adds a fresh spelling of the same folder every hundred rounds. At index 300 it is
            // alpha followed by "/././.", and at index 0 it is alpha itself. The lookup must give
            // ID-A whether or not the memo has just been emptied.
            ASSERT_EQ(locations.id(alpha + QString("/.").repeated(index / 100)), QString("ID-A")) << index;
        }
    }
    EXPECT_LT(locations.memoizedKeyCount(), 1000) << "the memo was emptied on the way";
    EXPECT_EQ(locations.id(alpha), QString("ID-A"));
}

TEST_F(ProjectLocationsTest, RegistrationsFromManyThreadsAreAllKept)
{
    ProjectLocations locations;
    std::vector<QString> folders;
    // The folders are made before any thread starts, so the threads only read this vector and need
    // no lock for it.
    for (int index = 0; index < 16; ++index)
        folders.push_back(folder(QString("Projects/P%1").arg(index)));
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing its variable while the
    // threads run.
    for (int index = 0; index < 16; ++index)
        threads.emplace_back([&, index] { locations.registerFolder(folders[size_t(index)], QString("ID-%1").arg(index)); });
    for (std::thread& thread : threads)
        thread.join();
    // Read through a new instance, so a registration overwritten by a save from another thread
    // would show as a count below 16.
    EXPECT_EQ(storedLocations().size(), 16u);
    for (int index = 0; index < 16; ++index)
        EXPECT_EQ(locations.id(folders[size_t(index)]), QString("ID-%1").arg(index));
}
