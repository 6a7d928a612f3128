#include "DeviceLayer/StandInFixture.h"

#include "RIDuzudidodUravavi/Lifecycle/BootStatusDescription.h"
#include "RIDuzudidodUravavi/Lifecycle/CoreSimulatorNotifier.h"
#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleCommands.h"
#include "RIDuzudidodUravavi/Lifecycle/SimulatorWorkspace.h"
#include "RIDuzudidodUravavi/Lifecycle/TargetStateWaits.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"

#include "StandIn/CoreSimulator/StandInCatalogObjects.h"

#include "RunTask.h"

#include "Foundation/CancellableSleep.h"

#include <QProcess>
#include <QTimer>

#include <csignal>

using namespace riduzudidoduravavi;
using radureriredad::TargetState;
using simtest::StandInDevices;

namespace {

QString displayTool(const QString& tool, const QStringList& arguments, const standin::StandInDisplayInfo& display)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The device's X server has its own authority cookie. Without this variable the tool would
    // present the user's cookie and could be refused.
    environment.insert(QStringLiteral("XAUTHORITY"), display.cookiePath);
    process.setProcessEnvironment(environment);
    process.start(tool, QStringList{QStringLiteral("-display"), display.displayName} + arguments);
    process.waitForFinished(testsupport::hangLimitInMilliseconds);
    // Only standard output is returned. A tool that can't start leaves it empty, so the contains
    // checks in the callers simply don't match.
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool processRuns(qint64 pid)
{
    // Signal 0 delivers nothing and only asks whether the process can be signalled. The guard is
    // needed because kill treats 0 and negative numbers as process groups, so a missing identifier
    // of 0 would look like a running process. A child that has ended but has not been reaped still
    // counts as running.
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

// Records the UDID of each updated target in order of arrival and keeps repeats, since one test
// counts them and another compares the whole list. Additions and removals are ignored.
class UpdateListener : public radureriredad::TargetSetDelegate {
public:
    void targetAdded(const std::shared_ptr<radureriredad::TargetInfo>&, radureriredad::TargetSet&) override { }
    void targetRemoved(const std::shared_ptr<radureriredad::TargetInfo>&, radureriredad::TargetSet&) override { }
    void targetUpdated(const std::shared_ptr<radureriredad::TargetInfo>& target, radureriredad::TargetSet&) override
    {
        updates.append(target->udid());
    }

    QStringList updates;
};

QCoro::Task<> pause(int milliseconds)
{
    // The token is created here and handed to nobody else, so nothing can cut the pause short.
    co_await duzudevi::sleepFor(std::chrono::milliseconds(milliseconds), duzudevi::CancellationToken());
}

} // namespace

TEST_F(StandInDevices, BootStartsTheDevicesDisplayAndShutdownEndsIt)
{
    const QString folder = setFolder();
    std::shared_ptr<SimulatorSet> set = openSet(folder);
    auto listener = std::make_shared<UpdateListener>();
    set->setDelegate(listener);
    const QString udid = addDevice(folder, QStringLiteral("Phone"));
    std::shared_ptr<Simulator> simulator = set->simulator(udid);
    std::shared_ptr<standin::StandInDevice> device = standInDevice(folder, udid);

    std::shared_ptr<SimulatorLifecycleCommands> lifecycle = simulator->lifecycleCommands();
    // The boot task ends only once the device is booted, which is why the state can be checked on
    // the next line without polling.
    testsupport::runTask(lifecycle->boot(SimulatorBootConfiguration::defaultConfiguration(), {}));
    EXPECT_EQ(simulator->state(), TargetState::booted);
    // The first field is true for the default configuration. A configuration tied to the process's
    // lifetime turns it to false, as the next test shows.
    EXPECT_EQ(device->lastBootOptions(), (coresim::SimDeviceBootOptions{true, {}}));
    EXPECT_EQ(m_log.count(QStringLiteral("Boot Status Changed: Finished | Elapsed 0.0")), 1);
    const std::optional<standin::StandInDisplayInfo> display = device->displayInfo();
    ASSERT_TRUE(display);
    // The X screen has the pixel size of the phone's device type, 200 by 400.
    EXPECT_TRUE(displayTool(QStringLiteral("xdpyinfo"), {}, *display).contains(QStringLiteral("200x400 pixels")));
    // The home program's window comes up on the device's display.
    QString windows;
    const QString homeWindow = QStringLiteral("\"Stand-in phone app\"");
    testsupport::waitUntil([&] {
        // The window may appear after the boot has finished, so the listing is polled. The last
        // one is kept outside the lambda to be printed if the check fails.
        windows = displayTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}, *display);
        return windows.contains(homeWindow);
    });
    EXPECT_TRUE(windows.contains(homeWindow)) << windows.toStdString();
    // Both identifiers are read while the display exists. After shutdown there is no display left
    // to ask.
    const qint64 xvfb = device->display()->xvfbProcessIdentifier();
    const qint64 home = device->display()->homeProgramProcessIdentifier();
    EXPECT_TRUE(processRuns(xvfb) && processRuns(home));

    // Booting a booted device does nothing, even asking for verification.
    testsupport::runTask(lifecycle->boot(SimulatorBootConfiguration::defaultConfiguration(), {}));
    // An unchanged process identifier shows that the second boot did not start another display
    // server.
    EXPECT_EQ(device->display()->xvfbProcessIdentifier(), xvfb);

    std::shared_ptr<SimulatorPowerCommands> power = simulator->powerCommands();
    testsupport::runTask(power->shutdown(duzudevi::CancellationToken()));
    EXPECT_EQ(simulator->state(), TargetState::shutdown);
    EXPECT_FALSE(device->displayInfo());
    // The processes may take a moment to end after shutdown returns. They are checked again one by
    // one so that a failure tells which of them stayed.
    testsupport::waitUntil([&] { return !processRuns(home) && !processRuns(xvfb); });
    EXPECT_FALSE(processRuns(home));
    EXPECT_FALSE(processRuns(xvfb));
    // One boot and one shutdown bring at least four updates, so the steps in between reach the
    // delegate as well as the two final states.
    EXPECT_GE(listener->updates.count(udid), 4);
    EXPECT_EQ(m_log.count(QStringLiteral("Shutting down Simulator ") + udid), 1);
}

TEST_F(StandInDevices, BootRefusesOtherStatesAndCarriesItsOptions)
{
    const QString folder = setFolder();
    std::shared_ptr<SimulatorSet> set = openSet(folder);
    // The last argument is the state stored for the device. 2 is Booting, as the refusal below
    // spells out.
    const QString udid = addDevice(folder, QStringLiteral("Phone"), simtest::phoneType, simtest::currentRuntime, 2);
    std::shared_ptr<Simulator> simulator = set->simulator(udid);
    EXPECT_EQ(simtest::failureOf(simulator->lifecycleCommands()->boot(SimulatorBootConfiguration::defaultConfiguration(), {})),
              "Simulator must be shut down to boot, but it is in the Booting state");
    const SimulatorBootConfiguration tied{SimulatorBootOptions::tieToProcessLifecycle(),
                                          {{QStringLiteral("KEY"), QStringLiteral("value")}}};
    // The tied option becomes false in the first field, and the environment is passed on
    // unchanged.
    EXPECT_EQ(SimulatorLifecycleCommands::bootOptions(tied),
              (coresim::SimDeviceBootOptions{false, {{QStringLiteral("KEY"), QStringLiteral("value")}}}));
    const standin::StandInBootStatus migrating(2, 1.5);
    // Status 2 adds the migration's phase and time to the text. With neither set they still
    // appear, as empty quotes and 0.0.
    EXPECT_EQ(bootStatusDescription(migrating), "WaitingOnDataMigration | Elapsed 1.5 | Migration Phase '' | Migration Elapsed 0.0");
    // A number without a name is shown as itself instead of being rejected.
    EXPECT_EQ(bootStatusName(7), "Unknown(7)");
}

TEST_F(StandInDevices, LeavesStateWaitsEndOnceByANotificationOrByCancellation)
{
    const QString folder = setFolder();
    std::shared_ptr<SimulatorSet> set = openSet(folder);
    const QString udid = addDevice(folder, QStringLiteral("Phone"));
    std::shared_ptr<Simulator> simulator = set->simulator(udid);
    std::shared_ptr<standin::StandInDevice> device = standInDevice(folder, udid);
    // The manager's handler count is what reveals a wait that ended without taking its
    // notification handler away.
    auto manager = std::dynamic_pointer_cast<standin::StandInNotificationManager>(device->notificationManager());

    duzudevi::CancellationToken early;
    // The token is cancelled before the wait starts, so the wait has to throw at once instead of
    // sitting there until a state change.
    early.cancel();
    EXPECT_THROW(testsupport::runTask(simulator->lifecycle()->resolveLeavesState(TargetState::shutdown, early)),
                 duzudevi::CancelledError);
    EXPECT_EQ(manager->registeredHandlerCount(), 0u);

    duzudevi::CancellationToken later;
    // The lambda holds a copy of the token, and cancelling the copy ends the wait, so copies share
    // one cancellation state.
    QTimer::singleShot(100, [later] { later.cancel(); });
    EXPECT_THROW(testsupport::runTask(simulator->lifecycle()->resolveLeavesState(TargetState::shutdown, later)),
                 duzudevi::CancelledError);
    EXPECT_EQ(manager->registeredHandlerCount(), 0u);

    // The same state keeps it open; two qualifying changes end it once.
    QTimer::singleShot(50, [device] { device->changeState(1); });
    // Both changes happen in one timer callback, with no turn of the event loop between them. A
    // wait that resumed its coroutine for each would resume it twice, which is undefined
    // behaviour.
    QTimer::singleShot(100, [device] {
        device->changeState(42);
        device->changeState(2);
    });
    testsupport::runTask(simulator->lifecycle()->resolveLeavesState(TargetState::shutdown, {}));
    EXPECT_EQ(manager->registeredHandlerCount(), 0u);
    // Already another state when the wait starts: it ends at once.
    testsupport::runTask(CoreSimulatorNotifier::resolveLeavesState(TargetState::shutdown, device, {}));

    try {
        // The device stays in state 2 and nothing moves it on to booted, so only the deadline can
        // end this wait. The text given with the deadline becomes the end of the error message.
        testsupport::runTask(targetResolveState(simulator, TargetState::booted,
                                                radureriredad::PollDeadline{0.3, QStringLiteral("the phone")}, {}));
        FAIL();
    } catch (const radureriredad::PollTimeoutError& error) {
        EXPECT_EQ(error.message(), "Timed out after 0.3 seconds waiting for the phone");
    }
    // There is no deadline here, so this returns only because the device has already left the
    // shutdown state.
    testsupport::runTask(targetResolveLeavesState(simulator, TargetState::shutdown, std::nullopt, {}));
}

TEST_F(StandInDevices, OpensURLsWithRetriesErasesAndFocusesOnlyTheDefaultSet)
{
    const QString folder = setFolder();
    std::shared_ptr<SimulatorSet> set = openSet(folder);
    const QString udid = addDevice(folder, QStringLiteral("Phone"), simtest::phoneType, simtest::currentRuntime, 3);
    std::shared_ptr<Simulator> simulator = set->simulator(udid);
    std::shared_ptr<standin::StandInDevice> device = standInDevice(folder, udid);
    const QUrl url(QStringLiteral("tarnwick-test://open/this"));

    // Two failures followed by a success: the third attempt gets through, and the journal holds
    // the URL once.
    device->failNextOpenURLs(2);
    testsupport::runTask(simulator->lifecycleCommands()->open(url));
    QFile journal(*simulator->dataDirectory() + QStringLiteral("/opened-urls.txt"));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    EXPECT_EQ(journal.readAll(), "tarnwick-test://open/this\n");
    // Three failures use up all the attempts, so opening gives up and appends the device's own
    // error text. Together with the case above this fixes the limit at three tries.
    device->failNextOpenURLs(3);
    EXPECT_EQ(simtest::failureOf(simulator->lifecycleCommands()->open(url)),
              QStringLiteral("Failed to open URL tarnwick-test://open/this on simulator %1: The device did not open the URL.")
                  .arg(simulator->description()));

    // The set lives in a folder chosen by the test and so counts as custom. The message names its
    // canonical path.
    EXPECT_EQ(simtest::failureOf(simulator->lifecycleCommands()->focus()),
              QStringLiteral("Focusing on the Simulator App for a simulator in a custom device set (%1) is not supported")
                  .arg(QFileInfo(folder).canonicalFilePath()));

    // The device file says booted, but nothing runs: shutting down ends it all the same.
    QFile marker(*simulator->dataDirectory() + QStringLiteral("/marker"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    testsupport::runTask(simulator->erase({}));
    EXPECT_EQ(simulator->state(), TargetState::shutdown);
    EXPECT_FALSE(QFileInfo::exists(marker.fileName()));
    EXPECT_EQ(m_log.count(QStringLiteral("Erased ") + simulator->description().trimmed()), 1);
}

TEST_F(StandInDevices, ABootStatusThatStaysIsReportedAndTheDeadlineEndsTheWait)
{
    const QString folder = setFolder();
    std::shared_ptr<SimulatorSet> set = openSet(folder);
    const QString udid = addDevice(folder, QStringLiteral("Phone"), simtest::phoneType, simtest::currentRuntime, 3);
    std::shared_ptr<Simulator> simulator = set->simulator(udid);
    // Holding the status at 4 keeps the device at WaitingOnSystemApp, so it does not become usable
    // and the wait has to run into its deadline.
    standInDevice(folder, udid)->holdBootStatus(4);
    try {
        testsupport::runTask(simulator->lifecycleCommands()->resolveUsable(
            radureriredad::PollDeadline{2.2, QStringLiteral("the phone to be usable")}, {}));
        FAIL();
    } catch (const radureriredad::PollTimeoutError& error) {
        EXPECT_EQ(error.message(), "Timed out after 2.2 seconds waiting for the phone to be usable");
    }
    // The status is logged when it changes, not on every poll, so a status that stays gives
    // exactly one such line.
    EXPECT_EQ(m_log.count(QStringLiteral("Boot Status Changed: WaitingOnSystemApp | Elapsed 0.0")), 1);
    // The match stops at the word before the duration, as that time varies from run to run.
    EXPECT_GE(m_log.count(QStringLiteral("Boot Status has not changed from 'WaitingOnSystemApp | Elapsed 0.0' for ")), 1);
}

TEST_F(StandInDevices, StateChangesOfUnavailableDevicesReachNoDelegate)
{
    const QString folder = setFolder();
    std::shared_ptr<SimulatorSet> set = openSet(folder);
    auto listener = std::make_shared<UpdateListener>();
    set->setDelegate(listener);
    const QString retired = addDevice(folder, QStringLiteral("Old"), simtest::phoneType, simtest::retiredRuntime);
    const QString current = addDevice(folder, QStringLiteral("New"));
    // The retired device changes first, so its update would normally arrive before the one waited
    // for below.
    standInDevice(folder, retired)->changeState(2);
    standInDevice(folder, current)->changeState(2);
    testsupport::waitUntil([&] { return listener->updates.contains(current); });
    // Short, since it checks that the retired device's change is never told.
    testsupport::runTask(pause(100));
    // Comparing the whole list rules out the retired device and also a repeated update for the
    // current one.
    EXPECT_EQ(listener->updates, QStringList{current});
}
