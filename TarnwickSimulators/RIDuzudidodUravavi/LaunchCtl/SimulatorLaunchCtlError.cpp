#include "RIDuzudidodUravavi/LaunchCtl/SimulatorLaunchCtlError.h"

#include "RADurerirEdad/Text/CollectionInformation.h"

namespace riduzudidoduravavi {

using radureriredad::CollectionInformation::oneLineDescription;

SimulatorLaunchCtlError::SimulatorLaunchCtlError(Kind kind, const QString& message, std::exception_ptr underlying)
    : UserFacingError(message, QStringLiteral("simulator_launchctl_error"))
    , m_kind(kind)
    , m_underlying(std::move(underlying))
{
}

SimulatorLaunchCtlError SimulatorLaunchCtlError::searchPatternConstructionFailed(qint32 processIdentifier)
{
    return {Kind::searchPatternConstructionFailed,
            QStringLiteral("Couldn't build search pattern for '") + QString::number(processIdentifier) + u'\''};
}

SimulatorLaunchCtlError SimulatorLaunchCtlError::noMatchingProcesses(const QString& pattern)
{
    return {Kind::noMatchingProcesses, QStringLiteral("No Matching processes for '") + pattern + u'\''};
}

SimulatorLaunchCtlError SimulatorLaunchCtlError::multipleMatchingProcesses(const QString& pattern,
                                                                           const ServiceProcessIdentifiers& matches)
{
    std::vector<std::pair<QString, QString>> entries;
    for (const auto& [name, processIdentifier] : matches)
        entries.emplace_back(name, QString::number(processIdentifier));
    return {Kind::multipleMatchingProcesses,
            QStringLiteral("Multiple Matching processes for '") + pattern + QStringLiteral("' ") + oneLineDescription(entries)};
}

SimulatorLaunchCtlError SimulatorLaunchCtlError::insufficientOutput(const QString& output)
{
    return {Kind::insufficientOutput, QStringLiteral("Insufficient number of lines from output '") + output + u'\''};
}

SimulatorLaunchCtlError SimulatorLaunchCtlError::stopFailed(const QString& serviceName, std::exception_ptr underlying)
{
    return {Kind::stopFailed, QStringLiteral("Failed to stop service '") + serviceName + u'\'', std::move(underlying)};
}

SimulatorLaunchCtlError SimulatorLaunchCtlError::startFailed(const QString& serviceName, std::exception_ptr underlying)
{
    return {Kind::startFailed, QStringLiteral("Failed to start service '") + serviceName + u'\'', std::move(underlying)};
}

SimulatorLaunchCtlError SimulatorLaunchCtlError::malformedListLine(const QStringList& words)
{
    return {Kind::malformedListLine, QStringLiteral("Output does not have exactly three words: ") + oneLineDescription(words)};
}

SimulatorLaunchCtlError SimulatorLaunchCtlError::invalidProcessIdentifier(const QString& word, const QStringList& words)
{
    return {Kind::invalidProcessIdentifier, QStringLiteral("Expected a process identifier as first word, but got ") + word
                                                + QStringLiteral(" from ") + oneLineDescription(words)};
}

SimulatorLaunchCtlError SimulatorLaunchCtlError::commandFailed(const QStringList& arguments, qint32 exitCode,
                                                               const QString& standardError)
{
    return {Kind::commandFailed, QStringLiteral("launchctl ") + arguments.join(u' ') + QStringLiteral(" failed with exit code ")
                                     + QString::number(exitCode) + QStringLiteral(": ") + standardError};
}

} // namespace riduzudidoduravavi
