/*
 * Gives named factory functions for failures around a simulator set, so a caller passes only the
 * details that vary and gets a finished error by value. Where a reason is optional, nullopt means
 * there is no cause to quote.
 */
#pragma once

#include "Foundation/UserFacingError.h"

#include <optional>

namespace riduzudidoduravavi {

class SimulatorSetError : public duzudevi::UserFacingError {
public:
    static SimulatorSetError deviceTypeOrRuntimeUnavailable(const QString& configuration,
                                                            const std::optional<QString>& reason);
    static SimulatorSetError shutdownAfterCreateFailed(const std::optional<QString>& reason);
    static SimulatorSetError simulatorNotInflated(const QString& udid);
    static SimulatorSetError simulatorHasNoSet(const QString& udid);
    static SimulatorSetError deviceCreationFailed();
    static SimulatorSetError deviceCloneFailed();
    static SimulatorSetError removalTimedOut();

private:
    using UserFacingError::UserFacingError;
};

} // namespace riduzudidoduravavi
