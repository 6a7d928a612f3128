#pragma once

#include "Json/Json.h"

#include <QByteArrayView>

#include <optional>

namespace vosk::Json5Text {

// Parses JSON5 text: JSON plus comments, trailing commas, single-quoted
// strings, unquoted keys, hexadecimal and signed numbers, Infinity and NaN,
// and strings continued over a line. None for text that is none of it, or
// nested deeper than JSON text may be.
std::optional<duzudevi::Json> parse(QByteArrayView text);

} // namespace vosk::Json5Text
