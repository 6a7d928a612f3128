#pragma once

#include "Json/Json.h"

#include <QString>

#include <optional>

namespace vosk::GameHapticLibrary {

// A value as the manifest writes it: a JavaScript object literal with sorted
// keys, booleans as 1 and 0, strings in single quotes; none for null.
std::optional<QString> literal(const duzudevi::Json& value);

// A whole number below 10^15 as its digits; anything else rounded to four
// places and printed as printf's "%g" does.
QString numberText(double number);

// The text in single quotes with backslashes, single quotes and line breaks
// escaped, so that it reads back as the same text.
QString quotedString(const QString& text);

// A key as the manifest writes it: bare when it is an identifier, else quoted.
QString keyText(const QString& key);

} // namespace vosk::GameHapticLibrary
