/*
 * Passes each message to UserFacingError with the same fixed string, device_tool_error.
 */
#include "Core/DeviceData/DeviceToolError.h"

namespace vosk {

DeviceToolError::DeviceToolError(QString message)
    : UserFacingError(std::move(message), QStringLiteral("device_tool_error"))
{
}

} // namespace vosk
