#pragma once

#include "Foundation/UserFacingError.h"

namespace riduzudidoduravavi {

// Why a creation request matched no device type and runtime.
class SimulatorConfigurationError : public duzudevi::UserFacingError {
public:
    static SimulatorConfigurationError noMatchingRuntime(const QString& available);
    static SimulatorConfigurationError noMatchingDeviceType(const QString& available);
    static SimulatorConfigurationError ambiguousDeviceType(const QString& matches);

private:
    using UserFacingError::UserFacingError;
};

} // namespace riduzudidoduravavi
