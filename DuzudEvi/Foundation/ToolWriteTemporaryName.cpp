#include "Foundation/ToolWriteTemporaryName.h"

#include <QRandomGenerator>

#include <algorithm>

namespace duzudevi::ToolWriteTemporaryName {

namespace {

const QByteArray prefix = QByteArrayLiteral(".tarnwick-write-");
constexpr qsizetype mostDigits = 16;

bool isLowerHexDigit(char character)
{
    return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f');
}

} // namespace

QByteArray make()
{
    return prefix + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

bool matches(const QByteArray& fileName)
{
    if (!fileName.startsWith(prefix))
        return false;
    const QByteArrayView digits = QByteArrayView(fileName).sliced(prefix.size());
    return !digits.isEmpty() && digits.size() <= mostDigits && std::all_of(digits.begin(), digits.end(), isLowerHexDigit);
}

} // namespace duzudevi::ToolWriteTemporaryName
