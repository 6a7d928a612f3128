/*
 * Checks which folder name a repository gets for its iOS build data, and that removing a project
 * deletes that folder alone. The key is the asset namespace from the run configuration when it is
 * a plain folder name, otherwise a key made from the path. Both tests work in temporary folders,
 * reached through the projects environment and the cache variable.
 */
#include "Core/LocalRuns/IOSBuildFolders.h"

#include "Core/LocalRuns/LocalIOSRuns.h"
#include "Core/LocalSimulators/LocalSimulators.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"

#include "Support/ScopedProjectsEnvironment.h"

#include "ScopedEnvironmentVariable.h"
#include "ScopedHangGuard.h"
#include "TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vosk::ios_build_folders_tests {
namespace {

// Puts the namespace into the JSON unescaped, so it must hold no quote or backslash. A failed
// ASSERT leaves only this helper, not the calling test.
void writeConfiguration(const QString& project, const QByteArray& assetNamespace)
{
    const QString path = RunConfigurationStore::filePath(project);
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{\"repositories\": {\".\": {\"assetNamespace\": \"" + assetNamespace + "\", \"type\": \"ios_app\"}}}");
}

TEST(IOSBuildFolders, aRepositoryKeyIsItsNamespaceOnlyWhenThatNamesOneFolder)
{
    // Pins the exact key: a different derivation would give existing projects a new folder name.
    EXPECT_EQ(LocalIOSRuns::pathKey(QStringLiteral("/p/App")), "d0b98cebe5b922e3328ba288");
    tests::ScopedProjectsEnvironment environment;
    ScopedRepository repository;
    repository.owner = environment.projectFolder("Studio");
    QDir().mkpath(repository.owner);
    repository.ownerKey = QStringLiteral(".");
    // A roundabout spelling of the owner's own path, which must still give the key of the plain
    // path.
    repository.url = repository.owner + QStringLiteral("/./sub/..");
    const QString hashed = LocalIOSRuns::pathKey(repository.owner);
    EXPECT_EQ(LocalIOSRuns::repositoryKey(repository), hashed) << "no run configuration";
    writeConfiguration(repository.owner, "my-app-1234abcd");
    EXPECT_EQ(LocalIOSRuns::repositoryKey(repository), "my-app-1234abcd");
    for (const QByteArray& unsafe : {QByteArray("../../escape"), QByteArray(".."), QByteArray("")}) {
        writeConfiguration(repository.owner, unsafe);
        EXPECT_EQ(LocalIOSRuns::repositoryKey(repository), hashed) << unsafe.toStdString();
    }
}

TEST(IOSBuildFolders, removingAProjectDeletesItsDerivedDataAndNothingOutside)
{
    testsupport::TemporaryFolder folder;
    // Must be set before any cache path is asked for, so that the deletion below works inside the
    // temporary folder.
    testsupport::ScopedEnvironmentVariable caches("XDG_CACHE_HOME", folder.filePath(QStringLiteral("cache")).toUtf8());
    folder.writeFile(QStringLiteral("cache/Tarnwick/DerivedData/my-app/Build/app"), "built");
    folder.writeFile(QStringLiteral("cache/Tarnwick/kept/file"), "kept");
    EXPECT_EQ(LocalIOSRuns::derivedDataFolder(QStringLiteral("my-app")), folder.filePath(QStringLiteral("cache/Tarnwick/DerivedData/my-app")));
    // The spy has to listen before the removal starts, or the signal could be missed.
    QSignalSpy removed(&LocalSimulators::shared(), &LocalSimulators::repositoryRemoved);
    // Joined to DerivedData, "../kept" would reach the folder beside it and ".." its parent. Both
    // keys must be passed over while "my-app" is still deleted.
    LocalIOSRuns::stopRunsInside(folder.path(), {QStringLiteral("my-app"), QStringLiteral("../kept"), QStringLiteral("..")});
    // Without Xcode here the simulators' removal ends without a command.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !removed.isEmpty(); }, testsupport::hangLimitInMilliseconds));
    EXPECT_EQ(removed.takeFirst().at(0).toString(), "my-app");
    EXPECT_FALSE(folder.exists(QStringLiteral("cache/Tarnwick/DerivedData/my-app")));
    EXPECT_TRUE(folder.exists(QStringLiteral("cache/Tarnwick/kept/file")));
    EXPECT_TRUE(folder.exists(QStringLiteral("cache/Tarnwick/DerivedData")));
}

} // namespace
} // namespace vosk::ios_build_folders_tests
