/*
 * Puts the reason behind a fixed opening, with one identifier for all causes.
 */
#include "Core/Integrations/Calls/KeptOutputError.h"

namespace vosk {

KeptOutputError::KeptOutputError(const QString& reason)
    : UserFacingError(QStringLiteral("The output could not be kept: ") + reason, QStringLiteral("keep_output_failed"))
{
}

} // namespace vosk
