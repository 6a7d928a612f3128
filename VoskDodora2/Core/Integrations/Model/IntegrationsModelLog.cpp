/*
 * Hands the message and its fields unchanged to the logger that Vidiv gives on each call.
 */
#include "Core/Integrations/Model/IntegrationsModelLog.h"

#include "Configuration/Vidiv.h"

namespace vosk::IntegrationsModelLog {

void failure(const QString& message, const duzudevi::LogFields& fields)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, message, fields);
}

} // namespace vosk::IntegrationsModelLog
