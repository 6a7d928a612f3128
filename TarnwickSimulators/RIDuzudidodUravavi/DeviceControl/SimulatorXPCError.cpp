#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCError.h"

namespace riduzudidoduravavi {

SimulatorXPCError::SimulatorXPCError(Kind kind, QString description)
    : UserFacingError(std::move(description), QStringLiteral("simulator_xpc_failed"))
    , m_kind(kind)
{
}

SimulatorXPCError SimulatorXPCError::peerUnavailable(QString text)
{
    return SimulatorXPCError(Kind::peerUnavailable, std::move(text));
}

SimulatorXPCError SimulatorXPCError::timedOut()
{
    return SimulatorXPCError(Kind::timedOut, QStringLiteral("no reply before the deadline"));
}

SimulatorXPCError SimulatorXPCError::invalidated()
{
    return SimulatorXPCError(Kind::invalidated, QStringLiteral("the connection has been invalidated"));
}

} // namespace riduzudidoduravavi
