#pragma once

#include "Foundation/UserFacingError.h"

namespace simulatorbridgeprotocol {

// A configuration value that the property-list writer cannot serialise.
class PropertyListWriteError : public duzudevi::UserFacingError {
public:
    explicit PropertyListWriteError(const QString& problem);
};

} // namespace simulatorbridgeprotocol
