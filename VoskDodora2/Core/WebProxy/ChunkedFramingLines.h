#pragma once

#include <QByteArrayView>

#include <optional>

namespace vosk {

// The lines that frame a chunked body (without their CRLF), read as
// strictly as they are written: a line that one reader takes and another
// refuses, or reads to another size, would end the body in different places
// for the proxy and for its client.

// A chunk's size line: hexadecimal digits (leading zeros at will), then
// only extensions (";name" or ";name=value", with blanks around the
// ";" and "=" only, the value a token or a quoted string). Nothing for any
// other line, or a size past 64 bits.
std::optional<qint64> chunkSizeOfLine(QByteArrayView line);

// Whether a line of a chunked body's trailer is a field: a token, a colon,
// and a value of visible bytes, spaces and tabs.
bool isTrailerFieldLine(QByteArrayView line);

} // namespace vosk
