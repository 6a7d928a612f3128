/*
 * Joins a fixed prefix to a random 64-bit number in hexadecimal, and recognises such names by
 * their prefix, digit count and digit case.
 */
#include "Foundation/ToolWriteTemporaryName.h"

#include <QRandomGenerator>

#include <algorithm>

namespace duzudevi::ToolWriteTemporaryName {

namespace {

const QByteArray temporaryPrefix = QByteArrayLiteral(".tarnwick-write-");
// 64 bits need at most 16 digits; the number is not padded, so a small one gives fewer.
constexpr qsizetype mostTemporaryDigits = 16;

bool isLowerHexDigit(char character)
{
    // QByteArray::number writes lower-case digits, so upper case does not match.
    return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f');
}

} // namespace

QByteArray make()
{
    return temporaryPrefix + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

bool matches(const QByteArray& fileName)
{
    if (!fileName.startsWith(temporaryPrefix))
        return false;
    const QByteArrayView digits = QByteArrayView(fileName).sliced(temporaryPrefix.size());
    return !digits.isEmpty() && digits.size() <= mostTemporaryDigits && std::all_of(digits.begin(), digits.end(), isLowerHexDigit);
}

} // namespace duzudevi::ToolWriteTemporaryName
