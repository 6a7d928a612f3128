/*
 * Drives device creation, sharing, limits, removal and the per-device commands against a fake
 * simctl, and judges them mostly by the commands it recorded. The fixture supplies the device set
 * folder, the Xcode path and a clock that moves only when a test moves it. Static calls such as
 * makeDevice work on the set directly, while a LocalSimulators object adds the memory of uses and
 * shown devices. Work that goes on after a call returns is awaited with qWaitFor before its
 * command is checked. A last test parses device listings from text alone.
 */
#include "Core/LocalSimulators/LocalSimulators.h"

#include "Core/LocalSimulators/DeviceError.h"
#include "Core/LocalSimulators/ServiceSimulatorSession.h"
#include "Core/LocalSimulators/SimulatorServiceClient.h"
#include "DeviceSetFixture.h"

#include "RunTask.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vosk::local_simulators_tests {
namespace {

const SimulatorPick phone{QStringLiteral("com.apple.CoreSimulator.SimDeviceType.iPhone-17-Pro"),
                          QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-26-0"), QStringLiteral("iPhone 17 Pro"),
                          SimulatorFamily::iPhone};

class LocalSimulatorsTest : public ::testing::Test {
protected:
    QString make(const QString& name, const SimulatorPick& pick = phone)
    {
        return testsupport::runTask(LocalSimulators::makeDevice(name, pick, set.developer));
    }
    std::vector<ListedDevice> listed() { return testsupport::runTask(LocalSimulators::listDevices(set.developer)); }

    // A LocalSimulators made in a test reads its clock through this object, so it must be a local
    // of the test body, which is gone before the fixture is.
    tests::DeviceSetFixture set;
};

TEST_F(LocalSimulatorsTest, aFirstDeviceMakesItsMasterOnceAndLaterDevicesCopyIt)
{
    const QString first = make(QStringLiteral("Tarnwick|key|a|b"));
    const QString master = QStringLiteral("Tarnwick master|") + phone.deviceType + u'|' + phone.runtime;
    // The first device costs six commands: list, create the master, boot it, wait for the boot,
    // shut it down, clone it. The master is booted once so that its copies needn't go through a
    // first start, and it is shut down before it is copied.
    QList<QStringList> commands = set.simctlCommands();
    ASSERT_EQ(commands.size(), 6);
    EXPECT_EQ(commands[0], (QStringList{"list", "devices", "-j"}));
    EXPECT_EQ(commands[1], (QStringList{"create", master, phone.deviceType, phone.runtime}));
    EXPECT_EQ(commands[2].first(), "boot");
    EXPECT_EQ(commands[3], (QStringList{"bootstatus", commands[2][1], "-b"}));
    EXPECT_EQ(commands[4], (QStringList{"shutdown", commands[2][1]}));
    EXPECT_EQ(commands[5], (QStringList{"clone", commands[2][1], "Tarnwick|key|a|b"}));
    EXPECT_FALSE(commands[2][1].contains(u'\n')) << "the UDID create printed is trimmed";

    make(QStringLiteral("Tarnwick|key|c|d"));
    commands = set.simctlCommands();
    // Two more commands, 6 + 2 = 8: the master is found in a new listing and only the clone
    // follows. Asking again for an existing name adds just the listing, which makes 9.
    ASSERT_EQ(commands.size(), 8);
    EXPECT_EQ(commands[7].first(), "clone") << "no boot of the master the second time";
    EXPECT_EQ(make(QStringLiteral("Tarnwick|key|a|b")), first) << "a device of that name is used as it is";
    EXPECT_EQ(set.simctlCommands().size(), 9);

    const std::vector<ListedDevice> devices = listed();
    // The master is listed as well, next to its two copies.
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_TRUE(std::none_of(devices.begin(), devices.end(), [](const ListedDevice& device) { return device.isBooted; }));
}

TEST_F(LocalSimulatorsTest, failedCommandsGiveTheirSentences)
{
    // Leaves a master behind, so the next device goes straight to the clone that is made to fail.
    make(QStringLiteral("one"));
    set.fake.folder.writeFile(QStringLiteral("data home/Tarnwick/Simulators/.fail-clone"), "Unable to clone: no space left\n");
    try {
        make(QStringLiteral("two"));
        // Reached only if nothing was thrown; it returns from the test, so the later checks don't
        // run.
        FAIL() << "the copy should fail";
    } catch (const DeviceError& error) {
        EXPECT_EQ(error.message(), "Could not copy the simulator: Unable to clone: no space left\n");
    }
    // Of these 2000 characters the message keeps just the last 400, so all the x's are cut and
    // only the y's remain.
    const QByteArray longOutput = QByteArray(1600, 'x') + QByteArray(400, 'y');
    set.fake.folder.writeFile(QStringLiteral("data home/Tarnwick/Simulators/.fail-bootstatus"), longOutput);
    try {
        testsupport::runTask(LocalSimulators::boot(listed().front().udid, set.developer));
        FAIL() << "the boot should fail";
    } catch (const DeviceError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The simulator did not finish starting: ") + QString(400, u'y'));
    }
}

TEST_F(LocalSimulatorsTest, startsOfOneDeviceAreSharedAndTheMemoryLimitSparesShownDevices)
{
    LocalSimulators simulators(set.services());
    const XcodeInstall install{set.developer, QStringLiteral("26.0")};
    SimulatorPick other = phone;
    other.runtime = QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-25-0");
    // Both requests are made before either is awaited, so the second has to join the start already
    // under way and end with the same device.
    auto first = simulators.device(phone, QStringLiteral("repo"), install);
    auto second = simulators.device(phone, QStringLiteral("repo"), install);
    const QString a = testsupport::runTask(std::move(first));
    EXPECT_EQ(testsupport::runTask(std::move(second)), a);
    const QList<QStringList> commands = set.simctlCommands();
    const auto creates = std::count_if(commands.begin(), commands.end(), [](const QStringList& command) { return command.first() == "create"; });
    // The one create is the master's; the device itself comes from a clone. Two separate starts on
    // an empty set could each have made a master.
    EXPECT_EQ(creates, 1);

    // Uses need different times for the limit to have an order: a at 0 s, b at 1 s, c at 2 s. By
    // age a would go first, but it is shown, so b goes.
    set.now += std::chrono::seconds(1);
    const QString b = testsupport::runTask(simulators.device(other, QStringLiteral("repo"), install));
    EXPECT_NE(b, a) << "another runtime is another device";
    simulators.deviceShown(a, QStringLiteral("chat"));
    set.now += std::chrono::seconds(1);
    const QString c = testsupport::runTask(simulators.device(phone, QStringLiteral("other"), install));
    // Three booted on 8 GiB: the longest idle that is not shown goes.
    EXPECT_EQ(simulators.lastUse().count(a), 1u);
    EXPECT_EQ(simulators.lastUse().count(b), 0u);
    EXPECT_EQ(simulators.lastUse().count(c), 1u);
    // The use of b is forgotten by the time device() has returned, but its shutdown command may
    // come later, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return set.simctlCommands().last() == QStringList{"shutdown", b}; }, testsupport::hangLimitInMilliseconds));
}

TEST_F(LocalSimulatorsTest, theSweepShutsDownOnlyDevicesIdleForTenMinutes)
{
    // Idle time alone is to decide here, so the memory is well above the 8 GiB at which a third
    // device pushes another out.
    LocalSimulators simulators(set.services(32LL * 1024 * 1024 * 1024));
    const XcodeInstall install{set.developer, QStringLiteral("26.0")};
    const QString old = make(QStringLiteral("old"));
    const QString recent = make(QStringLiteral("recent"));
    const QString shown = make(QStringLiteral("shown"));
    simulators.noteUse(old, install);
    simulators.noteUse(shown, install);
    simulators.deviceShown(shown, QStringLiteral("chat"));
    set.now += std::chrono::seconds(1);
    simulators.noteUse(recent, install);
    // The clock now stands at 1 + 599 = 600 s: "old" has reached the ten minutes and goes,
    // "recent" is one second short, and "shown" is as idle as "old" but spared.
    set.now += std::chrono::seconds(599);
    testsupport::runTask(simulators.sweep(set.developer));
    EXPECT_EQ(simulators.lastUse().count(old), 0u);
    EXPECT_EQ(simulators.lastUse().count(recent), 1u) << "599 seconds idle stays";
    EXPECT_EQ(simulators.lastUse().count(shown), 1u) << "a shown device is never swept";
    EXPECT_EQ(set.simctlCommands().last(), (QStringList{"shutdown", old}));

    simulators.deviceHidden(shown, QStringLiteral("chat"));
    EXPECT_FALSE(simulators.inUse(shown));
    // Without this new start the device would already count as 600 s idle and go at the next
    // sweep.
    EXPECT_EQ(simulators.lastUse().at(shown), set.now) << "idle time counts from the hiding";
}

TEST_F(LocalSimulatorsTest, removingARepositoryDeletesOnlyItsOwnDevices)
{
    LocalSimulators simulators(set.services());
    // One key is the beginning of the other, so a match on "Tarnwick|abc" without the closing bar
    // would delete both devices.
    const QString mine = make(QStringLiteral("Tarnwick|abc|t|r"));
    const QString longer = make(QStringLiteral("Tarnwick|abcd|t|r"));
    // Set up before the removal starts, so the signal can't be missed.
    QSignalSpy removed(&simulators, &LocalSimulators::repositoryRemoved);
    simulators.removeRepository(QStringLiteral("abc"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !removed.isEmpty(); }, testsupport::hangLimitInMilliseconds));
    EXPECT_EQ(set.simctlCommands().last(), (QStringList{"delete", mine}));
    QStringList names;
    for (const ListedDevice& device : listed())
        names.append(device.name);
    // Sorting makes the comparison independent of the listing's order. A blank sorts before "|",
    // so the master comes first; it belongs to no repository and survives.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Tarnwick master|") + phone.deviceType + u'|' + phone.runtime, "Tarnwick|abcd|t|r"}));
    Q_UNUSED(longer);
}

TEST_F(LocalSimulatorsTest, pastedTextReachesThePasteboardUnchanged)
{
    const QString udid = make(QStringLiteral("paste"));
    // Holds what a shell or echo would change: a leading "-n", quotes, a variable, a backslash and
    // a line break. The bytes must arrive as they are, with no break added at the end.
    const QString text = QStringLiteral("-n it's $HOME \\ \"quoted\"\nsecond line");
    testsupport::runTask(LocalSimulators::paste(text, udid, set.developer));
    EXPECT_EQ(set.fake.folder.readFile(QStringLiteral("data home/Tarnwick/Simulators/") + udid + QStringLiteral("/pasteboard")),
              text.toUtf8());
    EXPECT_EQ(set.simctlCommands().last(), (QStringList{"pbcopy", udid}));
}

TEST_F(LocalSimulatorsTest, quitAndLaunchShutDownTheSetOnlyWhenThereIsSomethingToShutDown)
{
    LocalSimulators simulators(set.services());
    simulators.shutdownAll();
    LocalSimulators::startAtLaunch();
    // That no command comes can't be waited for as an event, so a short pause gives a wrongly
    // started one time to be recorded.
    QTest::qWait(50);
    EXPECT_TRUE(set.simctlCommands().isEmpty()) << "an unused run and an empty set start nothing";

    const QString udid = make(QStringLiteral("left booted"));
    // makeDevice alone records no use in this object; noting one is what gives the quit something
    // to shut down.
    simulators.noteUse(udid, XcodeInstall{set.developer, QStringLiteral("26.0")});
    simulators.shutdownAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return set.simctlCommands().last() == QStringList{"shutdown", "all"}; },
                                testsupport::hangLimitInMilliseconds));
}

TEST_F(LocalSimulatorsTest, theAppearanceIsSwitchedAndReadThroughSimctl)
{
    const QString udid = make(QStringLiteral("appearance"));
    ServiceSimulatorSession session(udid, phone, XcodeInstall{set.developer, QStringLiteral("26.0")}, SimulatorServiceClient::shared());
    testsupport::runTask(session.setDark(true));
    EXPECT_TRUE(session.isDark());
    EXPECT_EQ(set.simctlCommands().last(), (QStringList{"ui", udid, "appearance", "dark"}));
    testsupport::runTask(session.setDark(false));
    // Reads the value back through simctl, so the check doesn't rest only on what setDark
    // remembered.
    testsupport::runTask(session.readAppearance());
    EXPECT_FALSE(session.isDark());
    ServiceSimulatorSession missing(QStringLiteral("NO-SUCH-DEVICE"), phone, XcodeInstall{set.developer, QStringLiteral("26.0")},
                                    SimulatorServiceClient::shared());
    // The failure isn't thrown to the caller: the call simply ends and the session keeps its
    // former value.
    testsupport::runTask(missing.setDark(true));
    EXPECT_FALSE(missing.isDark()) << "a failed switch keeps the appearance";
}

TEST(ListedDevice, aListingKeepsDevicesWithTextNamesAndIdsAndOnlyBootedCounts)
{
    // An entry needs both a name and an id that are text, so the numeric id and the missing one
    // are dropped. A missing state, as for B, keeps the device and counts as not booted.
    const std::vector<ListedDevice> devices = ListedDevice::parseListing(R"({"devices": {
        "r1": [{"udid": "A", "name": "one", "state": "Booted"}, {"udid": "B", "name": "two"}, {"udid": 3, "name": "bad"}],
        "r2": [{"udid": "C", "name": "three", "state": "Shutdown"}, {"name": "no udid"}]}})");
    EXPECT_EQ(devices, (std::vector<ListedDevice>{{"A", "one", true}, {"B", "two", false}, {"C", "three", false}}));
    // Text that isn't JSON, and "devices" as an array instead of an object, both give an empty
    // list rather than an error.
    EXPECT_TRUE(ListedDevice::parseListing("warning: noise\n{").empty());
    EXPECT_TRUE(ListedDevice::parseListing(R"({"devices": []})").empty());
}

} // namespace
} // namespace vosk::local_simulators_tests
