#include "Json/PlainJsonCursor.h"

#include "Json/JsonNumber.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace duzudevi {

namespace {

constexpr int deepestPlainNesting = 32;
constexpr int mostPlainDigits = 18;

bool isJsonBlank(char byte)
{
    return byte == ' ' || byte == '\n' || byte == '\r' || byte == '\t';
}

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

// Whether any of eight bytes ends a run of plain text: a quote, a
// backslash, a control character or a byte of a multi-byte character.
bool needsACloserLook(uint64_t word)
{
    constexpr uint64_t ones = 0x0101010101010101;
    constexpr uint64_t highBits = 0x8080808080808080;
    const auto hasZeroByte = [](uint64_t bytes) { return (bytes - ones) & ~bytes & highBits; };
    const uint64_t belowSpace = (word - ones * 0x20) & ~word & highBits;
    return ((word & highBits) | hasZeroByte(word ^ (ones * '"')) | hasZeroByte(word ^ (ones * '\\')) | belowSpace) != 0;
}

void appendUtf8(std::string& text, uint32_t codePoint)
{
    if (codePoint < 0x80) {
        text.push_back(char(codePoint));
    } else if (codePoint < 0x800) {
        text.push_back(char(0xC0 | (codePoint >> 6)));
        text.push_back(char(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        text.push_back(char(0xE0 | (codePoint >> 12)));
        text.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
        text.push_back(char(0x80 | (codePoint & 0x3F)));
    } else {
        text.push_back(char(0xF0 | (codePoint >> 18)));
        text.push_back(char(0x80 | ((codePoint >> 12) & 0x3F)));
        text.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
        text.push_back(char(0x80 | (codePoint & 0x3F)));
    }
}

char unescaped(char escape)
{
    switch (escape) {
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return escape;
    }
}

// The characters of a plain string's bytes, which the cursor checked.
void appendDecoded(std::string& text, std::string_view escaped)
{
    const char* position = escaped.data();
    const char* const end = position + escaped.size();
    while (position < end) {
        const void* backslash = std::memchr(position, '\\', size_t(end - position));
        const char* runEnd = backslash ? static_cast<const char*>(backslash) : end;
        text.append(position, size_t(runEnd - position));
        if (runEnd == end)
            return;
        position = runEnd + 1;
        if (*position != 'u') {
            text.push_back(unescaped(*position));
            ++position;
            continue;
        }
        uint32_t codePoint = uint32_t(hexQuad(position + 1));
        position += 5;
        if (isHighSurrogate(int(codePoint))) {
            const uint32_t low = uint32_t(hexQuad(position + 2));
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
            position += 6;
        }
        appendUtf8(text, codePoint);
    }
}

} // namespace

std::string_view PlainJsonCursor::Value::decoded(std::string& scratch) const
{
    if (kind != Kind::string || !hasEscapes)
        return text;
    scratch.clear();
    appendDecoded(scratch, text);
    return scratch;
}

std::optional<qint64> PlainJsonCursor::Value::integer() const
{
    if (kind != Kind::number || text.find('.') != std::string_view::npos)
        return std::nullopt;
    return JsonNumber::fromDigits(text);
}

PlainJsonCursor::PlainJsonCursor(std::string_view text)
    : m_position(text.data())
    , m_end(text.data() + text.size())
{
}

bool PlainJsonCursor::enterObject()
{
    return enter('{');
}

std::optional<std::string_view> PlainJsonCursor::nextKey()
{
    if (m_hasGivenUp || leaves('}'))
        return std::nullopt;
    const std::optional<Value> key = string();
    if (!key || key->hasEscapes || peek() != ':') {
        giveUp();
        return std::nullopt;
    }
    ++m_position;
    return key->text;
}

bool PlainJsonCursor::enterArray()
{
    return enter('[');
}

bool PlainJsonCursor::nextElement()
{
    return !m_hasGivenUp && !leaves(']');
}

std::optional<PlainJsonCursor::Value> PlainJsonCursor::value()
{
    if (m_hasGivenUp)
        return std::nullopt;
    switch (peek()) {
    case '"': return string();
    case '{': return container(Kind::object);
    case '[': return container(Kind::array);
    case 't':
    case 'f':
    case 'n': return literal();
    default: return number();
    }
}

bool PlainJsonCursor::readOnce(std::optional<Value>& slot)
{
    if (slot)
        return giveUp();
    slot = value();
    return slot.has_value();
}

bool PlainJsonCursor::isAtEnd()
{
    skipBlanks();
    return !m_hasGivenUp && m_depth == 0 && m_position == m_end;
}

void PlainJsonCursor::skipBlanks()
{
    while (m_position < m_end && isJsonBlank(*m_position))
        ++m_position;
}

bool PlainJsonCursor::giveUp()
{
    m_hasGivenUp = true;
    return false;
}

char PlainJsonCursor::peek()
{
    skipBlanks();
    return m_position < m_end ? *m_position : '\0';
}

bool PlainJsonCursor::enter(char opening)
{
    if (m_hasGivenUp || peek() != opening || m_depth == deepestPlainNesting)
        return giveUp();
    ++m_position;
    ++m_depth;
    m_isAtFirstItem = true;
    return true;
}

bool PlainJsonCursor::leaves(char closing)
{
    const char next = peek();
    const bool isFirst = std::exchange(m_isAtFirstItem, false);
    if (next == closing) {
        ++m_position;
        --m_depth;
        return true;
    }
    if (isFirst)
        return false;
    if (next != ',') {
        // Neither a comma nor the end: nothing more can be read.
        giveUp();
        return true;
    }
    ++m_position;
    return false;
}

std::optional<PlainJsonCursor::Value> PlainJsonCursor::string()
{
    if (peek() != '"') {
        giveUp();
        return std::nullopt;
    }
    const char* start = m_position + 1;
    bool hasEscapes = false;
    const char* closingQuote = endOfString(start, hasEscapes);
    if (!closingQuote) {
        giveUp();
        return std::nullopt;
    }
    m_position = closingQuote + 1;
    return Value{Kind::string, std::string_view(start, size_t(closingQuote - start)), hasEscapes};
}

std::optional<PlainJsonCursor::Value> PlainJsonCursor::number()
{
    const char* start = m_position;
    const char* position = start;
    if (position < m_end && *position == '-')
        ++position;
    const char* integerStart = position;
    while (position < m_end && isDigit(*position))
        ++position;
    const qsizetype integerDigits = position - integerStart;
    qsizetype fractionDigits = 0;
    bool hasPoint = false;
    if (position < m_end && *position == '.') {
        hasPoint = true;
        const char* fractionStart = ++position;
        while (position < m_end && isDigit(*position))
            ++position;
        fractionDigits = position - fractionStart;
    }
    const bool hasLeadingZero = integerDigits > 1 && *integerStart == '0';
    const bool hasExponent = position < m_end && (*position == 'e' || *position == 'E');
    if (integerDigits == 0 || (hasPoint && fractionDigits == 0) || integerDigits + fractionDigits > mostPlainDigits
        || hasLeadingZero || hasExponent) {
        giveUp();
        return std::nullopt;
    }
    m_position = position;
    return Value{Kind::number, std::string_view(start, size_t(position - start))};
}

std::optional<PlainJsonCursor::Value> PlainJsonCursor::literal()
{
    for (const std::string_view word : {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
        if (size_t(m_end - m_position) >= word.size() && std::memcmp(m_position, word.data(), word.size()) == 0) {
            const Value value{Kind::literal, std::string_view(m_position, word.size())};
            m_position += word.size();
            return value;
        }
    }
    giveUp();
    return std::nullopt;
}

std::optional<PlainJsonCursor::Value> PlainJsonCursor::container(Kind kind)
{
    const char* start = m_position;
    const int depth = m_depth;
    if (kind == Kind::object) {
        enterObject();
        while (nextKey())
            skipValue();
    } else {
        enterArray();
        while (nextElement())
            skipValue();
    }
    if (m_hasGivenUp || m_depth != depth)
        return std::nullopt;
    return Value{kind, std::string_view(start, size_t(m_position - start))};
}

const char* PlainJsonCursor::endOfString(const char* position, bool& hasEscapes) const
{
    while (true) {
        uint64_t word;
        while (m_end - position >= qsizetype(sizeof word)) {
            std::memcpy(&word, position, sizeof word);
            if (needsACloserLook(word))
                break;
            position += sizeof word;
        }
        if (position == m_end)
            return nullptr;
        const unsigned char byte = static_cast<unsigned char>(*position);
        if (byte == '"')
            return position;
        if (byte == '\\') {
            hasEscapes = true;
            position = afterEscape(position + 1);
        } else if (byte < 0x20) {
            return nullptr;
        } else if (byte < 0x80) {
            ++position;
        } else {
            position = afterCharacter(position);
        }
        if (!position)
            return nullptr;
    }
}

const char* PlainJsonCursor::afterEscape(const char* position) const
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
    if (m_end - position < 5)
        return nullptr;
    const int unit = hexQuad(position + 1);
    if (unit < 0 || isLowSurrogate(unit))
        return nullptr;
    if (!isHighSurrogate(unit))
        return position + 5;
    // A high surrogate makes a character only with the low one that follows it.
    if (m_end - position < 11 || position[5] != '\\' || position[6] != 'u' || !isLowSurrogate(hexQuad(position + 7)))
        return nullptr;
    return position + 11;
}

// Past one well-formed UTF-8 character of two to four bytes: no overlong
// form, no surrogate, nothing past U+10FFFF.
const char* PlainJsonCursor::afterCharacter(const char* position) const
{
    const unsigned char lead = static_cast<unsigned char>(*position);
    qsizetype length;
    unsigned char lowest = 0x80;
    unsigned char highest = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            lowest = 0xA0;
        else if (lead == 0xED)
            highest = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            lowest = 0x90;
        else if (lead == 0xF4)
            highest = 0x8F;
    } else {
        return nullptr;
    }
    if (m_end - position < length)
        return nullptr;
    const unsigned char second = static_cast<unsigned char>(position[1]);
    if (second < lowest || second > highest)
        return nullptr;
    for (qsizetype index = 2; index < length; ++index) {
        if ((static_cast<unsigned char>(position[index]) & 0xC0) != 0x80)
            return nullptr;
    }
    return position + length;
}

} // namespace duzudevi
