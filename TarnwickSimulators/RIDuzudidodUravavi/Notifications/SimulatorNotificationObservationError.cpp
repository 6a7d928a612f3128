/*
 * Builds the errors of a Darwin notification subscription: each factory pairs a kind with its
 * fixed message, and failureKind later maps that kind to a general failure class.
 */
#include "RIDuzudidodUravavi/Notifications/SimulatorNotificationObservationError.h"

namespace riduzudidoduravavi {

using ObservationError = SimulatorNotificationObservationError;

// The error code is the same for every kind, so callers tell them apart by kind().
ObservationError::SimulatorNotificationObservationError(Kind kind, const QString& message)
    : UserFacingError(message, QStringLiteral("simulator_notification_observation_error"))
    , m_kind(kind)
{
}

ObservationError ObservationError::unsupported()
{
    return {Kind::unsupported, QStringLiteral("CoreSimulator does not support Darwin notification observation")};
}

ObservationError ObservationError::notBooted()
{
    return {Kind::notBooted, QStringLiteral("The simulator must be booted to observe Darwin notifications")};
}

ObservationError ObservationError::missingToken()
{
    return {Kind::missingToken, QStringLiteral("CoreSimulator returned no notification registration token")};
}

SimulatorFailureKind ObservationError::failureKind() const
{
    switch (m_kind) {
    case Kind::unsupported:
        return SimulatorFailureKind::unsupported(QStringLiteral("Darwin notification observation"));
    case Kind::notBooted:
        return SimulatorFailureKind::notReady();
    case Kind::missingToken:
        // A missing token has no class of its own and falls out to the general failure. With no
        // default label, a compiler can warn when a new kind is left out.
        break;
    }
    return SimulatorFailureKind::failed();
}

} // namespace riduzudidoduravavi
