#include "RIDuzudidodUravavi/Defaults/SimulatorDefaultsError.h"

namespace riduzudidoduravavi {

namespace {

const QString defaultsErrorCode = QStringLiteral("simulator_defaults_error");

} // namespace

SimulatorDefaultsError SimulatorDefaultsError::couldNotCreateDirectory(const QString& plist, const QString& underlying)
{
    return {QStringLiteral("Could not create intermediate directories for temporary plist ") + plist + QStringLiteral(": ")
                + underlying,
            defaultsErrorCode};
}

SimulatorDefaultsError SimulatorDefaultsError::couldNotWritePlist(const QString& path)
{
    return {QStringLiteral("Failed to write out defaults to temporary file ") + path, defaultsErrorCode};
}

SimulatorDefaultsError SimulatorDefaultsError::invalidState(radureriredad::TargetState state, const QString& action)
{
    using radureriredad::rawValue;
    using radureriredad::stateString;
    using radureriredad::TargetState;
    return {QStringLiteral("Cannot ") + action + QStringLiteral(" a plist when the Simulator state is ")
                + rawValue(stateString(state)) + QStringLiteral(", should be ")
                + rawValue(stateString(TargetState::shutdown)) + QStringLiteral(" or ")
                + rawValue(stateString(TargetState::booted)),
            defaultsErrorCode};
}

SimulatorDefaultsError SimulatorDefaultsError::commandFailed(const QString& command, qint32 exitCode,
                                                             const QString& standardError)
{
    return {QStringLiteral("defaults ") + command + QStringLiteral(" failed with exit code ") + QString::number(exitCode)
                + QStringLiteral(": ") + standardError,
            defaultsErrorCode};
}

SimulatorDefaultsError SimulatorDefaultsError::noDataDirectory()
{
    return {QStringLiteral("The Simulator has no data directory, so its plists cannot be located"), defaultsErrorCode};
}

SimulatorDefaultsError SimulatorDefaultsError::unreadablePlist(const QString& path)
{
    return {QStringLiteral("The plist at ") + path + QStringLiteral(" cannot be read, so it is kept as it is and not changed"),
            defaultsErrorCode};
}

SimulatorDefaultsError SimulatorDefaultsError::toolWithoutRuntimeRoot()
{
    return {QStringLiteral("Could not locate defaults as the Simulator runtime has no root"), defaultsErrorCode};
}

SimulatorDefaultsError SimulatorDefaultsError::toolNotFound(const QString& path, const QString& underlying)
{
    return {QStringLiteral("Could not locate defaults at expected location '") + path + QStringLiteral("', error ") + underlying,
            defaultsErrorCode};
}

} // namespace riduzudidoduravavi
