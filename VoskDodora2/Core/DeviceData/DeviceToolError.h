#pragma once

#include "Foundation/UserFacingError.h"

namespace vosk {

// A device tool's failure, told to the model as its message alone.
class DeviceToolError : public duzudevi::UserFacingError {
public:
    explicit DeviceToolError(QString message);

    bool operator==(const DeviceToolError& other) const { return message() == other.message(); }
};

} // namespace vosk
