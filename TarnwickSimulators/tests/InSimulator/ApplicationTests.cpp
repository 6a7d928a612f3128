#include "InSimulator/InSimulatorFixture.h"

#include "RIDuzudidodUravavi/Applications/SimulatorApplicationCommands.h"
#include "RIDuzudidodUravavi/Applications/SimulatorLaunchedApplication.h"
#include "RIDuzudidodUravavi/Framebuffers/SimulatorFramebufferCommands.h"
#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleCommands.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"

#include "RADurerirEdad/Data/AccumulatingBuffer.h"
#include "RADurerirEdad/Subprocess/HostSubprocessLauncher.h"

#include "Support/StandInDisplayDrawing.h"

#include "Foundation/CancellableSleep.h"
#include "Support/PauseFor.h"

#include <QJsonObject>

#include <csignal>
#include <sys/ptrace.h>

using namespace riduzudidoduravavi;
using radureriredad::ApplicationLaunchConfiguration;
using radureriredad::ApplicationLaunchMode;
using radureriredad::ApplicationOutput;
using simtest::InSimulatorDevices;

namespace {

const QString demoID = QStringLiteral("com.example.demo");

ApplicationLaunchConfiguration launchOf(const QString& bundleID, QStringList arguments = {},
                                        ApplicationLaunchMode mode = ApplicationLaunchMode::failIfRunning)
{
    ApplicationLaunchConfiguration configuration;
    configuration.bundleID = bundleID;
    configuration.bundleName = QStringLiteral("Demo");
    configuration.arguments = std::move(arguments);
    configuration.launchMode = mode;
    return configuration;
}

char processState(qint32 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    stat.open(QIODevice::ReadOnly);
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && close + 2 < text.size() ? text[close + 2] : '?';
}

// Whether the moving bar's band shows in the frame: its own colours on the band's middle row.
bool showsTheMovingBar(const QImage& frame)
{
    const QRect band = phoneapp::barBand(frame.size());
    for (int x = band.left(); x <= band.right(); ++x) {
        if (frame.pixelColor(x, band.center().y()) == phoneapp::barBandColour)
            return true;
    }
    return false;
}

QImage barBandOf(const QImage& frame)
{
    return frame.copy(phoneapp::barBand(frame.size()));
}

} // namespace

TEST_F(InSimulatorDevices, InstallRefusesStatesBundlesSystemAppsAndArchitectures)
{
    std::shared_ptr<Simulator> shutdown = simulatorInState(1);
    EXPECT_EQ(simtest::failureOf(SimulatorApplicationCommands(shutdown).install(QStringLiteral("/nowhere"))),
              "Cannot install an application because the Simulator is not booted (state: Shutdown). Boot it, then retry.");

    std::shared_ptr<Simulator> simulator = simulatorInState(3);
    SimulatorApplicationCommands applications(simulator);
    EXPECT_EQ(simtest::failureOf(applications.install(m_bundles.path())),
              QStringLiteral("Could not determine Application information for path ") + m_bundles.path());

    const QString intelOnly = makeBundle(QStringLiteral("com.example.intel"), simtest::thinImage(simtest::x86_64CpuType));
    EXPECT_EQ(simtest::failureOf(applications.install(intelOnly)),
              QStringLiteral("Simulator does not support any of the architectures ([x86_64]) of the executable at ") + intelOnly
                  + QStringLiteral("/App. Simulator Archs ([arm64, armv7, armv7s])"));
    const QString universal = makeBundle(QStringLiteral("com.example.universal"),
                                         simtest::universalFile({simtest::thinImage(simtest::x86_64CpuType),
                                                                 simtest::thinImage(simtest::arm64CpuType)}));
    EXPECT_EQ(testsupport::runTask(applications.install(universal)).bundle.identifier, "com.example.universal");

    const QString system = makeBundle(QStringLiteral("com.apple.Preferences"), simtest::thinImage(simtest::arm64CpuType));
    device()->applications().record(QStringLiteral("com.apple.Preferences"),
                                    {{QStringLiteral("name"), QStringLiteral("Settings")},
                                     {QStringLiteral("path"), system},
                                     {QStringLiteral("type"), QStringLiteral("System")}});
    EXPECT_EQ(simtest::failureOf(applications.install(system)),
              QStringLiteral("Cannot install app as it is a system app Bundle Name: Demo | ID: com.apple.Preferences | Install Type system | Container nil"));
    EXPECT_EQ(simtest::failureOf(applications.uninstall(QStringLiteral("com.apple.Preferences"))),
              QStringLiteral("Can't uninstall 'Bundle Name: Demo | ID: com.apple.Preferences | Install Type system | Container nil' as it is a system Application"));
}

TEST_F(InSimulatorDevices, InstallRetriesOnceOnTheInfoPlistFailureAndLooksTheAppUp)
{
    std::shared_ptr<Simulator> simulator = simulatorInState(3);
    SimulatorApplicationCommands applications(simulator);
    const QString bundle = makeBundle(demoID, simtest::thinImage(simtest::arm64CpuType));
    const QString reinstall = QStringLiteral("Failed to load Info.plist from bundle at path ") + bundle;

    device()->failNextInstalls({reinstall});
    const radureriredad::InstalledApplication installed = testsupport::runTask(applications.install(bundle));
    EXPECT_EQ(m_log.count(QStringLiteral("Retrying install due to reinstall bug")), 1);
    EXPECT_EQ(installed.installType, radureriredad::ApplicationInstallType::user);
    ASSERT_TRUE(installed.dataContainer);
    EXPECT_TRUE(QFileInfo(*installed.dataContainer).isDir());
    EXPECT_TRUE(installed.bundle.path.startsWith(dataPath()));

    const QString installFailed = QStringLiteral("Failed to install Application Name: Demo | ID: com.example.demo with options "
                                                 "[\"CFBundleIdentifier\": \"com.example.demo\"]");
    device()->failNextInstalls({reinstall, reinstall});
    EXPECT_EQ(simtest::failureOf(applications.install(bundle)), installFailed);
    EXPECT_EQ(m_log.count(QStringLiteral("Retrying install due to reinstall bug")), 2);
    device()->failNextInstalls({QStringLiteral("Disk full")});
    EXPECT_EQ(simtest::failureOf(applications.install(bundle)), installFailed);
    EXPECT_EQ(m_log.count(QStringLiteral("Retrying install due to reinstall bug")), 2);

    const QList<radureriredad::InstalledApplication> all = testsupport::runTask(applications.installed());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].bundle.identifier, demoID);
    testsupport::runTask(applications.uninstall(demoID));
    EXPECT_TRUE(testsupport::runTask(applications.installed()).isEmpty());
    EXPECT_EQ(simtest::failureOf(applications.installed(demoID)), "The application com.example.demo is not installed.");
}

TEST_F(InSimulatorDevices, InstallRefusesAnEarlierCopyThatIsStoppedOrTraced)
{
    std::shared_ptr<Simulator> simulator = simulatorInState(3);
    SimulatorApplicationCommands applications(simulator);
    const QString bundle = makeBundle(demoID, simtest::thinImage(simtest::arm64CpuType));
    testsupport::runTask(applications.install(bundle));
    std::shared_ptr<radureriredad::LaunchedApplication> launched = testsupport::runTask(applications.launch(launchOf(demoID)));
    const qint32 pid = launched->processIdentifier();
    EXPECT_EQ(testsupport::runTask(applications.processID(demoID)), pid);
    EXPECT_EQ(testsupport::runTask(applications.running()), (std::map<QString, qint32>{{demoID, pid}}));

    // A copy that runs normally does not block install.
    testsupport::runTask(applications.install(bundle));

    ::kill(pid, SIGSTOP);
    while (processState(pid) != 'T')
        testsupport::runTask(simtest::pauseFor(10));
    EXPECT_EQ(simtest::failureOf(applications.install(bundle)),
              QStringLiteral("Cannot install 'com.example.demo' because its existing process (PID %1) is suspended. "
                             "Resume or terminate the app, then retry.").arg(pid));
    ::kill(pid, SIGCONT);

    ASSERT_EQ(::ptrace(PTRACE_SEIZE, pid, nullptr, nullptr), 0) << strerror(errno);
    EXPECT_EQ(simtest::failureOf(applications.install(bundle)),
              QStringLiteral("Cannot install 'com.example.demo' because a debugger is attached to its existing process "
                             "(PID %1). Detach the debugger or terminate the app, then retry.").arg(pid));
    ::kill(pid, SIGSTOP);
    while (processState(pid) != 't')
        testsupport::runTask(simtest::pauseFor(10));
    EXPECT_EQ(simtest::failureOf(applications.install(bundle)),
              QStringLiteral("Cannot install 'com.example.demo' because its existing process (PID %1) is suspended. "
                             "A debugger is attached; detach the debugger or terminate the app, then retry.").arg(pid));
    ::kill(pid, SIGKILL);
    EXPECT_EQ(simtest::failureOf(launched->waitForTermination()), "no error");

    // The ended app's service is listed without a process: launchctl's -1, which no launch mode counts as running.
    EXPECT_EQ(testsupport::runTask(applications.processID(demoID)), -1);
    // Two services matching one identifier: install goes on as if none ran.
    writeDataFile(QStringLiteral("launchd-fixture.tsv"), "41\t0\tUIKitApplication:com.example.demo[ffff]\n");
    EXPECT_EQ(simtest::failureOf(applications.processID(demoID)).left(24), "Multiple Matching proces");
    testsupport::runTask(applications.install(bundle));
    // A dot matches only a dot, and the identifier must end where the name or a "[" does.
    EXPECT_EQ(simtest::failureOf(applications.processID(QStringLiteral("com.example.dem"))),
              "No Matching processes for 'UIKitApplication:com\\.example\\.dem(\\[|$)'");
    EXPECT_EQ(simtest::failureOf(applications.processID(QStringLiteral("comXexample.demo"))).left(19), "No Matching process");
}

TEST_F(InSimulatorDevices, LaunchRoutesOutputsThroughFifosAndWatchesTheExit)
{
    std::shared_ptr<Simulator> simulator = simulatorInState(3);
    SimulatorApplicationCommands applications(simulator);
    EXPECT_EQ(simtest::failureOf(applications.launch(launchOf(demoID))),
              "App com.example.demo can't be launched as it isn't installed: The application com.example.demo is not installed.");
    testsupport::runTask(applications.install(makeBundle(demoID, simtest::thinImage(simtest::arm64CpuType))));

    auto standardOutput = std::make_shared<radureriredad::AccumulatingBuffer>();
    auto standardError = std::make_shared<radureriredad::AccumulatingBuffer>();
    ApplicationLaunchConfiguration configuration = launchOf(demoID, {QStringLiteral("--exit")});
    configuration.environment = {{QStringLiteral("MODE"), QStringLiteral("test")}};
    configuration.stdOut = ApplicationOutput::toConsumer(standardOutput);
    configuration.stdErr = ApplicationOutput::toConsumer(standardError);
    std::shared_ptr<radureriredad::LaunchedApplication> launched = testsupport::runTask(applications.launch(configuration));
    testsupport::runTask(launched->waitForTermination());
    EXPECT_EQ(standardOutput->data(), "app out --exit\n");
    EXPECT_EQ(standardError->data(), "app err\n");
    auto* handle = dynamic_cast<SimulatorLaunchedApplication*>(launched.get());
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->description(), QStringLiteral("Application Operation App Launch com.example.demo (Demo) | pid %1 | Exited true")
                                         .arg(launched->processIdentifier()));
    // Long after the exit, the wait still returns.
    testsupport::runTask(launched->waitForTermination());

    const QVariantMap options = device()->launchRequests().back();
    EXPECT_EQ(options.value(QStringLiteral("arguments")).toStringList(), QStringList{QStringLiteral("--exit")});
    EXPECT_EQ(options.value(QStringLiteral("environment")).toMap(), (QVariantMap{{QStringLiteral("MODE"), QStringLiteral("test")}}));
    EXPECT_FALSE(options.contains(QStringLiteral("wait_for_debugger")));
    EXPECT_TRUE(options.value(QStringLiteral("stdout")).toString().startsWith(QStringLiteral("../")));
    EXPECT_EQ(m_log.count(QStringLiteral("Launching Application com.example.demo with [--exit] {MODE => test}")), 1);
    EXPECT_EQ(SimulatorApplicationCommands::pathRelativeToDataFolder(QStringLiteral("/dev/null"), QStringLiteral("/a/b/data")),
              "../../../../dev/null");
    EXPECT_EQ(SimulatorApplicationCommands::pathRelativeToDataFolder(QStringLiteral("out.txt"), QStringLiteral("/a/b/data")),
              "out.txt");

    ApplicationLaunchConfiguration foreground = launchOf(demoID, {}, ApplicationLaunchMode::foregroundIfRunning);
    foreground.waitForDebugger = true;
    EXPECT_EQ(simtest::failureOf(applications.launch(foreground)),
              "'Foreground if running' and 'wait for debugger cannot be applied simultaneously");
}

TEST_F(InSimulatorDevices, LaunchModesMeetARunningCopyAndTerminateEndsIt)
{
    std::shared_ptr<Simulator> simulator = simulatorInState(3);
    SimulatorApplicationCommands applications(simulator);
    testsupport::runTask(applications.install(makeBundle(demoID, simtest::thinImage(simtest::arm64CpuType))));
    std::shared_ptr<radureriredad::LaunchedApplication> first = testsupport::runTask(applications.launch(launchOf(demoID)));
    EXPECT_EQ(simtest::failureOf(applications.launch(launchOf(demoID))),
              QStringLiteral("App 'com.example.demo' can't be launched as it is already running (PID=%1)").arg(first->processIdentifier()));

    std::shared_ptr<radureriredad::LaunchedApplication> second =
        testsupport::runTask(applications.launch(launchOf(demoID, {}, ApplicationLaunchMode::relaunchIfRunning)));
    EXPECT_NE(second->processIdentifier(), first->processIdentifier());
    // The killed first copy ended by itself as far as its handle knows.
    EXPECT_EQ(simtest::failureOf(first->waitForTermination()), "no error");

    testsupport::runTask(second->terminate());
    EXPECT_EQ(simtest::failureOf(second->waitForTermination()), "The request was cancelled.");
    testsupport::runTask(second->terminate());
    // Ended, the copy still takes signals as a zombie until it is reaped.
    const qint32 secondProcess = second->processIdentifier();
    EXPECT_TRUE(testsupport::waitUntil([&] { return ::kill(secondProcess, 0) != 0; }));
}

TEST_F(InSimulatorDevices, AnAppThatEndedBeforeItsWatchStartedStillEnds)
{
    std::shared_ptr<Simulator> simulator = simulatorInState(3);
    const radureriredad::Subprocess quick{QStringLiteral("/bin/true"), {}, radureriredad::SubprocessEnvironment::exact({}),
                                          radureriredad::SubprocessLaunchMode::standard};
    const radureriredad::LaunchedProcess ended = radureriredad::HostSubprocessLauncher().spawn(quick, -1, -1, -1, nullptr);
    testsupport::runTask(ended.exitStatLoc.waitIgnoringCancellation());
    SimulatorLaunchedApplication launched(simulator, launchOf(demoID), {radureriredad::FileBackedOutput::nullDevice()},
                                          ended.processIdentifier);
    testsupport::runTask(launched.waitForTermination());
    EXPECT_TRUE(launched.description().endsWith(QStringLiteral("| Exited true")));
    // Nothing to signal: terminate waits for the same completion.
    testsupport::runTask(launched.terminate());
}

TEST_F(InSimulatorDevices, TheLaunchedPhoneAppsFramesReachTheDevicesSurfaceUntilItIsTerminated)
{
    std::shared_ptr<Simulator> simulator = simulatorInState(1);
    testsupport::runTask(simulator->lifecycleCommands()->boot(SimulatorBootConfiguration::defaultConfiguration(), {}));
    const std::shared_ptr<Framebuffer> framebuffer =
        testsupport::runTask(SimulatorFramebufferCommands(simulator).connect(radureriredad::DisplaySelection::main(), {}));
    const std::unique_ptr<FramebufferAttachment> attachment = framebuffer->attach();
    const IOSurface surface = attachment->initialSurface();
    ASSERT_TRUE(surface);
    const std::optional<QImage> home = simtest::frameShowingThePhoneApp(surface);
    ASSERT_TRUE(home && phoneapp::showsPattern(*home));
    EXPECT_FALSE(showsTheMovingBar(*home)) << "the home program has no bar";

    SimulatorApplicationCommands applications(simulator);
    const QByteArray runBody = "exec '" + simtest::phoneAppProgram.toUtf8() + "' \"$@\"\n";
    testsupport::runTask(applications.install(makeBundle(demoID, simtest::thinImage(simtest::arm64CpuType), runBody)));
    std::shared_ptr<radureriredad::LaunchedApplication> launched =
        testsupport::runTask(applications.launch(launchOf(demoID, {QStringLiteral("--moving-bar")})));

    const std::optional<QImage> first = simtest::frameWhen(surface, showsTheMovingBar);
    ASSERT_TRUE(first && showsTheMovingBar(*first)) << "the launched app's window covers the display";
    EXPECT_TRUE(phoneapp::showsPattern(*first));
    const std::optional<QImage> later = simtest::frameWhen(surface, [&](const QImage& frame) {
        return showsTheMovingBar(frame) && barBandOf(frame) != barBandOf(*first);
    });
    ASSERT_TRUE(later);
    EXPECT_NE(barBandOf(*later), barBandOf(*first)) << "the bar moved between two frames";

    testsupport::runTask(launched->terminate());
    const std::optional<QImage> after = simtest::frameWhen(surface, [](const QImage& frame) { return !showsTheMovingBar(frame); });
    ASSERT_TRUE(after);
    EXPECT_FALSE(showsTheMovingBar(*after)) << "the home program shows again once the app has ended";
    EXPECT_TRUE(phoneapp::showsPattern(*after));

    attachment->cancel();
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}
