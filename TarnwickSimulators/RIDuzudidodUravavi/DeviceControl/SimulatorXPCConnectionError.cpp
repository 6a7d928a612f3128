/*
 * Describes why no connection to a simulator service could be made, keeping the details a caller
 * needs to translate the failure. The factories fill only the fields that their kind uses and
 * leave the rest empty. The user's sentence is composed once, at construction, and all kinds share
 * one error code.
 */
#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCConnectionError.h"

namespace riduzudidoduravavi {

namespace {

// For notBooted, the service "motion" and the state "Shutdown" give "motion: the simulator is
// Shutdown, not booted". The lookupFailed sentence names only the service, so the framework's own
// reason has to be read from the underlying error.
QString describeConnectionError(SimulatorXPCConnectionError::Kind kind, const QString& service, const QString& state)
{
    switch (kind) {
    case SimulatorXPCConnectionError::Kind::notBooted:
        return service + QStringLiteral(": the simulator is ") + state + QStringLiteral(", not booted");
    case SimulatorXPCConnectionError::Kind::lookupFailed:
        return QStringLiteral("The simulator could not look up ") + service;
    case SimulatorXPCConnectionError::Kind::symbolsUnavailable:
        return QStringLiteral("Simulator XPC symbols are not available");
    case SimulatorXPCConnectionError::Kind::connectionFailed:
        return QStringLiteral("Simulator XPC connection failed");
    }
    return QString();
}

} // namespace

SimulatorXPCConnectionError::SimulatorXPCConnectionError(Kind kind, QString service, QString state,
                                                         std::optional<coresim::CoreSimulatorError> underlying)
    : UserFacingError(describeConnectionError(kind, service, state), QStringLiteral("simulator_xpc_connection_failed"))
    , m_kind(kind)
    , m_service(std::move(service))
    , m_state(std::move(state))
    , m_underlying(std::move(underlying))
{
}

SimulatorXPCConnectionError SimulatorXPCConnectionError::notBooted(QString service, QString state)
{
    return SimulatorXPCConnectionError(Kind::notBooted, std::move(service), std::move(state), std::nullopt);
}

SimulatorXPCConnectionError SimulatorXPCConnectionError::lookupFailed(QString service, std::optional<coresim::CoreSimulatorError> underlying)
{
    return SimulatorXPCConnectionError(Kind::lookupFailed, std::move(service), QString(), std::move(underlying));
}

SimulatorXPCConnectionError SimulatorXPCConnectionError::symbolsUnavailable()
{
    return SimulatorXPCConnectionError(Kind::symbolsUnavailable, QString(), QString(), std::nullopt);
}

SimulatorXPCConnectionError SimulatorXPCConnectionError::connectionFailed()
{
    return SimulatorXPCConnectionError(Kind::connectionFailed, QString(), QString(), std::nullopt);
}

bool SimulatorXPCConnectionError::isServiceUnsupported() const
{
    // The kind and the presence of an underlying error are tested before its code is read. A
    // failed lookup without an underlying error therefore gives false, and counts as unavailable
    // and not as unsupported.
    return m_kind == Kind::lookupFailed && m_underlying
        && m_underlying->errorCode() == coresim::CoreSimulatorError::serviceNotVendedCode;
}

bool SimulatorXPCConnectionError::operator==(const SimulatorXPCConnectionError& other) const
{
    // The underlying error takes part, so two failed lookups of one service differ when the
    // framework gave different reasons; two without any reason are equal.
    return m_kind == other.m_kind && m_service == other.m_service && m_state == other.m_state && m_underlying == other.m_underlying;
}

} // namespace riduzudidoduravavi
