#pragma once

#include "Foundation/UserFacingError.h"

namespace simulatorbridgeprotocol {

// A bridge value that cannot be written as JSON text.
class BridgeEncodingError : public duzudevi::UserFacingError {
public:
    explicit BridgeEncodingError(const QString& problem);
};

} // namespace simulatorbridgeprotocol
