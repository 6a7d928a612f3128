#pragma once

#include "Foundation/UserFacingError.h"

namespace tarnwicksimulators {

// An attach whose device is not in the device set.
class AttachError : public duzudevi::UserFacingError {
public:
    static AttachError noDevice(const QString& udid);

private:
    using UserFacingError::UserFacingError;
};

} // namespace tarnwicksimulators
