/*
 * Decodes in a single pass, so what an escape yields is not decoded again: "%2541" gives "%41".
 */
#include "Foundation/StrictPercentDecoding.h"

namespace duzudevi {

namespace {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<QByteArray> strictPercentDecoded(const QByteArray& text, QByteArrayView refusedEscapedBytes)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text[index] != '%') {
            bytes.append(text[index]);
            continue;
        }
        // Both digits must lie within the text: "%4" has size 2, and 0 + 2 >= 2 refuses it.
        if (index + 2 >= text.size())
            return std::nullopt;
        const int high = hexDigitValue(text[index + 1]);
        const int low = hexDigitValue(text[index + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        const char value = char(high * 16 + low);
        // Checked for escapes alone: with "/" refused, "%2F" (2 * 16 + 15 = 47) fails, while a
        // plain "/" was copied above.
        if (refusedEscapedBytes.contains(value))
            return std::nullopt;
        bytes.append(value);
        index += 2;
    }
    return bytes;
}

} // namespace duzudevi
