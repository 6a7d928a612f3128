#include "RIDuzudidodUravavi/Logs/SimulatorLogCommands.h"

#include "RIDuzudidodUravavi/Logs/SimulatorLogError.h"
#include "RIDuzudidodUravavi/Processes/SimulatorRuntimeRoot.h"
#include "RIDuzudidodUravavi/Processes/SimulatorSubprocessLauncher.h"

#include "RADurerirEdad/Binaries/BinaryDescriptor.h"
#include "RADurerirEdad/Subprocess/SubprocessError.h"
#include "RADurerirEdad/Subprocess/SubprocessLaunch.h"

#include <QDir>

#include <csignal>

namespace riduzudidoduravavi {

using radureriredad::ExitPolicy;
using radureriredad::TerminationStatus;

ProcessLogOperation::ProcessLogOperation(radureriredad::RunningSubprocess process, QString executable,
                                         std::shared_ptr<radureriredad::DataConsumer> consumer)
    : m_process(std::move(process))
    , m_executable(std::move(executable))
    , m_consumer(std::move(consumer))
{
}

QStringList ProcessLogOperation::osLogArgumentsInsertStreamIfNeeded(const QStringList& arguments)
{
    static const QStringList subcommands{QStringLiteral("collect"), QStringLiteral("config"), QStringLiteral("erase"),
                                         QStringLiteral("show"), QStringLiteral("stream"), QStringLiteral("stats")};
    if (!arguments.isEmpty() && subcommands.contains(arguments.first()))
        return arguments;
    return QStringList{QStringLiteral("stream")} + arguments;
}

QCoro::Task<> ProcessLogOperation::waitUntilCompleted(duzudevi::CancellationToken cancellation)
{
    const radureriredad::RunningSubprocess process = m_process;
    const double gracePeriod = cancellationGracePeriod;
    std::optional<TerminationStatus> status;
    std::exception_ptr waitFailure;
    try {
        status = co_await process.terminationStatus(cancellation);
    } catch (...) {
        waitFailure = std::current_exception();
    }
    if (waitFailure) {
        co_await process.terminate(SIGTERM, gracePeriod);
        std::rethrow_exception(waitFailure);
    }
    if (!ExitPolicy::mustExitZero().accepts(*status))
        throw radureriredad::SubprocessError::unacceptableTermination(*status, ExitPolicy::mustExitZero(), m_executable,
                                                                      process.processIdentifier(), std::nullopt);
}

SimulatorLogCommands::SimulatorLogCommands(std::shared_ptr<Simulator> simulator)
    : m_simulator(std::move(simulator))
{
}

QCoro::Task<std::shared_ptr<radureriredad::LogOperation>>
SimulatorLogCommands::tail(QStringList arguments, std::shared_ptr<radureriredad::DataConsumer> consumer)
{
    const std::optional<QString> root = simulatorRuntimeRoot(*m_simulator);
    if (!root)
        throw SimulatorLogError::runtimeRootUnavailable();
    const QString executable = radureriredad::BinaryDescriptor::read(QDir(*root).filePath(QStringLiteral("usr/bin/log"))).path;
    const radureriredad::Subprocess tool{executable, ProcessLogOperation::osLogArgumentsInsertStreamIfNeeded(arguments),
                                         radureriredad::SubprocessEnvironment::exact({}),
                                         radureriredad::SubprocessLaunchMode::standard};
    const SimulatorSubprocessLauncher launcher(m_simulator);
    radureriredad::RunningSubprocess running =
        radureriredad::launch(tool, launcher, radureriredad::SubprocessOutput::toConsumer(consumer),
                              radureriredad::SubprocessOutput::closed(), radureriredad::SubprocessInput::closed(), nullptr);
    co_return std::make_shared<ProcessLogOperation>(std::move(running), executable, std::move(consumer));
}

} // namespace riduzudidoduravavi
