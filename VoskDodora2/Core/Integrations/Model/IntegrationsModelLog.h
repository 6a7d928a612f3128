#pragma once

#include "Logging/VidivLogger.h"

#include <QString>

// The integrations model's failure records: level error, through the shared logger.
namespace vosk::IntegrationsModelLog {

void failure(const QString& message, const duzudevi::LogFields& fields);

} // namespace vosk::IntegrationsModelLog
