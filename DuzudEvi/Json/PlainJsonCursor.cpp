/*
 * Reads what the header's inlined code hands on: numbers, literals, whole containers, and the
 * escapes and multi-byte characters inside strings. A reader starts at m_position and moves it
 * past what it accepts; text outside the plain subset sets a flag that is never cleared, so later
 * reads stop too. The string scanners move nothing and answer null instead, which their caller
 * turns into giving up. Decoding is a separate, later step that checks nothing itself and relies
 * on the scan having accepted the string.
 */
#include "Json/PlainJsonCursor.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace duzudevi {

namespace {

// The largest such number, 999999999999999999, is below the qint64 limit of 9223372036854775807,
// which is what lets Value::integer() sum digits without an overflow check. Raising this breaks
// that.
constexpr int mostPlainDigits = 18;

bool isDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

// The value of four hex digits, or -1.
int hexQuad(const char* digits)
{
    int value = 0;
    for (int position = 0; position < 4; ++position) {
        const char digit = digits[position];
        int nibble;
        if (digit >= '0' && digit <= '9')
            nibble = digit - '0';
        else if (digit >= 'a' && digit <= 'f')
            nibble = digit - 'a' + 10;
        else if (digit >= 'A' && digit <= 'F')
            nibble = digit - 'A' + 10;
        else
            return -1;
        // For "00e9" the value goes 0, 0, 14, then 14 * 16 + 9 = 233, which is 0xE9.
        value = value * 16 + nibble;
    }
    return value;
}

bool isHighSurrogate(int unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(int unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Writes a code point as UTF-8 at `out`; past the bytes written.
char* writtenUtf8(char* out, uint32_t codePoint)
{
    // U+00E9 takes the second branch: 0xC0 | 3 gives C3, and 0x80 | 0x29 gives A9.
    if (codePoint < 0x80) {
        *out++ = char(codePoint);
    } else if (codePoint < 0x800) {
        *out++ = char(0xC0 | (codePoint >> 6));
        *out++ = char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *out++ = char(0xE0 | (codePoint >> 12));
        *out++ = char(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = char(0x80 | (codePoint & 0x3F));
    } else {
        *out++ = char(0xF0 | (codePoint >> 18));
        *out++ = char(0x80 | ((codePoint >> 12) & 0x3F));
        *out++ = char(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = char(0x80 | (codePoint & 0x3F));
    }
    return out;
}

char unescaped(char escape)
{
    switch (escape) {
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    // A quote, a backslash and a slash stand for themselves; afterEscape() has refused any other
    // letter.
    default: return escape;
    }
}

// The characters of a plain string's bytes, which the cursor checked,
// written into text. No escape is shorter than what it stands for (six
// bytes make at most three, twelve at most four), so the text is sized to
// the escaped bytes once and cut to what was written.
void decodeInto(std::string& text, std::string_view escaped)
{
    // The escaped bytes must not lie in text itself, as this may move or overwrite them.
    text.resize(escaped.size());
    char* out = text.data();
    const char* position = escaped.data();
    const char* const end = position + escaped.size();
    while (position < end) {
        const void* backslash = std::memchr(position, '\\', size_t(end - position));
        const char* runEnd = backslash ? static_cast<const char*>(backslash) : end;
        std::memcpy(out, position, size_t(runEnd - position));
        out += runEnd - position;
        if (runEnd == end)
            break;
        // No bounds check is needed: in a checked string a backslash is followed by its whole
        // escape.
        position = runEnd + 1;
        if (*position != 'u') {
            *out++ = unescaped(*position);
            ++position;
            continue;
        }
        uint32_t codePoint = uint32_t(hexQuad(position + 1));
        // Passes the u and its four digits, which leaves position on the backslash of the second
        // escape if this was a high surrogate.
        position += 5;
        if (isHighSurrogate(int(codePoint))) {
            const uint32_t low = uint32_t(hexQuad(position + 2));
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
            position += 6;
        }
        out = writtenUtf8(out, codePoint);
    }
    text.resize(size_t(out - text.data()));
}

} // namespace

// The result points either into the JSON text or into scratch, so it must be used before scratch
// is written again. Without escapes scratch is left untouched.
std::string_view PlainJsonCursor::Value::decoded(std::string& scratch) const
{
    if (kind != Kind::string || !hasEscapes)
        return text;
    decodeInto(scratch, text);
    return scratch;
}

// Inline, as the library is built position-independent: GCC would not
// inline a member it might see bound to another definition.
inline bool PlainJsonCursor::passNumber(const char* start, const char* end, Value& out)
{
    m_position = end;
    out.kind = Kind::number;
    out.text = std::string_view(start, size_t(end - start));
    out.hasEscapes = false;
    return true;
}

// Also gets any byte that starts no other value, and the end of the text: with no digit found, the
// cursor gives up.
bool PlainJsonCursor::readNumber(Value& out)
{
    const char* start = m_position;
    const char* position = start;
    if (position < m_end && *position == '-')
        ++position;
    const char* integerStart = position;
    while (position < m_end && isDigit(*position))
        ++position;
    const qsizetype integerDigits = position - integerStart;
    // "0" and "0.5" pass, while "01" and "-007" do not, as JSON allows no leading zeros.
    const bool hasLeadingZero = integerDigits > 1 && *integerStart == '0';
    if (integerDigits == 0 || hasLeadingZero)
        return giveUp();
    // Most numbers of an event are small integers, which end here.
    const bool endsHere = position == m_end || (*position != '.' && *position != 'e' && *position != 'E');
    // An integer of 19 digits falls through to the digit count further down, which refuses it.
    if (endsHere && integerDigits <= mostPlainDigits)
        return passNumber(start, position, out);
    qsizetype fractionDigits = 0;
    bool hasPoint = false;
    if (position < m_end && *position == '.') {
        hasPoint = true;
        const char* fractionStart = ++position;
        while (position < m_end && isDigit(*position))
            ++position;
        fractionDigits = position - fractionStart;
    }
    const bool hasExponent = position < m_end && (*position == 'e' || *position == 'E');
    // Digits on both sides of the point count together, so "123.45" has five. "1." is refused for
    // its empty fraction.
    if ((hasPoint && fractionDigits == 0) || integerDigits + fractionDigits > mostPlainDigits || hasExponent)
        return giveUp();
    return passNumber(start, position, out);
}

// Matches only the word's own bytes. In "trueish" the word passes, and the "i" is refused by the
// next step, which expects a comma, a closing bracket or the end.
bool PlainJsonCursor::readLiteral(Value& out)
{
    for (const std::string_view word : {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
        if (size_t(m_end - m_position) >= word.size() && std::memcmp(m_position, word.data(), word.size()) == 0) {
            out.kind = Kind::literal;
            out.text = std::string_view(m_position, word.size());
            out.hasEscapes = false;
            m_position += word.size();
            return true;
        }
    }
    return giveUp();
}

// Walks the whole content so that it is checked, though only its extent is kept. Nested containers
// come back here through skipValue(), and the depth limit in enter() bounds that recursion.
bool PlainJsonCursor::readContainer(Kind kind, Value& out)
{
    const char* start = m_position;
    const int depth = m_depth;
    if (kind == Kind::object) {
        enterObject();
        // The result of skipValue() can be ignored: a failure sets the flag that makes nextKey()
        // return none and ends the loop.
        while (nextKey())
            skipValue();
    } else {
        enterArray();
        while (nextElement())
            skipValue();
    }
    // The loops end alike at the closing bracket and on giving up; this tells the two apart.
    if (m_hasGivenUp || m_depth != depth)
        return false;
    out.kind = kind;
    // Includes both brackets, since leaving the container moved the cursor past the closing one.
    out.text = std::string_view(start, size_t(m_position - start));
    out.hasEscapes = false;
    return true;
}

const char* PlainJsonCursor::afterOtherByte(const char* position, bool& hasEscapes) const
{
    // Unsigned, so that bytes from 0x80 up are not taken for control characters in the comparison
    // with 0x20.
    const unsigned char byte = static_cast<unsigned char>(*position);
    if (byte == '\\') {
        hasEscapes = true;
        return afterEscape(position + 1);
    }
    if (byte < 0x20)
        return nullptr;
    if (byte < 0x80)
        return position + 1;
    return afterCharacter(position);
}

// Takes the position just after the backslash and returns the one after the whole escape, without
// decoding it.
inline const char* PlainJsonCursor::afterEscape(const char* position) const
{
    if (position == m_end)
        return nullptr;
    switch (*position) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
        return position + 1;
    case 'u':
        break;
    default:
        return nullptr;
    }
    // Five bytes are the u and its four digits; hexQuad() reads without knowing where the text
    // ends.
    if (m_end - position < 5)
        return nullptr;
    const int unit = hexQuad(position + 1);
    // A low surrogate is accepted only as the second half of a pair, so one met here stands alone.
    if (unit < 0 || isLowSurrogate(unit))
        return nullptr;
    if (!isHighSurrogate(unit))
        return position + 5;
    // A high surrogate makes a character only with the low one that follows it.
    if (m_end - position < 11 || position[5] != '\\' || position[6] != 'u' || !isLowSurrogate(hexQuad(position + 7)))
        return nullptr;
    // Five bytes for the first unit and six for the second, with its backslash.
    return position + 11;
}

// Past one well-formed UTF-8 character of two to four bytes: no overlong
// form, no surrogate, nothing past U+10FFFF.
inline const char* PlainJsonCursor::afterCharacter(const char* position) const
{
    const unsigned char lead = static_cast<unsigned char>(*position);
    qsizetype length;
    unsigned char lowest = 0x80;
    unsigned char highest = 0xBF;
    // C0 and C1 could only start overlong forms, and 80 to BF only continue a character, so these
    // leads end in the refusal below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 a second byte under A0 would be an overlong form of something below U+0800;
        // after ED one above 9F would encode a surrogate.
        if (lead == 0xE0)
            lowest = 0xA0;
        else if (lead == 0xED)
            highest = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After F0 a second byte under 90 would encode something below U+10000; after F4 one above
        // 8F would pass U+10FFFF.
        if (lead == 0xF0)
            lowest = 0x90;
        else if (lead == 0xF4)
            highest = 0x8F;
    } else {
        return nullptr;
    }
    // A character cut off by the end of the text is refused before its missing bytes are read.
    if (m_end - position < length)
        return nullptr;
    const unsigned char second = static_cast<unsigned char>(position[1]);
    if (second < lowest || second > highest)
        return nullptr;
    // Only the second byte has a range narrowed by the lead; the rest need just the continuation
    // bits 10.
    for (qsizetype index = 2; index < length; ++index) {
        if ((static_cast<unsigned char>(position[index]) & 0xC0) != 0x80)
            return nullptr;
    }
    return position + length;
}

} // namespace duzudevi
