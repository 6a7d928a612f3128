/*
 * Each test writes a small shell script as the app, starts it through the real launch code, and
 * checks the outcome, the shared run entries, the chat's bar and the recorded tool commands. How
 * long the script lives and how it exits decide the case: still running, gone at once, crashed
 * later or closed by the person. Apart from the last test, these use the real clock, so the sleeps
 * in the scripts are real time. Tests that must look at a run midway call LocalIOSRuns::start
 * themselves and keep the task, because the fixture's start() returns only at the end.
 */
#include "Core/LocalRuns/IOSLaunch.h"

#include "Core/LocalRuns/IOSLaunchFixture.h"

#include "Core/LocalRuns/IOSSimulatorChoice.h"
#include "Core/LocalSimulators/LocalSimulators.h"

#include "Support/ManualBootClock.h"

#include <QDir>

#include <gtest/gtest.h>

namespace vosk::ios_launch_tests {
namespace {

using LocalIOSRuns::Outcome;

class IOSLaunchTest : public tests::IOSLaunchFixture { };

// Stands in for a real sleep. The clock comes by value, so the coroutine holds its own copy and
// does not depend on the caller's variable.
QCoro::Task<> passedAtOnce(testing::ManualBootClock clock, std::chrono::milliseconds pause)
{
    clock.advance(pause);
    co_return;
}

TEST_F(IOSLaunchTest, anAppThatKeepsRunningIsUpAndASecondRunLeavesItAsItRuns)
{
    // With exec the shell becomes sleep instead of waiting for it as a child, so ending the
    // launched process ends the app itself.
    writeApp("echo 'hello from Garden'\nexec sleep 60\n");
    const Outcome first = start();
    const auto* up = std::get_if<Outcome::Up>(&first.value);
    ASSERT_TRUE(up) << first.value.index();
    EXPECT_FALSE(up->wasRunning);
    EXPECT_EQ(up->deviceName, "iPhone 17 Pro");
    EXPECT_EQ(up->bundleID, "com.acme.garden");
    EXPECT_TRUE(up->output.contains(QStringLiteral("hello from Garden")));
    EXPECT_EQ(builds(), 1);
    // The launch is the last tool call because nothing else is run once the app is up. The first
    // three words precede simctl's own command and are skipped.
    const QStringList launch = tools().xcrunCalls().last();
    EXPECT_EQ(launch.mid(3), (QStringList{"launch", "--console-pty", "--terminate-running-process", up->device, "com.acme.garden"}));

    const Outcome again = start();
    ASSERT_TRUE(std::holds_alternative<Outcome::Up>(again.value));
    EXPECT_TRUE(std::get<Outcome::Up>(again.value).wasRunning);
    EXPECT_EQ(builds(), 1) << "nothing was built again";
}

TEST_F(IOSLaunchTest, anAppGoneWithinThreeSecondsFailedToOpenWithItsCrashReport)
{
    // Even a clean exit status of 0 counts as a failure to open when it comes this early; the
    // reason and the title then say closed, not crashed.
    writeApp("echo 'bye'\nexit 0\n");
    const Outcome closed = start();
    const auto* failed = std::get_if<Outcome::Failed>(&closed.value);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->failure.reason, "closed as soon as it opened");
    EXPECT_EQ(failed->failure.customTitle, QStringLiteral("Garden closed"));
    EXPECT_EQ(LocalIOSRuns::RunEntries::shared().entry(key), nullptr);

    const QString reports = devices.fake.folder.makeFolder(QStringLiteral("Library/Logs/DiagnosticReports"));
    // The app writes its own report, header line first, before it exits, so the file is newer than
    // the launch and its name starts with "Garden-". Status 134 is the shell's 128 + 6, for
    // SIGABRT.
    writeApp("printf '%s\\n%s' '{\"app_name\":\"Garden\"}' '{\"exception\":{\"type\":\"EXC_CRASH\",\"signal\":\"SIGABRT\"}}' > '"
             + reports.toUtf8() + "/Garden-now.ips'\necho 'about to crash'\nexit 134\n");
    const Outcome crashed = start(true);
    failed = std::get_if<Outcome::Failed>(&crashed.value);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->failure.reason, "crashed as it opened");
    // The crash summary comes first, then an empty line, then what the app printed.
    EXPECT_TRUE(failed->failure.output.startsWith(QStringLiteral("Crash: EXC_CRASH (SIGABRT)\n\n"))) << failed->failure.output.toStdString();
    EXPECT_TRUE(failed->failure.output.contains(QStringLiteral("about to crash")));
}

TEST_F(IOSLaunchTest, aLaterCrashShowsOnTheBarAndRemovingTheProjectEndsTheRun)
{
    const QString reports = devices.fake.folder.makeFolder(QStringLiteral("Library/Logs/DiagnosticReports"));
    // Four seconds outlast the three-second startup check, so the run first counts as up and its
    // end is a later crash. Status 139 is 128 + 11, for SIGSEGV.
    writeApp("sleep 4\nprintf '%s\\n%s' '{}' '{\"exception\":{\"type\":\"EXC_BAD_ACCESS\",\"signal\":\"SIGSEGV\"}}' > '"
             + reports.toUtf8() + "/Garden-late.ips'\nexit 139\n");
    start(false, false);
    const auto crashed = [&] {
        const std::optional<RunBar> bar = LocalRuns::shared().bar(gardenChat);
        return bar && std::holds_alternative<RunBar::Failed>(bar->phase);
    };
    // start() has already returned by the time the app dies, so the failure can be seen only on
    // the chat's bar, once the end is noticed and the report read.
    ASSERT_TRUE(testsupport::waitUntil(crashed));
    const RunFailure failure = std::get<RunBar::Failed>(LocalRuns::shared().bar(gardenChat)->phase).failure;
    EXPECT_EQ(failure.customTitle, QStringLiteral("Garden crashed"));
    // Tells this failure from one where the app never got past opening.
    EXPECT_TRUE(failure.endedAfterStarting);
    EXPECT_TRUE(failure.output.startsWith(QStringLiteral("Crash: EXC_BAD_ACCESS (SIGSEGV)")));
    EXPECT_EQ(LocalIOSRuns::RunEntries::shared().entry(key), nullptr);

    writeApp("exec sleep 60\n");
    ASSERT_TRUE(std::holds_alternative<Outcome::Up>(start().value));
    const QString projects = QDir::cleanPath(repository.owner + QStringLiteral("/.."));
    // "Gard" is a prefix of "Garden" as text but not a folder that holds it, so paths must be
    // compared by whole parts.
    LocalIOSRuns::stopRunsInside(projects + QStringLiteral("/Gard"), {});
    EXPECT_NE(LocalIOSRuns::RunEntries::shared().entry(key), nullptr) << "another folder's name only begins the same";
    // Holds the process past the removal of its entry, so that its end can still be checked. The
    // entry goes at once; the process may take a moment longer.
    const std::shared_ptr<ShellProcess> process = LocalIOSRuns::RunEntries::shared().entry(key)->process;
    LocalIOSRuns::stopRunsInside(projects, {});
    EXPECT_EQ(LocalIOSRuns::RunEntries::shared().entry(key), nullptr);
    EXPECT_TRUE(testsupport::waitUntil([&] { return process->hasEnded(); }));
}

TEST_F(IOSLaunchTest, aDeviceIsStartingWhileARunOfItsRepositoryStarts)
{
    writeApp("exec sleep 60\n");
    const Outcome started = start();
    const auto* up = std::get_if<Outcome::Up>(&started.value);
    ASSERT_TRUE(up);
    const QString device = up->device;
    EXPECT_FALSE(LocalIOSRuns::deviceIsStarting(device)) << "its app runs, but nothing starts";
    EXPECT_FALSE(LocalSimulators::shared().inUse(device));

    // A QCoro::Task runs at once up to its first suspension, so the device already counts as
    // starting here, before anything waits for the task.
    QCoro::Task<Outcome> restarting = LocalIOSRuns::start(repository, gardenChat, true, true);
    EXPECT_TRUE(LocalIOSRuns::deviceIsStarting(device));
    EXPECT_TRUE(LocalSimulators::shared().inUse(device)) << "the device set leaves it booted";
    EXPECT_FALSE(LocalIOSRuns::deviceIsStarting(QStringLiteral("another-device")));
    ASSERT_TRUE(std::holds_alternative<Outcome::Up>(testsupport::runTask(std::move(restarting)).value));
    EXPECT_FALSE(LocalIOSRuns::deviceIsStarting(device));
}

TEST_F(IOSLaunchTest, theDeviceBootsWhileTheAppBuildsAndAStoppedBuildInstallsNothing)
{
    // A build of 60 seconds is still running when the test checks for the boot and then stops the
    // run. Boot and build must overlap for that wait to succeed, as a device started after the
    // build would come too late.
    replyToBuild(60);
    writeApp("exec sleep 60\n");
    QCoro::Task<Outcome> running = LocalIOSRuns::start(repository, gardenChat, false, false);
    const auto simctlCalled = [&](const QString& command) {
        const QList<QStringList> commands = devices.simctlCommands();
        return std::any_of(commands.begin(), commands.end(), [&](const QStringList& call) { return call.first() == command; });
    };
    ASSERT_TRUE(testsupport::waitUntil([&] { return builds() == 1 && simctlCalled(QStringLiteral("bootstatus")); }))
        << "the device starts while the build runs";
    // Stopping must finish the pending task with Stopped, not leave it waiting for the build, and
    // must keep the install from following.
    LocalIOSRuns::stop(gardenChat);
    EXPECT_TRUE(std::holds_alternative<Outcome::Stopped>(testsupport::runTask(std::move(running)).value));
    EXPECT_FALSE(simctlCalled(QStringLiteral("install")));
    EXPECT_EQ(LocalIOSRuns::RunEntries::shared().entry(key), nullptr);

    // The device start the stopped run left goes on alone and ends booted.
    const std::optional<SimulatorPick> pick = LocalIOSRuns::choosePick(repository, std::nullopt);
    ASSERT_TRUE(pick);
    // Asks with the same pick and repository key as the stopped run, so it joins that start. A
    // second "clone" among the commands would mean that a new device had been made.
    const QString device = testsupport::runTask(LocalSimulators::shared().device(
        *pick, LocalIOSRuns::repositoryKey(repository), XcodeInstall{devices.developer, QStringLiteral("26.0")}));
    const std::vector<ListedDevice> listed = testsupport::runTask(LocalSimulators::listDevices(devices.developer));
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(),
                            [&](const ListedDevice& each) { return each.udid == device && each.isBooted; }));
    const QList<QStringList> commands = devices.simctlCommands();
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(), [](const QStringList& call) { return call.first() == "clone"; }), 1)
        << "the start joined is the stopped run's";
}

TEST_F(IOSLaunchTest, anotherSimulatorWithTheSameFilesInstallsTheAppWithoutBuildingIt)
{
    // Lists two phone types for the one runtime, so that there is another simulator to move to. It
    // is written before the first start, which still picks the iPhone 17 Pro.
    devices.fake.folder.writeFile(QStringLiteral("Applications/Xcode.app/Contents/Developer/simctl-runtimes.json"), R"({"runtimes": [
 {"platform": "iOS", "isAvailable": true, "identifier": "com.apple.CoreSimulator.SimRuntime.iOS-26-0", "version": "26.0",
  "supportedDeviceTypes": [
   {"identifier": "com.apple.CoreSimulator.SimDeviceType.iPhone-17-Pro", "name": "iPhone 17 Pro", "productFamily": "iPhone"},
   {"identifier": "com.apple.CoreSimulator.SimDeviceType.iPhone-17", "name": "iPhone 17", "productFamily": "iPhone"}]}]})");
    writeApp("exec sleep 60\n");
    const Outcome started = start();
    const auto* first = std::get_if<Outcome::Up>(&started.value);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->deviceName, "iPhone 17 Pro");
    LocalIOSRuns::setPick(SimulatorPick{"com.apple.CoreSimulator.SimDeviceType.iPhone-17",
                                        "com.apple.CoreSimulator.SimRuntime.iOS-26-0", "iPhone 17", SimulatorFamily::iPhone},
                          repository);

    // No restart is requested, yet the running app is not simply reported as up, because the pick
    // now names another device. The app built before goes onto it, which makes two installs for
    // one build.
    const Outcome moved = start();
    const auto* up = std::get_if<Outcome::Up>(&moved.value);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->deviceName, "iPhone 17");
    EXPECT_NE(up->device, first->device);
    EXPECT_FALSE(up->wasRunning);
    EXPECT_EQ(builds(), 1) << "the same files make the same app";
    const QList<QStringList> commands = devices.simctlCommands();
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(), [](const QStringList& call) { return call.first() == "install"; }), 2);
}

TEST_F(IOSLaunchTest, anAppThePersonClosesAfterAMinuteIsForgottenWithoutABar)
{
    // Each wait moves the test's clock by its length and returns at once.
    testing::ManualBootClock clock;
    // The lambda keeps a copy of the clock because the launch clock is process-wide: the fixture's
    // destructor puts the boot clock back only after this test's local variables are gone.
    LocalIOSRuns::setLaunchClock(
        RunClock{clock.source(), [clock](std::chrono::milliseconds pause) { return passedAtOnce(clock, pause); }});
    const QString closed = devices.fake.folder.filePath(QStringLiteral("closed"));
    // The script polls for the file every 0.05 s of real time, so the test decides when the app
    // closes, whatever its own clock says.
    writeApp("while [ ! -e '" + closed.toUtf8() + "' ]; do sleep 0.05; done\nexit 0\n");
    start(false, false);
    const std::shared_ptr<LocalIOSRuns::RunEntry> entry = LocalIOSRuns::RunEntries::shared().entry(key);
    ASSERT_NE(entry, nullptr) << "it was up after the startup check";

    // The clock moves before the file appears. In the other order the app could end while the
    // test's clock still showed a time close to the launch.
    clock.advance(std::chrono::minutes(1));
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(closed).open(QIODevice::WriteOnly);
    ASSERT_TRUE(testsupport::waitUntil([&] { return entry->process->hasEnded(); }));
    // The entry is removed some time after the process ends, so this needs a wait of its own. Exit
    // status 0 is the same as in the early close above, but this long after the launch it leaves
    // no failure on the bar.
    EXPECT_TRUE(testsupport::waitUntil([&] { return LocalIOSRuns::RunEntries::shared().entry(key) == nullptr; }));
    EXPECT_FALSE(LocalRuns::shared().bar(gardenChat)) << "closed, not crashed: no report";
}

} // namespace
} // namespace vosk::ios_launch_tests
