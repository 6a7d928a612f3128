#pragma once

#include "Foundation/UserFacingError.h"

namespace riduzudidoduravavi {

// The simulator's runtime, or its root folder, is not known.
class SimulatorLogError : public duzudevi::UserFacingError {
public:
    static SimulatorLogError runtimeRootUnavailable()
    {
        return SimulatorLogError(QStringLiteral("Could not obtain runtime root for simulator"),
                                 QStringLiteral("runtime_root_unavailable"));
    }

private:
    using UserFacingError::UserFacingError;
};

} // namespace riduzudidoduravavi
