#pragma once

#include "Json/Json.h"

#include <QString>

namespace radureriredad {

// Reads several JSON objects written one after another (a crash report's
// header line, then its body) into one object of all their top-level keys,
// later objects winning. Line feeds between and inside objects are skipped;
// anything else between objects is read as a document of its own and fails.
// An unterminated last object is ignored. Throws duzudevi::JsonDecodeError.
duzudevi::Json parseConcatenatedJson(const QString& text);

} // namespace radureriredad
