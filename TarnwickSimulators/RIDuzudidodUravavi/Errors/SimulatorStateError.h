#pragma once

#include "Foundation/UserFacingError.h"

namespace riduzudidoduravavi {

// A command needs a state the simulator is not in.
class SimulatorStateError : public duzudevi::UserFacingError {
public:
    static SimulatorStateError notBooted(const QString& operation, const QString& state);
    static SimulatorStateError notShutdown(const QString& operation, const QString& state);
    static SimulatorStateError unknownState(const QString& operation);

private:
    using UserFacingError::UserFacingError;
};

// A command object that holds its target weakly found it gone.
class WeakTargetError : public duzudevi::UserFacingError {
public:
    static WeakTargetError deallocated(const QString& name);
    // "Simulator deallocated".
    static WeakTargetError simulator() { return deallocated(QStringLiteral("Simulator")); }

private:
    using UserFacingError::UserFacingError;
};

} // namespace riduzudidoduravavi
