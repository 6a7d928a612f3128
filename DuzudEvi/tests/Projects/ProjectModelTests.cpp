/*
 * Opens ProjectModel over temporary folders and compares what it reports with what is on disk.
 * configure points the global Vidiv settings at subfolders of the fixture's folder, openProject
 * stores metadata and then opens a model on it, and storedMetadata reads the file back
 * independently of the model. Several tests delete project.json first, so that its return or
 * absence shows whether a call saved anything. Signal spies check in the same way that unchanged
 * values are not announced.
 */
#include "CapturingLogger.h"
#include "Configuration/Vidiv.h"
#include "GitCommandLine.h"
#include "Projects/ProjectModel.h"
#include "Storage/ProjectLocations.h"
#include "TemporaryFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

class ProjectModelTest : public ::testing::Test {
protected:
    void SetUp() override { configure(false); }

    // Runs before the folder member is destroyed, so the global settings no longer refer to the
    // temporary folder when it goes away.
    void TearDown() override
    {
        ProjectLocations::setSharedForTesting(nullptr);
        Vidiv::resetForTesting();
    }

    // May be called again within a test to switch the mode. It is const because it changes global
    // settings and not the fixture.
    void configure(bool projectsAnywhere) const
    {
        Vidiv::configure(std::make_shared<NullLogger>(), folder.path(), folder.filePath("UserProjects"),
                         folder.filePath("ZRMeta"), folder.filePath("ZRChats"), projectsAnywhere);
    }

    QString metadataFile(const QString& stateName) const { return folder.filePath("ZRMeta/" + stateName + "/project.json"); }

    // A new store reads the file each time, so the result reflects the disk and not the model's
    // memory.
    std::optional<ProjectMetadata> storedMetadata(const QString& stateName) const
    {
        return ProjectStateStore(stateName).loadExistingMetadata();
    }

    // A model over a folder with the given stored metadata, opened from disk.
    std::unique_ptr<ProjectModel> openProject(const QString& name, const ProjectMetadata& stored) const
    {
        const QString path = folder.makeFolder("UserProjects/" + name);
        // Saving must come before the model is built; a model that finds no metadata creates its
        // own with a new id.
        ProjectStateStore(name).save(stored);
        return std::make_unique<ProjectModel>(name, path);
    }

    testsupport::TemporaryFolder folder;
};

// The half second makes the comparisons notice if a stored date lost its fraction.
const Date created = Date::fromSecondsSinceReference(700000000.5);

} // namespace

TEST_F(ProjectModelTest, OpeningCreatesMissingMetadataFromTheFolderCreationDate)
{
    const QString path = folder.makeFolder("UserProjects/Demo");
    const ProjectModel model("Demo", path);

    const QDateTime birth = QFileInfo(path).birthTime();
    // Without a creation date from the file system the comparison below would mean nothing, so the
    // test stops here with a clear message.
    ASSERT_TRUE(birth.isValid()) << "this file system reports no creation dates";
    EXPECT_EQ(model.createdDate(), Date::fromDateTime(birth));
    EXPECT_EQ(model.lastEditedDate(), model.createdDate());
    EXPECT_EQ(model.id(), model.id().toUpper());
    // 36 characters is the length of a UUID written with hyphens and without braces.
    EXPECT_EQ(model.id().size(), 36);
    EXPECT_TRUE(model.usedProjectIDs().isEmpty());
    EXPECT_EQ(model.store().directoryPath(), folder.filePath("ZRMeta/Demo"));

    const std::optional<ProjectMetadata> stored = storedMetadata("Demo");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->id, model.id());
    EXPECT_EQ(stored->createdAt, model.createdDate());
    // A second model on the same folder must pick up the id saved by the first instead of making
    // another.
    EXPECT_EQ(ProjectModel("Demo", path).id(), model.id());
}

TEST_F(ProjectModelTest, StoredUsedProjectsAreShownAsStoredUntilTheNextChange)
{
    const auto model = openProject("App", ProjectMetadata::make("SELF", created, created.addingSeconds(60), {"B", "SELF", "B"}));
    EXPECT_EQ(model->id(), "SELF");
    EXPECT_EQ(model->createdDate(), created);
    EXPECT_EQ(model->lastEditedDate(), created.addingSeconds(60));
    EXPECT_EQ(model->usedProjectIDs(), QStringList({"B", "SELF", "B"}));

    // Setting the list to itself is still a change here: cleaning turns B, SELF, B into B, which
    // differs from the current list and is therefore saved.
    model->setUsedProjectIDs(model->usedProjectIDs());
    EXPECT_EQ(model->usedProjectIDs(), QStringList({"B"}));
    EXPECT_EQ(storedMetadata("App")->usedProjectIDs, QStringList({"B"}));
}

TEST_F(ProjectModelTest, SettingUsedProjectsCleansAndSavesOnlyChanges)
{
    const auto model = openProject("App", ProjectMetadata::make("SELF", created));
    QSignalSpy changes(model.get(), &ProjectModel::usedProjectIDsChanged);

    // Cleaning keeps the first occurrence of an id, drops the project's own id and otherwise
    // preserves the order. The second B and SELF go, leaving B, A, C. The stored record also shows
    // that the last edited date did not move.
    model->setUsedProjectIDs({"B", "A", "B", "SELF", "C"});
    EXPECT_EQ(model->usedProjectIDs(), QStringList({"B", "A", "C"}));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(storedMetadata("App"), ProjectMetadata::make("SELF", created, created, {"B", "A", "C"}));

    // A list that cleans to the current one neither announces nor writes.
    ASSERT_TRUE(QFile::remove(metadataFile("App")));
    // Without SELF and the second A this is B, A, C again. The file was deleted just before, so a
    // needless save would bring it back.
    model->setUsedProjectIDs({"B", "SELF", "A", "C", "A"});
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(QFileInfo::exists(metadataFile("App")));

    // Another order is a change.
    model->setUsedProjectIDs({"C", "B", "A"});
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.last().first().toStringList(), QStringList({"C", "B", "A"}));
    EXPECT_EQ(storedMetadata("App")->usedProjectIDs, QStringList({"C", "B", "A"}));
}

TEST_F(ProjectModelTest, MarkEditedOnlyMovesForward)
{
    const auto model = openProject("App", ProjectMetadata::make("ID", created, created.addingSeconds(100)));
    QSignalSpy changes(model.get(), &ProjectModel::lastEditedDateChanged);
    ASSERT_TRUE(QFile::remove(metadataFile("App")));

    // The stored date is 100 seconds after creation. An equal date counts as no progress, just
    // like the earlier one at 50, so neither call signals or writes.
    model->markEdited(created.addingSeconds(100));
    model->markEdited(created.addingSeconds(50));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(metadataFile("App")));

    model->markEdited(created.addingSeconds(200));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(model->lastEditedDate(), created.addingSeconds(200));
    EXPECT_EQ(storedMetadata("App"), ProjectMetadata::make("ID", created, created.addingSeconds(200)));

    // Direct assignment publishes without saving.
    model->setLastEditedDate(created);
    EXPECT_EQ(changes.count(), 2);
    // The model is back at the creation date while the file still holds the one at 200 seconds.
    // Unlike markEdited, the setter also accepts an earlier date.
    EXPECT_EQ(storedMetadata("App")->lastEditedAt, created.addingSeconds(200));
}

TEST_F(ProjectModelTest, LayoutAndEnclosingRepositoryComeFromTheDisk)
{
    // The folders below all lie inside this outer repository, so the cases show when it is
    // reported and when it is not.
    const QString top = testsupport::initRepository(folder, "UserProjects/mono");
    const QString repository = testsupport::initRepository(folder, "UserProjects/mono/packages/repo");
    const QString holder = folder.makeFolder("UserProjects/mono/packages/holder");
    testsupport::initRepository(folder, "UserProjects/mono/packages/holder/api");
    const QString empty = folder.makeFolder("UserProjects/mono/packages/empty");
    const ProjectMetadata metadata = ProjectMetadata::make("ID", created);

    struct Case {
        const char* name;
        QString path;
        bool anywhere;
        ProjectLayout layout;
        std::optional<QString> enclosing;
    };
    // The outer repository is reported just for the empty folder with projects allowed anywhere. A
    // folder that is a repository, or that holds one such as api, has no enclosing repository even
    // though it lies inside mono. The missing folder is outside mono and reads as an empty layout,
    // not as an error.
    const Case cases[] = {
        {"repository", repository, true, ProjectLayout::repository(), std::nullopt},
        {"folder of repositories", holder, true, ProjectLayout::folder({"api"}), std::nullopt},
        {"empty folder in a repository", empty, true, ProjectLayout::folder({}), top},
        {"same, projects folder mode", empty, false, ProjectLayout::folder({}), std::nullopt},
        {"missing folder", folder.filePath("missing"), true, ProjectLayout::folder({}), std::nullopt},
    };
    for (const Case& c : cases) {
        // The mode differs between cases, so it has to be set before the model is built.
        configure(c.anywhere);
        const ProjectModel model("P", c.path, metadata);
        EXPECT_EQ(model.layout(), c.layout) << c.name;
        EXPECT_EQ(model.enclosingRepository(), c.enclosing) << c.name;
    }
}

TEST_F(ProjectModelTest, RefreshLayoutPublishesOnlyWhatChanged)
{
    configure(true);
    const QString top = testsupport::initRepository(folder, "work");
    const QString path = folder.makeFolder("work/project");
    ProjectModel model("project", path, ProjectMetadata::make("ID", created));
    ASSERT_EQ(model.enclosingRepository(), top);
    QSignalSpy layoutChanges(&model, &ProjectModel::layoutChanged);
    QSignalSpy repositoryChanges(&model, &ProjectModel::enclosingRepositoryChanged);

    // Nothing on disk has changed since the model was built, so this call must stay silent.
    model.refreshLayout();
    EXPECT_EQ(layoutChanges.count(), 0);
    EXPECT_EQ(repositoryChanges.count(), 0);

    // A repository cloned into the empty project folder.
    testsupport::initRepository(folder, "work/project/app");
    model.refreshLayout();
    EXPECT_EQ(model.layout(), ProjectLayout::folder({"app"}));
    // One new repository changes both values: the project now holds app, so the outer repository
    // no longer counts as enclosing it.
    EXPECT_EQ(model.enclosingRepository(), std::nullopt);
    EXPECT_EQ(layoutChanges.count(), 1);
    EXPECT_EQ(repositoryChanges.count(), 1);
    // This model was given its metadata directly, and neither building it nor refreshing the
    // layout writes the file.
    EXPECT_FALSE(QFileInfo::exists(metadataFile("project")));
}

// Qt takes an empty directory path as the current directory. Without special treatment the model
// could report the folder, or even the repository, that the tests are run from.
TEST_F(ProjectModelTest, AnEmptyPathNamesNoFolder)
{
    configure(true);
    const ProjectModel model("P", "", ProjectMetadata::make("ID", created));
    EXPECT_EQ(model.url(), std::nullopt);
    EXPECT_FALSE(model.folderExists());
    EXPECT_EQ(model.layout(), ProjectLayout::folder({}));
    EXPECT_EQ(model.enclosingRepository(), std::nullopt);

    const QString file = folder.writeFile("plain.txt", "x");
    const ProjectModel onFile("plain.txt", file, ProjectMetadata::make("ID2", created));
    EXPECT_EQ(onFile.url(), file);
    // Existence is what counts here: a plain file passes too, although it is no folder.
    EXPECT_TRUE(onFile.folderExists());
    EXPECT_FALSE(ProjectModel("gone", folder.filePath("gone"), ProjectMetadata::make("ID3", created)).folderExists());
}

TEST_F(ProjectModelTest, AnUndecodableMetadataFileIsSetAsideNotReplaced)
{
    // The logger has to be in place before the model is built, because the metadata is loaded
    // during construction.
    testsupport::ScopedCapturingLogger logger;
    const QString path = folder.makeFolder("UserProjects/Broken");
    folder.writeFile("ZRMeta/Broken/project.json", "{ not json");

    const ProjectModel model("Broken", path);
    EXPECT_EQ(storedMetadata("Broken")->id, model.id());
    // The unreadable file is kept under a new name with its bytes unchanged, while project.json
    // now holds fresh metadata with the model's id. The name ends in a varying part, hence the
    // wildcard.
    const QStringList kept = QDir(folder.filePath("ZRMeta/Broken")).entryList({"project.json.unreadable-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(folder.readFile("ZRMeta/Broken/" + kept.first()), "{ not json");
    EXPECT_FALSE(logger->eventsWithAction("load_project_metadata").isEmpty());
}
