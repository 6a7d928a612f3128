#pragma once

#include "Json/Json.h"

#include <QtGlobal>

#include <optional>

namespace vosk::IntegrationTools {

// A tool argument read as an integer: an integer as it is, a floating-point
// number cut toward zero, or a decimal string with an optional sign (spaces
// and tabs around it allowed). Anything else, a missing argument, and a
// number outside the 64-bit range are none.
std::optional<qint64> integerArgument(const duzudevi::Json* value);
// The same for the argument of that name.
std::optional<qint64> integerArgument(const duzudevi::Json& parameters, const char* key);

} // namespace vosk::IntegrationTools
