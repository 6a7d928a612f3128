/*
 * Checks how a PublishSource is made from a scoped repository and which folder it then gives to
 * read. A repository inside the Garden project carries that project's folder resolution, while one
 * outside has none. The resolution is compared with the disk at the time of reading, so a source
 * made earlier notices a folder that was swapped since.
 */
#include "Core/Publishing/PublishSource.h"

#include "Foundation/UserFacingError.h"
#include "Projects/ProjectModel.h"

#include "Support/ChatsAndProjects.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// The project "Garden" of the app's projects, with a repository "web" in its folder.
class PublishSourceTests : public ::testing::Test {
protected:
    PublishSourceTests()
    {
        projects = tests::openChatsAndGardenProject(environment, locations);
        garden = projects->projectNamed(QStringLiteral("Garden"));
    }
    // Runs before the members are destroyed, so the projects are closed while the environment and
    // the locations still exist.
    ~PublishSourceTests() override { tests::closeChatsAndProjects(projects); }

    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    std::shared_ptr<duzudevi::ProjectModel> garden;
};

TEST_F(PublishSourceTests, ARepositoryIsReadThroughTheRecordOfTheProjectThatOwnsIt)
{
    ASSERT_TRUE(garden);
    ASSERT_TRUE(garden->folderResolution());
    const QString folder = garden->path();
    const ScopedRepository web{QStringLiteral("web"), folder + QStringLiteral("/web"), folder, QStringLiteral("web")};
    EXPECT_EQ(PublishSource::of(web), (PublishSource{web.url, garden->folderResolution()}));

    const QString loose = environment.temp.makeFolder(QStringLiteral("loose"));
    const ScopedRepository outside{QStringLiteral("."), loose, loose, QStringLiteral(".")};
    // With no owning project there is no resolution to check against, so folderToRead returns the
    // repository's own path.
    EXPECT_EQ(PublishSource::of(outside), (PublishSource{loose, std::nullopt}));
    EXPECT_EQ(PublishSource::of(outside).folderToRead(), loose);
}

TEST_F(PublishSourceTests, AProjectFolderMovedAsideOrReplacedByALinkIsRefused)
{
    ASSERT_TRUE(garden);
    const QString folder = garden->path();
    // Taken before the folder moves, so the source keeps the resolution of the original place.
    const PublishSource source{folder + QStringLiteral("/web"), garden->folderResolution()};
    EXPECT_EQ(source.folderToRead(), garden->folderResolution()->canonical + QStringLiteral("/web"));

    const QString elsewhere = environment.temp.makeFolder(QStringLiteral("elsewhere"));
    // The rename must come first: it frees the path at which the link to the other folder is then
    // made.
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral("-aside")));
    ASSERT_TRUE(QFile::link(elsewhere, folder));
    try {
        source.folderToRead();
        ADD_FAILURE() << "a folder that leads elsewhere was read";
    } catch (const duzudevi::UserFacingError& error) {
        EXPECT_EQ(error.message(), *garden->folderResolution()->changeRefusal());
        EXPECT_TRUE(error.message().contains(elsewhere)) << error.message().toStdString();
    }
}

} // namespace
} // namespace vosk::testing
