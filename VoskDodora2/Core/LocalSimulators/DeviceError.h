#pragma once

#include "Foundation/UserFacingError.h"

namespace vosk {

// A device of the app's set could not be made, copied or started; the
// sentence is shown as it is.
class DeviceError : public duzudevi::UserFacingError {
public:
    explicit DeviceError(const QString& message)
        : UserFacingError(message, QStringLiteral("simulator_device_failed"))
    {
    }
};

} // namespace vosk
