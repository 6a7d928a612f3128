/*
 * Runs tools in a simulator as coroutines and collects their output. runRuntimeTool turns a path
 * below the runtime root into a host path and hands over to run, which starts the process through
 * a SimulatorSubprocessLauncher and waits for its end. A non-zero exit is returned as a result; a
 * signal becomes an exception.
 */
#include "RIDuzudidodUravavi/Processes/SimulatorRuntimeToolCommands.h"

#include "RIDuzudidodUravavi/Logs/SimulatorLogError.h"
#include "RIDuzudidodUravavi/Processes/InSimulatorToolError.h"
#include "RIDuzudidodUravavi/Processes/SimulatorRuntimeRoot.h"
#include "RIDuzudidodUravavi/Processes/SimulatorSubprocessLauncher.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

#include "RADurerirEdad/Binaries/BinaryDescriptor.h"
#include "RADurerirEdad/Subprocess/SubprocessRunner.h"

#include <QDir>

namespace riduzudidoduravavi {

using radureriredad::TerminationStatus;

namespace {

// A value that holds no byte array reads as empty output instead of throwing bad_variant_access.
QByteArray bytesOf(const radureriredad::OutputValue& value)
{
    return std::holds_alternative<QByteArray>(value) ? std::get<QByteArray>(value) : QByteArray();
}

} // namespace

SimulatorRuntimeToolCommands::SimulatorRuntimeToolCommands(std::shared_ptr<Simulator> simulator)
    : m_simulator(std::move(simulator))
{
}

QCoro::Task<InSimulatorToolOutput> SimulatorRuntimeToolCommands::run(QString hostExecutable, QStringList arguments,
                                                                     radureriredad::EnvironmentMap environment,
                                                                     duzudevi::CancellationToken cancellation) const
{
    // Lives in the coroutine frame, so the pointer given to the runner stays valid until the await
    // ends. It also holds its own share of the simulator.
    const SimulatorSubprocessLauncher launcher(m_simulator);
    radureriredad::Subprocess tool{hostExecutable, arguments,
                                   radureriredad::SubprocessEnvironment::exact(std::move(environment)),
                                   radureriredad::SubprocessLaunchMode::standard};
    const radureriredad::CompletedSubprocess completed = co_await radureriredad::run(
        std::move(tool), &launcher, radureriredad::SubprocessOutput::data(), radureriredad::SubprocessOutput::data(),
        radureriredad::SubprocessInput::closed(), radureriredad::ExitPolicy::any(), std::nullopt, nullptr,
        std::move(cancellation));
    // The status value is the signal number, not an exit code, when the process was signalled, so
    // the check below throws before such an output can be returned.
    InSimulatorToolOutput output{bytesOf(completed.standardOutput), bytesOf(completed.standardError),
                                 completed.terminationStatus.value};
    if (completed.terminationStatus.kind == TerminationStatus::Kind::signalled)
        throw InSimulatorToolError::signalled(hostExecutable, completed.terminationStatus.value,
                                              QString::fromUtf8(output.standardError));
    co_return output;
}

QCoro::Task<InSimulatorToolOutput> SimulatorRuntimeToolCommands::runRuntimeTool(
    QString relativePath, QStringList arguments, radureriredad::EnvironmentMap environment,
    duzudevi::CancellationToken cancellation) const
{
    const std::optional<QString> root = simulatorRuntimeRoot(*m_simulator);
    if (!root)
        throw SimulatorLogError::runtimeRootUnavailable();
    // The path that runs is the one the descriptor reports, not the joined string itself.
    const radureriredad::BinaryDescriptor tool = radureriredad::BinaryDescriptor::read(QDir(*root).filePath(relativePath));
    co_return co_await run(tool.path, std::move(arguments), std::move(environment), std::move(cancellation));
}

} // namespace riduzudidoduravavi
