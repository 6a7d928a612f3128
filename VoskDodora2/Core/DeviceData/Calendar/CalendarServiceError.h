#pragma once

#include "Foundation/UserFacingError.h"

namespace vosk {

// A calendar or task list call that Evolution Data Server refused or could
// not carry out; the message is the service's own.
class CalendarServiceError : public duzudevi::UserFacingError {
public:
    explicit CalendarServiceError(const QString& message)
        : UserFacingError(message, QStringLiteral("calendar_service_failed"))
    {
    }
};

} // namespace vosk
