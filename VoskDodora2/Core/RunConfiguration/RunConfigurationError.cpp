/*
 * Builds the two errors of a failed save, each pairing a message for the user with a fixed code;
 * saveFailed puts the reason straight after its colon.
 */
#include "Core/RunConfiguration/RunConfigurationError.h"

namespace vosk {

RunConfigurationError RunConfigurationError::unreadable()
{
    return RunConfigurationError(
        QStringLiteral("This project's repo types couldn't be read, so the change wasn't saved."),
        QStringLiteral("unreadable"));
}

RunConfigurationError RunConfigurationError::saveFailed(const QString& reason)
{
    return RunConfigurationError(QStringLiteral("The project's repo types couldn't be saved: ") + reason,
                                 QStringLiteral("save_failed"));
}

} // namespace vosk
