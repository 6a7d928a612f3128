/*
 * Passes the message on to UserFacingError under the code "media_command_failed".
 */
#include "Core/DeviceData/Photos/MediaCommandError.h"

namespace vosk {

MediaCommandError::MediaCommandError(QString message)
    : duzudevi::UserFacingError(std::move(message), QStringLiteral("media_command_failed"))
{
}

} // namespace vosk
