/*
 * Checks the size lines and trailer lines of a chunked body byte by byte. The helpers named
 * after... take a position and return where their piece ends, and the unchanged position tells the
 * caller that the piece is absent or malformed. chunkSizeOfLine splits its line at the first byte
 * that is no hexadecimal digit, requires the whole rest to be extensions, and only then works out
 * the number.
 */
#include "Core/WebProxy/ChunkedFramingLines.h"

#include "Core/WebProxy/HttpHead.h"

#include <algorithm>

namespace vosk {

namespace {

// Fifteen significant hexadecimal digits stay within qint64.
constexpr qsizetype longestChunkSize = 15;

bool isHexDigit(char character)
{
    return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f')
        || (character >= 'A' && character <= 'F');
}

// Leaves out the space, control bytes and 0x7f. The byte is unsigned because a plain char may be
// signed, and 0x80 and above would then compare as negative.
bool isVisibleOrOther(unsigned char byte)
{
    return (byte >= 0x21 && byte <= 0x7e) || byte >= 0x80;
}

bool isFieldValueByte(char character)
{
    return isBlank(character) || isVisibleOrOther(static_cast<unsigned char>(character));
}

// Each returns where what it reads ends: at the start when nothing fits.
qsizetype afterBlanks(QByteArrayView text, qsizetype at)
{
    while (at < text.size() && isBlank(text[at]))
        ++at;
    return at;
}

qsizetype afterToken(QByteArrayView text, qsizetype at)
{
    qsizetype end = at;
    while (end < text.size() && isTokenCharacter(text[end]))
        ++end;
    return end;
}

// Gives the position after the closing quote, or the start when the string is unclosed or holds a
// byte not allowed in it.
qsizetype afterQuotedString(QByteArrayView text, qsizetype at)
{
    if (at >= text.size() || text[at] != '"')
        return at;
    for (qsizetype index = at + 1; index < text.size(); ++index) {
        const auto byte = static_cast<unsigned char>(text[index]);
        if (byte == '"')
            return index + 1;
        if (byte == '\\') {
            // Steps onto the escaped byte, so that an escaped quote does not end the string; a
            // backslash at the very end is refused.
            if (++index >= text.size() || !isFieldValueByte(text[index]))
                return at;
        } else if (!isFieldValueByte(char(byte))) {
            return at;
        }
    }
    return at;
}

qsizetype afterExtensionValue(QByteArrayView text, qsizetype at)
{
    return at < text.size() && text[at] == '"' ? afterQuotedString(text, at) : afterToken(text, at);
}

bool areChunkExtensions(QByteArrayView text)
{
    qsizetype at = 0;
    while (at < text.size()) {
        at = afterBlanks(text, at);
        if (at >= text.size() || text[at] != ';')
            return false;
        const qsizetype nameStart = afterBlanks(text, at + 1);
        at = afterToken(text, nameStart);
        if (at == nameStart)
            return false;
        // The blanks are skipped in a separate position, and at stays behind the name unless "="
        // follows. In ";a ;b" the next round skips the blank again and finds the ";"; in ";a " it
        // finds the line's end instead, and the line is refused.
        const qsizetype equals = afterBlanks(text, at);
        if (equals < text.size() && text[equals] == '=') {
            const qsizetype valueStart = afterBlanks(text, equals + 1);
            at = afterExtensionValue(text, valueStart);
            // Refuses ";a=", while a value of two quotes with nothing between them moves the
            // position and passes.
            if (at == valueStart)
                return false;
        }
    }
    return true;
}

} // namespace

std::optional<qint64> chunkSizeOfLine(QByteArrayView line)
{
    const qsizetype digitsEnd = std::find_if_not(line.begin(), line.end(), isHexDigit) - line.begin();
    // An empty line or one that starts with ";" has no digits and so no size.
    if (digitsEnd == 0 || !areChunkExtensions(line.sliced(digitsEnd)))
        return std::nullopt;
    QByteArrayView significant = line.first(digitsEnd);
    // Leading zeros go before the length is judged, but one digit stays: "000" gives 0, and
    // "00000000000000001a", eighteen digits long, gives 26.
    while (significant.size() > 1 && significant.front() == '0')
        significant = significant.sliced(1);
    if (significant.size() > longestChunkSize)
        return std::nullopt;
    return significant.toLongLong(nullptr, 16);
}

bool isTrailerFieldLine(QByteArrayView line)
{
    const std::optional<HttpHeadField> field = fieldOfLine(line);
    // An empty value passes, since all_of is true for an empty range.
    return field && std::all_of(field->value.begin(), field->value.end(), isFieldValueByte);
}

} // namespace vosk
