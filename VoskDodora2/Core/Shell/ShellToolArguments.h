#pragma once

#include "Json/Json.h"

#include <QString>
#include <optional>

// What the shell tools read from their arguments beyond booleans and integers.
namespace vosk::ShellSessions {

// The argument of that name; null when it is missing.
const duzudevi::Json* argument(const duzudevi::Json& parameters, const char* key);
// A string trimmed of white space at both ends; none when empty.
std::optional<QString> trimmedStringArgument(const duzudevi::Json* value);
// The same for the argument of that name.
std::optional<QString> trimmedStringArgument(const duzudevi::Json& parameters, const char* key);
// Seconds 1...600 (120 when missing or null); none when not a whole number.
std::optional<int> timeoutArgument(const duzudevi::Json* value);

inline const QString timeoutFailure = QStringLiteral("timeout must be a whole number of seconds.");

} // namespace vosk::ShellSessions
