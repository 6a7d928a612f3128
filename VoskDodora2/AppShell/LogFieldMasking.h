#pragma once

#include "Logging/VidivLogger.h"

namespace vosk {

// Keeps secrets out of every log sink: the value of a field named for a
// token, key, password, secret, cookie or authorization, and any value that
// carries a "Bearer" credential, is replaced before it is written anywhere.
namespace LogFieldMasking {

inline const QString maskedValue = QStringLiteral("<redacted>");

bool isSecretFieldName(const QString& name);
duzudevi::LogFields masked(const duzudevi::LogFields& fields);

} // namespace LogFieldMasking
} // namespace vosk
