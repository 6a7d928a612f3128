#pragma once

#include "Logging/SecretValues.h"
#include "Logging/VidivLogger.h"

namespace vosk {

// Keeps secrets out of every log sink: the value of a field named for a
// token, key, password, secret, cookie or authorization, and any value that
// carries a "Bearer" credential, is replaced before it is written anywhere;
// a secret the app holds (duzudevi::SecretValues) is replaced wherever it
// appears, in a message's text and in every other field.
namespace LogFieldMasking {

inline const QString maskedValue = duzudevi::SecretValues::mask;

bool isSecretFieldName(const QString& name);
duzudevi::LogFields masked(const duzudevi::LogFields& fields);
// The text with every secret the app holds masked.
QString maskedText(const QString& text);

} // namespace LogFieldMasking
} // namespace vosk
