/*
 * Builds the errors for a simulator in the wrong state or a target that is gone, pairing a
 * readable sentence with a fixed code.
 */
#include "RIDuzudidodUravavi/Errors/SimulatorStateError.h"

namespace riduzudidoduravavi {

SimulatorStateError SimulatorStateError::notBooted(const QString& operation, const QString& state)
{
    // One arg() call fills both places, so a "%2" inside operation stays as it is. "install" and
    // "Shutdown" give "Simulator must be booted to install, but it is in the Shutdown state".
    return {QStringLiteral("Simulator must be booted to %1, but it is in the %2 state").arg(operation, state),
            QStringLiteral("not_booted")};
}

SimulatorStateError SimulatorStateError::notShutdown(const QString& operation, const QString& state)
{
    return {QStringLiteral("Simulator must be shut down to %1, but it is in the %2 state").arg(operation, state),
            QStringLiteral("not_shutdown")};
}

SimulatorStateError SimulatorStateError::unknownState(const QString& operation)
{
    return {QStringLiteral("Simulator is in an unknown state, cannot ") + operation, QStringLiteral("unknown_state")};
}

WeakTargetError WeakTargetError::deallocated(const QString& name)
{
    return {name + QStringLiteral(" deallocated"), QStringLiteral("deallocated")};
}

} // namespace riduzudidoduravavi
