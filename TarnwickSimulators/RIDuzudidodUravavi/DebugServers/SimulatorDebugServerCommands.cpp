/*
 * Launches an app so that it waits for a debugger, attaches a host debugserver process to its pid,
 * and returns an object that carries the lldb connect command and can stop the server. The order
 * matters, since the pid is known only after the app's launch. If the server cannot be started,
 * the code tries to terminate the waiting app before it passes the failure on.
 */
#include "RIDuzudidodUravavi/DebugServers/SimulatorDebugServerCommands.h"

#include "RIDuzudidodUravavi/Applications/SimulatorApplicationCommands.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

#include "RADurerirEdad/Subprocess/HostSubprocessLauncher.h"
#include "RADurerirEdad/Subprocess/SubprocessLaunch.h"
#include "RADurerirEdad/Xcode/XcodeConfiguration.h"

#include <QDir>

#include <csignal>

namespace riduzudidoduravavi {

namespace {

// A running debugserver and the lldb command that connects to it.
class SimulatorDebugServer final : public radureriredad::DebugServer {
public:
    SimulatorDebugServer(radureriredad::RunningSubprocess process, QStringList bootstrapCommands)
        : m_process(std::move(process))
        , m_bootstrapCommands(std::move(bootstrapCommands))
    {
    }

    QStringList lldbBootstrapCommands() const override { return m_bootstrapCommands; }

    // SIGTERM, SIGKILL after a second; the debugged app is left alone.
    QCoro::Task<> cancel() override
    {
        // The copy lives in the coroutine's frame, so the handle stays usable if this object is
        // destroyed while the termination is awaited.
        const radureriredad::RunningSubprocess process = m_process;
        co_await process.terminate(SIGTERM, 1.0);
    }

private:
    radureriredad::RunningSubprocess m_process;
    QStringList m_bootstrapCommands;
};

// Joins a fixed relative path to Xcode's contents directory. Whether the file exists is not
// checked here.
QString standardDebugServerPath()
{
    return QDir(radureriredad::XcodeConfiguration::contentsDirectory())
        .filePath(QStringLiteral("SharedFrameworks/LLDB.framework/Resources/debugserver"));
}

} // namespace

SimulatorDebugServerCommands::SimulatorDebugServerCommands(std::shared_ptr<Simulator> simulator)
    : SimulatorDebugServerCommands(simulator, standardDebugServerPath(), nullptr)
{
}

// A null launcher selects SimulatorApplicationCommands for the same simulator. That default is
// built from m_simulator because the parameter has already been moved from, so m_simulator must be
// declared before m_applicationLauncher in the class.
SimulatorDebugServerCommands::SimulatorDebugServerCommands(
    std::shared_ptr<Simulator> simulator, QString debugServerPath,
    std::shared_ptr<radureriredad::ApplicationLaunching> applicationLauncher)
    : m_simulator(std::move(simulator))
    , m_debugServerPath(std::move(debugServerPath))
    , m_applicationLauncher(applicationLauncher ? std::move(applicationLauncher)
                                                : std::make_shared<SimulatorApplicationCommands>(m_simulator))
{
}

QCoro::Task<std::shared_ptr<radureriredad::DebugServer>>
SimulatorDebugServerCommands::launch(radureriredad::BundleDescriptor hostApplication, quint16 port)
{
    std::shared_ptr<Simulator> simulator = m_simulator;
    radureriredad::ApplicationLaunchConfiguration configuration;
    configuration.bundleID = hostApplication.identifier;
    configuration.bundleName = hostApplication.name;
    configuration.waitForDebugger = true;
    configuration.launchMode = radureriredad::ApplicationLaunchMode::failIfRunning;
    std::shared_ptr<radureriredad::ApplicationLaunching> launcher = m_applicationLauncher;
    const std::shared_ptr<radureriredad::LaunchedApplication> application = co_await launcher->launch(configuration);
    // For port 6666 and pid 4242 the arguments are "localhost:6666", "--attach" and "4242"; the
    // lldb command returned at the end must name the same port.
    const radureriredad::Subprocess debugServer{
        m_debugServerPath,
        {QStringLiteral("localhost:") + QString::number(port), QStringLiteral("--attach"),
         QString::number(application->processIdentifier())},
        radureriredad::SubprocessEnvironment::dodDefault(),
        radureriredad::SubprocessLaunchMode::standard};
    std::optional<radureriredad::RunningSubprocess> running;
    std::exception_ptr failure;
    try {
        // Both output streams go to the simulator's log and standard input is closed, as lldb
        // reaches the server through the port.
        running = radureriredad::launch(debugServer, radureriredad::HostSubprocessLauncher(),
                                        radureriredad::SubprocessOutput::toLogger(simulator->logger()),
                                        radureriredad::SubprocessOutput::toLogger(simulator->logger()),
                                        radureriredad::SubprocessInput::closed(), nullptr);
    } catch (...) {
        // C++ forbids co_await inside a catch handler, so the failure is kept here and the app is
        // ended after the block.
        failure = std::current_exception();
    }
    if (failure) {
        // An app left waiting for a debugger that never comes would block every later launch.
        try {
            co_await application->terminate();
        } catch (const std::exception& error) {
            // A std::exception from the clean-up is only logged, so the caller still gets the
            // original launch error.
            simulator->logger()->log(QStringLiteral("Could not end the app waiting for debugserver: ")
                                     + duzudevi::UserFacingError::descriptionOf(error));
        }
        std::rethrow_exception(failure);
    }
    // The optional holds a value here, because a failed start has already been rethrown above.
    co_return std::make_shared<SimulatorDebugServer>(
        *running, QStringList{QStringLiteral("process connect connect://localhost:") + QString::number(port)});
}

} // namespace riduzudidoduravavi
