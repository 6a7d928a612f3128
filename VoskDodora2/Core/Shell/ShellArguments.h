#pragma once

#include "Json/Json.h"

#include <QtGlobal>
#include <optional>

// Readers of the shell tools' untyped arguments; `value` is null when the
// key is missing.
namespace vosk {

// True for the boolean true, or a string that is "true" in any letter case
// once spaces and tabs around it are trimmed; false for everything else.
bool boolArgument(const duzudevi::Json* value);

// A number's integer value, a fraction cut toward zero; or a string of
// decimal digits with an optional sign (spaces and tabs around it trimmed)
// within the signed 64-bit range. None for anything else.
std::optional<qint64> intArgument(const duzudevi::Json* value);

} // namespace vosk
