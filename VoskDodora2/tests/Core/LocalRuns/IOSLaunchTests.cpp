#include "Core/LocalRuns/IOSLaunch.h"

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/Approvals/MacApprovals.h"
#include "Core/LocalRuns/IOSBuildFolders.h"
#include "Core/LocalRuns/IOSBuildPlan.h"
#include "Core/LocalRuns/LocalIOSRuns.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/LocalSimulators/DeviceSetFixture.h"

#include "Support/AccessRequestStoreFixture.h"

#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vosk::ios_launch_tests {
namespace {

using LocalIOSRuns::Outcome;

// A ready Xcode whose build "makes" an app bundle the test writes, whose
// "run" program the fake simulator tool becomes at launch.
class IOSLaunchTest : public testing::AccessRequestStoreFixture {
protected:
    IOSLaunchTest()
    {
        AccessRequestStore::setSharedForTesting(std::move(store));
        const QString garden = environment.temp.filePath("app/UserProjects/Garden");
        repository = ScopedRepository{QStringLiteral("."), garden, garden, QStringLiteral(".")};
        key = LocalRuns::runKey(repository);
        QDir().mkpath(garden + QStringLiteral("/Garden.xcodeproj"));
        RunConfigurationStore::setRepoType(RepoType::iOSApp, QStringLiteral("."), garden);
        MacApprovals::allowAlways(
            MacApprovals::Grant::runCommand(QStringLiteral("xcodebuild -project Garden.xcodeproj -scheme Garden")), gardenChat);
        LocalIOSRuns::BuildPlan plan;
        plan.container = QDir::cleanPath(garden) + QStringLiteral("/Garden.xcodeproj");
        plan.scheme = QStringLiteral("Garden");
        plan.derivedData = LocalIOSRuns::derivedDataFolder(LocalIOSRuns::repositoryKey(repository));
        app = devices.fake.folder.makeFolder(QStringLiteral("products/Garden.app"));
        tools().reply({"xcodebuild", "-list"}, {0, "{\"project\": {\"schemes\": [\"Garden\"]}}", {}, 0});
        tools().reply(LocalIOSRuns::buildArguments(plan) + QStringList{"-showBuildSettings"},
                      {0, "[{\"buildSettings\": {\"WRAPPER_NAME\": \"Garden.app\", \"TARGET_BUILD_DIR\": \""
                              + app.left(app.lastIndexOf(u'/')).toUtf8()
                              + "\", \"PRODUCT_BUNDLE_IDENTIFIER\": \"com.acme.garden\", \"EXECUTABLE_NAME\": \"Garden\"}}]",
                       {}, 0});
        tools().reply({"xcodebuild"}, {0, "** BUILD SUCCEEDED **\n", {}, 0});
    }
    ~IOSLaunchTest() override
    {
        if (const std::shared_ptr<LocalIOSRuns::RunEntry> entry = LocalIOSRuns::RunEntries::shared().entry(key)) {
            entry->isStopping = true;
            entry->process->terminate();
            LocalIOSRuns::RunEntries::shared().remove(key);
        }
        LocalRuns::shared().setBar(gardenChat, std::nullopt);
        AccessRequestStore::setSharedForTesting(nullptr);
    }

    testsupport::FakeDeveloperTools& tools() { return devices.fake.tools; }
    void writeApp(const QByteArray& script) const
    {
        QFile run(app + QStringLiteral("/run"));
        ASSERT_TRUE(run.open(QIODevice::WriteOnly | QIODevice::Truncate));
        run.write("#!/bin/bash\n" + script);
        run.close();
        run.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    Outcome start(bool restart = false)
    {
        return testsupport::runTask(LocalIOSRuns::start(repository, gardenChat, true, restart));
    }
    int builds()
    {
        const QList<QStringList> calls = tools().xcrunCalls();
        return int(std::count_if(calls.begin(), calls.end(), [](const QStringList& call) { return call.last() == QStringLiteral("build"); }));
    }

    tests::DeviceSetFixture devices;
    testsupport::ScopedEnvironmentVariable home{"HOME", devices.fake.folder.path().toUtf8()};
    ScopedRepository repository;
    QString key;
    QString app;
};

TEST_F(IOSLaunchTest, anAppThatKeepsRunningIsUpAndASecondRunLeavesItAsItRuns)
{
    writeApp("echo 'hello from Garden'\nexec sleep 60\n");
    const Outcome first = start();
    const auto* up = std::get_if<Outcome::Up>(&first.value);
    ASSERT_TRUE(up) << first.value.index();
    EXPECT_FALSE(up->wasRunning);
    EXPECT_EQ(up->deviceName, "iPhone 17 Pro");
    EXPECT_EQ(up->bundleID, "com.acme.garden");
    EXPECT_TRUE(up->output.contains(QStringLiteral("hello from Garden")));
    EXPECT_EQ(builds(), 1);
    const QStringList launch = tools().xcrunCalls().last();
    EXPECT_EQ(launch.mid(3), (QStringList{"launch", "--console-pty", "--terminate-running-process", up->device, "com.acme.garden"}));

    const Outcome again = start();
    ASSERT_TRUE(std::holds_alternative<Outcome::Up>(again.value));
    EXPECT_TRUE(std::get<Outcome::Up>(again.value).wasRunning);
    EXPECT_EQ(builds(), 1) << "nothing was built again";
}

TEST_F(IOSLaunchTest, anAppGoneWithinThreeSecondsFailedToOpenWithItsCrashReport)
{
    writeApp("echo 'bye'\nexit 0\n");
    const Outcome closed = start();
    const auto* failed = std::get_if<Outcome::Failed>(&closed.value);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->failure.reason, "closed as soon as it opened");
    EXPECT_EQ(failed->failure.customTitle, QStringLiteral("Garden closed"));
    EXPECT_EQ(LocalIOSRuns::RunEntries::shared().entry(key), nullptr);

    const QString reports = devices.fake.folder.makeFolder(QStringLiteral("Library/Logs/DiagnosticReports"));
    writeApp("printf '%s\\n%s' '{\"app_name\":\"Garden\"}' '{\"exception\":{\"type\":\"EXC_CRASH\",\"signal\":\"SIGABRT\"}}' > '"
             + reports.toUtf8() + "/Garden-now.ips'\necho 'about to crash'\nexit 134\n");
    const Outcome crashed = start(true);
    failed = std::get_if<Outcome::Failed>(&crashed.value);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->failure.reason, "crashed as it opened");
    EXPECT_TRUE(failed->failure.output.startsWith(QStringLiteral("Crash: EXC_CRASH (SIGABRT)\n\n"))) << failed->failure.output.toStdString();
    EXPECT_TRUE(failed->failure.output.contains(QStringLiteral("about to crash")));
}

TEST_F(IOSLaunchTest, aLaterCrashShowsOnTheBarAndRemovingTheProjectEndsTheRun)
{
    const QString reports = devices.fake.folder.makeFolder(QStringLiteral("Library/Logs/DiagnosticReports"));
    writeApp("sleep 4\nprintf '%s\\n%s' '{}' '{\"exception\":{\"type\":\"EXC_BAD_ACCESS\",\"signal\":\"SIGSEGV\"}}' > '"
             + reports.toUtf8() + "/Garden-late.ips'\nexit 139\n");
    testsupport::runTask(LocalIOSRuns::start(repository, gardenChat, false, false));
    const auto crashed = [&] {
        const std::optional<RunBar> bar = LocalRuns::shared().bar(gardenChat);
        return bar && std::holds_alternative<RunBar::Failed>(bar->phase);
    };
    ASSERT_TRUE(testsupport::waitUntil(crashed));
    const RunFailure failure = std::get<RunBar::Failed>(LocalRuns::shared().bar(gardenChat)->phase).failure;
    EXPECT_EQ(failure.customTitle, QStringLiteral("Garden crashed"));
    EXPECT_TRUE(failure.endedAfterStarting);
    EXPECT_TRUE(failure.output.startsWith(QStringLiteral("Crash: EXC_BAD_ACCESS (SIGSEGV)")));
    EXPECT_EQ(LocalIOSRuns::RunEntries::shared().entry(key), nullptr);

    writeApp("exec sleep 60\n");
    ASSERT_TRUE(std::holds_alternative<Outcome::Up>(start().value));
    const QString projects = QDir::cleanPath(repository.owner + QStringLiteral("/.."));
    LocalIOSRuns::stopRunsInside(projects + QStringLiteral("/Gard"), {});
    EXPECT_NE(LocalIOSRuns::RunEntries::shared().entry(key), nullptr) << "another folder's name only begins the same";
    const std::shared_ptr<ShellProcess> process = LocalIOSRuns::RunEntries::shared().entry(key)->process;
    LocalIOSRuns::stopRunsInside(projects, {});
    EXPECT_EQ(LocalIOSRuns::RunEntries::shared().entry(key), nullptr);
    EXPECT_TRUE(testsupport::waitUntil([&] { return process->hasEnded(); }));
}

} // namespace
} // namespace vosk::ios_launch_tests
