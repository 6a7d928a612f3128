#include "InSimulator/InSimulatorFixture.h"

#include "RIDuzudidodUravavi/Applications/SimulatorApplicationCommands.h"
#include "RIDuzudidodUravavi/DebugServers/SimulatorDapServerCommand.h"
#include "RIDuzudidodUravavi/DebugServers/SimulatorDebugServerCommands.h"

#include "RADurerirEdad/Data/AccumulatingBuffer.h"
#include "RADurerirEdad/Subprocess/InputSource.h"
#include "RADurerirEdad/Xcode/XcodeConfiguration.h"

#include "Foundation/CancellableSleep.h"

#include <csignal>

using namespace riduzudidoduravavi;
using simtest::InSimulatorDevices;

namespace {

const QString debuggedID = QStringLiteral("com.example.debugged");

// Looks again every 10 ms and has no limit of its own: a condition that never holds keeps the task
// waiting. The condition is taken by value and so lives in the coroutine across its suspensions,
// but whatever it captured by reference must outlive the wait.
QCoro::Task<> waitFor(std::function<bool()> condition)
{
    while (!condition())
        co_await duzudevi::sleepFor(std::chrono::milliseconds(10), duzudevi::CancellationToken());
}

// HOME moved to a folder of the test's own, and back.
class TemporaryHome {
public:
    // The old value is read in the initializer list, before the body overwrites it. The
    // environment belongs to the whole process, so code that asks for HOME sees the new folder
    // until the object goes away.
    TemporaryHome()
        : m_previous(qgetenv("HOME"))
    {
        qputenv("HOME", m_home.path().toUtf8());
    }
    // The body runs before the members are destroyed, so HOME points away from the folder by the
    // time QTemporaryDir removes it.
    ~TemporaryHome() { qputenv("HOME", m_previous); }
    QString path() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    QByteArray m_previous;
};

} // namespace

TEST_F(InSimulatorDevices, DebugServerAttachesToTheWaitingAppOnTheGivenPort)
{
    std::shared_ptr<Simulator> simulator = simulatorInState();
    const QString bundle = makeBundle(debuggedID, simtest::thinImage(simtest::arm64CpuType));
    testsupport::runTask(SimulatorApplicationCommands(simulator).install(bundle));
    EXPECT_EQ(SimulatorDebugServerCommands(simulator).debugServerPath(),
              radureriredad::XcodeConfiguration::contentsDirectory() + QStringLiteral("/SharedFrameworks/LLDB.framework/Resources/debugserver"));

    // The stand-in debugserver notes its arguments and lets the app run on, as a debugger's continue does.
    const QString debugServer = m_bundles.path() + QStringLiteral("/debugserver");
    // With the arguments "localhost:12345 --attach PID", $3 is the pid to continue. The shell runs
    // its TERM trap only between foreground commands, so the short naps let cancel() take effect
    // within about 0.05 seconds.
    simtest::writeScript(debugServer, "echo \"$@\" > \"$0.arguments\"\nkill -CONT \"$3\"\ntrap 'exit 0' TERM\n"
                                      "while :; do sleep 0.05; done\n");
    SimulatorDebugServerCommands commands(simulator, debugServer, nullptr);
    radureriredad::BundleDescriptor descriptor = radureriredad::BundleDescriptor::read(bundle, false);
    std::shared_ptr<radureriredad::DebugServer> server = testsupport::runTask(commands.launch(descriptor, 12345));
    EXPECT_EQ(server->lldbBootstrapCommands(), QStringList{QStringLiteral("process connect connect://localhost:12345")});
    // The pid is asked of the application commands, not of the server, so the comparison below
    // shows that the server was pointed at the very process that was launched.
    const qint32 pid = testsupport::runTask(SimulatorApplicationCommands(simulator).processID(debuggedID));
    testsupport::runTask(waitFor([&] { return QFileInfo::exists(debugServer + QStringLiteral(".arguments")); }));
    QFile arguments(debugServer + QStringLiteral(".arguments"));
    arguments.open(QIODevice::ReadOnly);
    EXPECT_EQ(arguments.readAll(), QStringLiteral("localhost:12345 --attach %1\n").arg(pid).toUtf8());

    // The app has to be launched waiting, or it could run ahead before the server attaches.
    // Without arguments, environment or output files in the call, the request carries empty
    // collections and /dev/null.
    const QVariantMap options = device()->launchRequests().back();
    EXPECT_EQ(options.value(QStringLiteral("wait_for_debugger")).toInt(), 1);
    EXPECT_TRUE(options.value(QStringLiteral("arguments")).toStringList().isEmpty());
    EXPECT_TRUE(options.value(QStringLiteral("environment")).toMap().isEmpty());
    EXPECT_TRUE(options.value(QStringLiteral("stdout")).toString().endsWith(QStringLiteral("/dev/null")));
    EXPECT_TRUE(options.value(QStringLiteral("stderr")).toString().endsWith(QStringLiteral("/dev/null")));

    // The second cancel meets a server that has already ended and must complete just as the first
    // did.
    testsupport::runTask(server->cancel());
    testsupport::runTask(server->cancel());
    // The debugged app is left alone.
    EXPECT_EQ(::kill(pid, 0), 0);
    // The app's script sleeps for 30 seconds, so it is ended here by hand.
    testsupport::runTask(SimulatorApplicationCommands(simulator).kill(debuggedID));
}

TEST_F(InSimulatorDevices, ADebugServerThatDoesNotStartEndsTheAppItLaunched)
{
    std::shared_ptr<Simulator> simulator = simulatorInState();
    const QString bundle = makeBundle(debuggedID, simtest::thinImage(simtest::arm64CpuType));
    testsupport::runTask(SimulatorApplicationCommands(simulator).install(bundle));
    // Nothing exists at this path, so launch() gets as far as starting the app and then fails on
    // the server.
    SimulatorDebugServerCommands commands(simulator, m_bundles.path() + QStringLiteral("/no-debugserver"), nullptr);
    radureriredad::BundleDescriptor descriptor = radureriredad::BundleDescriptor::read(bundle, false);
    EXPECT_TRUE(simtest::failureOf(commands.launch(descriptor, 2000)).contains(QStringLiteral("no-debugserver")));
    // Nothing is left waiting, so a second try is not refused as already running.
    EXPECT_EQ(testsupport::runTask(SimulatorApplicationCommands(simulator).processID(debuggedID)), -1);
    EXPECT_TRUE(simtest::failureOf(commands.launch(descriptor, 2000)).contains(QStringLiteral("no-debugserver")));
}

TEST_F(InSimulatorDevices, DapServerRunsForTheBodyWithItsOwnLogFile)
{
    // Must be in place before withServer runs, since the log folder checked below lies under HOME.
    const TemporaryHome home;
    std::shared_ptr<Simulator> simulator = simulatorInState();
    // "read line" holds the script until the body writes, which proves that the input is
    // connected. The exec keeps the shell's pid, so the pid the body notes is also that of the
    // sleep.
    simtest::writeScript(dataPath() + QStringLiteral("/dap/server"),
                         "read line\necho \"got $line\"\nenv\nexec sleep 30\n");
    const SimulatorDapServerCommand dap(simulator);
    auto input = std::make_shared<radureriredad::InputSource>();
    auto output = std::make_shared<radureriredad::AccumulatingBuffer>();
    std::optional<qint32> serverPid;
    // The lambda is a coroutine that reaches its captures through the closure, so the closure must
    // stay alive until the task is done. What it returns becomes the result of withServer.
    std::function<QCoro::Task<QString>(radureriredad::RunningSubprocess)> body =
        [&](radureriredad::RunningSubprocess server) -> QCoro::Task<QString> {
        serverPid = server.processIdentifier();
        input->write("hello\n");
        std::function<bool()> printedEnvironment = [&] { return output->data().contains("LLDBVSCODE_LOG"); };
        // The server is ended once the body returns, so the body has to wait for the output it
        // wants to hand back.
        co_await waitFor(printedEnvironment);
        co_return QString::fromUtf8(output->data());
    };
    const QString printed = testsupport::runTask(dap.withServer<QString>(QStringLiteral("dap/server"), input, output, body));
    const QString folder = home.path() + QStringLiteral("/Library/Logs/CoreSimulator/") + simulator->udid() + QStringLiteral("/dap");
    const QStringList logs = QDir(folder).entryList({QStringLiteral("*.log")});
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(logs[0].size(), 36 + 4);
    // Upper-casing the whole name and putting the extension back changes nothing only if the stem
    // holds no lower-case letters.
    EXPECT_EQ(logs[0], logs[0].toUpper().replace(QStringLiteral(".LOG"), QStringLiteral(".log")));
    EXPECT_TRUE(printed.startsWith(QStringLiteral("got hello\n")));
    EXPECT_TRUE(printed.contains(QStringLiteral("LLDBVSCODE_LOG=") + folder + u'/' + logs[0] + u'\n'));
    // This process has HOME set, so its absence shows that the server does not simply inherit the
    // caller's environment.
    EXPECT_FALSE(printed.contains(QStringLiteral("HOME=")));
    ASSERT_TRUE(serverPid);
    // A child that had exited but was not yet reaped would still answer signal 0, so a failure
    // here means that it was waited for as well.
    EXPECT_NE(::kill(*serverPid, 0), 0);

    // A body that throws: the same error, after the server has been ended.
    std::function<QCoro::Task<QString>(radureriredad::RunningSubprocess)> failing =
        [&](radureriredad::RunningSubprocess server) -> QCoro::Task<QString> {
        // Overwrites the first server's pid, so the check after the failure concerns the second
        // one.
        serverPid = server.processIdentifier();
        throw duzudevi::UserFacingError(QStringLiteral("body failed"), QStringLiteral("test"));
        // Never reached, but a co_return in the body makes the lambda a coroutine, so the error
        // travels in the task instead of escaping from the call.
        co_return QString();
    };
    EXPECT_EQ(simtest::failureOf(dap.withServer<QString>(QStringLiteral("dap/server"),
                                                         std::make_shared<radureriredad::InputSource>(),
                                                         std::make_shared<radureriredad::AccumulatingBuffer>(), failing)),
              "body failed");
    EXPECT_NE(::kill(*serverPid, 0), 0);
    // The script never opens its log, so the two files, one for each run, come from withServer
    // itself, even when the body fails.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.log")}).size(), 2);
    EXPECT_EQ(m_log.count(QStringLiteral("Dap Command: Launching dap server logging at path ") + folder), 2);
}
