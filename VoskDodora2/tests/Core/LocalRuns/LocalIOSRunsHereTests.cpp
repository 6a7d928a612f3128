/*
 * Checks that on a computer without Xcode both starting and building an iOS app report the lack of
 * it, and that nothing creates the simulators' device set folder.
 */
#include "Core/LocalRuns/LocalIOSRuns.h"

#include "Core/LocalSimulators/DeviceSetFolder.h"
#include "Core/LocalSimulators/LocalSimulators.h"
#include "Core/Xcode/HostToolPaths.h"
#include "Core/Xcode/XcodeStatus.h"

#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"
#include "TemporaryFolder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace vosk::local_ios_runs_here_tests {
namespace {

TEST(LocalIOSRunsHere, aComputerWithoutXcodeSaysSoAndMakesNoDeviceSetFolder)
{
    testsupport::TemporaryFolder folder;
    // Moves the data folder into the temporary one, so the last check does not depend on what the
    // user's own data folder holds.
    testsupport::ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toUtf8());
    // With no tool paths known and the cached status dropped, Xcode's status must be found anew.
    // Both steps have to come before the first start.
    HostToolPaths::replace(HostToolPaths());
    XcodeStatus::clearCache();
    ScopedRepository repository;
    repository.url = folder.makeFolder(QStringLiteral("App"));
    const LocalIOSRuns::Outcome outcome = testsupport::runTask(LocalIOSRuns::start(repository, QStringLiteral("chat"), true, false));
    EXPECT_EQ(outcome, (LocalIOSRuns::Outcome{LocalIOSRuns::Outcome::NeedsXcode{XcodeProblem::unavailableHere()}}));
    const LocalIOSRuns::BuildResult built = testsupport::runTask(LocalIOSRuns::build(repository, {}, QStringLiteral("chat")));
    EXPECT_FALSE(built.success);
    EXPECT_EQ(built.message, "Xcode is not available on this computer, so iOS apps cannot be built or run here. Tell the user.");
    // Launching is one more place that could create the folder, so it runs before the check.
    LocalSimulators::startAtLaunch();
    EXPECT_FALSE(QDir(DeviceSetFolder::path()).exists());
}

} // namespace
} // namespace vosk::local_ios_runs_here_tests
