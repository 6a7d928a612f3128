#pragma once

#include "Json/Json.h"

#include <QString>
#include <optional>

// Readers of a shell tool's untyped JSON arguments.
namespace vosk::ShellSessions {

// The argument of that name, or null when it is missing.
const duzudevi::Json& argument(const duzudevi::Json& parameters, const char* key);
// True for the boolean true or a string that reads "true" once trimmed of
// spaces and tabs, in any letter case.
bool boolArgument(const duzudevi::Json& value);
// A number (cut toward zero) or a decimal string with an optional sign.
std::optional<qint64> intArgument(const duzudevi::Json& value);
// A string trimmed of white space at both ends; none when empty.
std::optional<QString> trimmedStringArgument(const duzudevi::Json& value);
// Seconds 1...600 (120 when missing or null), or the failure text.
std::optional<int> timeoutArgument(const duzudevi::Json& value);

inline const QString timeoutFailure = QStringLiteral("timeout must be a whole number of seconds.");

} // namespace vosk::ShellSessions
