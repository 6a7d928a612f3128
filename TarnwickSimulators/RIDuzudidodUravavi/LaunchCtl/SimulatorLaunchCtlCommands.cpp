#include "RIDuzudidodUravavi/LaunchCtl/SimulatorLaunchCtlCommands.h"

#include "RIDuzudidodUravavi/LaunchCtl/LaunchCtlListing.h"
#include "RIDuzudidodUravavi/LaunchCtl/SimulatorLaunchCtlError.h"
#include "RIDuzudidodUravavi/Logs/SimulatorLogError.h"
#include "RIDuzudidodUravavi/Processes/SimulatorRuntimeRoot.h"
#include "RIDuzudidodUravavi/Processes/SimulatorRuntimeToolCommands.h"
#include "RIDuzudidodUravavi/Processes/StrictUtf8.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

#include "RADurerirEdad/Binaries/BinaryDescriptor.h"

#include <QDir>

namespace riduzudidoduravavi {

SimulatorLaunchCtlCommands::SimulatorLaunchCtlCommands(std::shared_ptr<Simulator> simulator)
    : m_simulator(std::move(simulator))
{
}

QString SimulatorLaunchCtlCommands::launchCtlLaunchPath(const Simulator& simulator)
{
    const std::optional<QString> root = simulatorRuntimeRoot(simulator);
    if (!root)
        throw SimulatorLogError::runtimeRootUnavailable();
    return radureriredad::BinaryDescriptor::read(QDir(*root).filePath(QStringLiteral("bin")) + QStringLiteral("/launchctl")).path;
}

std::optional<QString> SimulatorLaunchCtlCommands::extractApplicationBundleIdentifier(const QString& serviceName)
{
    return LaunchCtlListing::applicationBundleIdentifier(serviceName);
}

QCoro::Task<QString> SimulatorLaunchCtlCommands::invoke(QStringList arguments, std::set<qint32> acceptedExitCodes)
{
    std::shared_ptr<Simulator> simulator = m_simulator;
    const QString launchctl = launchCtlLaunchPath(*simulator);
    const SimulatorRuntimeToolCommands tools(simulator);
    const radureriredad::EnvironmentMap noVariables;
    const InSimulatorToolOutput output = co_await tools.run(launchctl, arguments, noVariables);
    if (output.exitCode != 0) {
        const QString standardError = strictUtf8OrEmpty(output.standardError);
        if (!acceptedExitCodes.count(output.exitCode))
            throw SimulatorLaunchCtlError::commandFailed(arguments, output.exitCode, standardError);
        simulator->logger()->log(QStringLiteral("launchctl ") + arguments.join(u' ') + QStringLiteral(" exited with code ")
                                 + QString::number(output.exitCode) + QStringLiteral(": ") + standardError);
    }
    co_return strictUtf8OrEmpty(output.standardOutput);
}

QCoro::Task<QString> SimulatorLaunchCtlCommands::list()
{
    const QStringList arguments{QStringLiteral("list")};
    const std::set<qint32> accepted{0};
    co_return co_await invoke(arguments, accepted);
}

QCoro::Task<ServiceListing> SimulatorLaunchCtlCommands::listServices()
{
    const QString output = co_await list();
    co_return LaunchCtlListing::services(output);
}

QCoro::Task<ServiceProcessIdentifiers> SimulatorLaunchCtlCommands::serviceNamesAndProcessIdentifiers(QRegularExpression expression)
{
    const QString output = co_await list();
    co_return LaunchCtlListing::matching(output, expression);
}

QCoro::Task<ServiceNameAndProcessIdentifier>
SimulatorLaunchCtlCommands::firstServiceNameAndProcessIdentifier(QRegularExpression expression)
{
    const ServiceProcessIdentifiers matches = co_await serviceNamesAndProcessIdentifiers(expression);
    if (matches.empty())
        throw SimulatorLaunchCtlError::noMatchingProcesses(expression.pattern());
    if (matches.size() > 1)
        throw SimulatorLaunchCtlError::multipleMatchingProcesses(expression.pattern(), matches);
    co_return ServiceNameAndProcessIdentifier{matches.begin()->first, matches.begin()->second};
}

QCoro::Task<ServiceNameAndProcessIdentifier> SimulatorLaunchCtlCommands::serviceOfProcess(qint32 processIdentifier)
{
    const QRegularExpression expression(u'^' + QRegularExpression::escape(QString::number(processIdentifier)) + u'\t');
    if (!expression.isValid())
        throw SimulatorLaunchCtlError::searchPatternConstructionFailed(processIdentifier);
    co_return co_await firstServiceNameAndProcessIdentifier(expression);
}

QCoro::Task<QString> SimulatorLaunchCtlCommands::serviceName(qint32 processIdentifier)
{
    const ServiceNameAndProcessIdentifier found = co_await serviceOfProcess(processIdentifier);
    co_return found.serviceName;
}

QCoro::Task<QString> SimulatorLaunchCtlCommands::serviceName(radureriredad::RunningProcessInfo process)
{
    const ServiceNameAndProcessIdentifier found = co_await serviceOfProcess(process.processIdentifier);
    co_return found.serviceName;
}

QCoro::Task<bool> SimulatorLaunchCtlCommands::processIsRunningOnSimulator(radureriredad::RunningProcessInfo process)
{
    co_await serviceOfProcess(process.processIdentifier);
    co_return true;
}

QCoro::Task<QString> SimulatorLaunchCtlCommands::stopService(QString serviceName)
{
    const QStringList arguments{QStringLiteral("stop"), serviceName};
    // launchctl's "not running" answer to a stop.
    const std::set<qint32> accepted{0, 3};
    try {
        co_return co_await invoke(arguments, accepted);
    } catch (...) {
        throw SimulatorLaunchCtlError::stopFailed(serviceName, std::current_exception());
    }
}

QCoro::Task<QString> SimulatorLaunchCtlCommands::startService(QString serviceName)
{
    const QStringList arguments{QStringLiteral("start"), serviceName};
    const std::set<qint32> accepted{0};
    try {
        co_return co_await invoke(arguments, accepted);
    } catch (...) {
        throw SimulatorLaunchCtlError::startFailed(serviceName, std::current_exception());
    }
}

} // namespace riduzudidoduravavi
