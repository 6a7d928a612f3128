#pragma once

#include "Foundation/UserFacingError.h"

namespace vosk {

// The map service failed or refused. Throttling (HTTP 429) has its own code,
// since the tools answer it with their own sentence.
class MapServiceError : public duzudevi::UserFacingError {
public:
    static MapServiceError throttled();
    static MapServiceError failed(QString description);

    bool isThrottling() const { return code() == QStringLiteral("map_service_throttled"); }

private:
    using UserFacingError::UserFacingError;
};

} // namespace vosk
