#pragma once

#include <QString>

namespace vosk {

// Whether the left text comes first by its Unicode scalar values: not
// localized, case-sensitive. Comparing UTF-8 bytes gives that order, which
// UTF-16 units do not for characters beyond U+FFFF.
inline bool inPlainStringOrder(const QString& left, const QString& right)
{
    return left.toUtf8() < right.toUtf8();
}

} // namespace vosk
