#pragma once

#include <QString>

namespace vosk {

// Plain code-point order: case-sensitive and not localised. QString's own
// comparison orders UTF-16 units, which puts characters beyond U+FFFF before
// those from U+E000 to U+FFFF.
inline bool codePointLess(const QString& left, const QString& right)
{
    return left.toUcs4() < right.toUcs4();
}

} // namespace vosk
