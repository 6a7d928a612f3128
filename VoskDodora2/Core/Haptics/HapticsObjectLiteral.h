#pragma once

#include "Json/Json.h"

#include <QString>

#include <optional>

namespace vosk::GameHapticLibrary {

// Reads a JavaScript object literal of the manifest's kind ("{ coin: { ... } }")
// as JSON: bare keys are quoted, single- and double-quoted strings are read
// with their escapes, line comments and trailing commas are dropped. None when
// the text is not an object in that form.
std::optional<duzudevi::Json> objectFromLiteral(const QString& text);

} // namespace vosk::GameHapticLibrary
