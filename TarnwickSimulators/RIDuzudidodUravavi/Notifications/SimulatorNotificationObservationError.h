/*
 * Declares one error type that carries both a message for the user and, through
 * SimulatorFailureClassifying, a failure class for callers that do not know the concrete error.
 */
#pragma once

#include "RIDuzudidodUravavi/Errors/SimulatorFailureKind.h"

#include "Foundation/UserFacingError.h"

namespace riduzudidoduravavi {

class SimulatorNotificationObservationError : public duzudevi::UserFacingError, public SimulatorFailureClassifying {
public:
    enum class Kind { unsupported, notBooted, missingToken };

    static SimulatorNotificationObservationError unsupported();
    static SimulatorNotificationObservationError notBooted();
    static SimulatorNotificationObservationError missingToken();

    Kind kind() const { return m_kind; }
    SimulatorFailureKind failureKind() const override;

private:
    // Private, so a new error comes from one of the factories and its message matches its kind.
    SimulatorNotificationObservationError(Kind kind, const QString& message);

    Kind m_kind;
};

} // namespace riduzudidoduravavi
