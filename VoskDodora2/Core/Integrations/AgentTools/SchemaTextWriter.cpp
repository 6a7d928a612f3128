#include "Core/Integrations/AgentTools/SchemaTextWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace vosk::IntegrationTools {

using duzudevi::JSONValue;

void SchemaTextWriter::beginObject()
{
    separate();
    put('{');
}

void SchemaTextWriter::beginArray()
{
    separate();
    put('[');
}

void SchemaTextWriter::key(std::string_view plainKey)
{
    separate();
    put('"');
    put(plainKey);
    put("\":");
}

void SchemaTextWriter::key(QStringView text)
{
    separate();
    quoted(text);
    put(':');
}

void SchemaTextWriter::string(QStringView text)
{
    separate();
    quoted(text);
}

void SchemaTextWriter::integer(qint64 number)
{
    separate();
    char digits[24];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
    put(std::string_view(digits, size_t(written.ptr - digits)));
}

void SchemaTextWriter::value(const JSONValue& value)
{
    switch (value.kind()) {
    case JSONValue::Kind::null:
        separate();
        put("null");
        return;
    case JSONValue::Kind::boolean:
        separate();
        put(*value.boolValue() ? "true" : "false");
        return;
    case JSONValue::Kind::integer:
        integer(*value.intValue());
        return;
    case JSONValue::Kind::floatingPoint:
        floatingPoint(*value.doubleValue());
        return;
    case JSONValue::Kind::string:
        string(*value.stringValue());
        return;
    case JSONValue::Kind::array:
        beginArray();
        for (const JSONValue& element : *value.arrayValue())
            this->value(element);
        endArray();
        return;
    case JSONValue::Kind::object:
        beginObject();
        for (const auto& [name, member] : *value.objectValue()) {
            key(name);
            this->value(member);
        }
        endObject();
        return;
    }
}

// Every value follows "{", "[" or ":" directly, or else a comma.
void SchemaTextWriter::separate()
{
    if (m_size == 0)
        return;
    const char last = m_bytes[m_size - 1];
    if (last != '{' && last != '[' && last != ':')
        put(',');
}

// Nearly every text is ASCII with nothing to escape, and is only narrowed;
// any other is written as UTF-8 a byte at a time.
void SchemaTextWriter::quoted(QStringView text)
{
    put('"');
    if (!putNarrowedIfPlain(text)) {
        const QByteArray bytes = text.toUtf8();
        for (const char byte : bytes)
            escaped(byte);
    }
    put('"');
}

namespace {

// Whether a text holds a unit that narrowing alone would not write as JSON
// does: one past ASCII, a control character, a quote or a backslash. One
// pass without a branch, which the compiler vectorizes.
bool needsMoreThanNarrowing(const char16_t* units, size_t size)
{
    unsigned marked = 0;
    for (size_t index = 0; index < size; ++index) {
        const char16_t unit = units[index];
        marked |= unsigned(unit >= 0x80) | unsigned(unit < 0x20) | unsigned(unit == u'"') | unsigned(unit == u'\\');
    }
    return marked != 0;
}

} // namespace

// Sixteen units at a time through a block of its own, which the compiler
// vectorizes (the buffer's bytes could otherwise alias the text).
bool SchemaTextWriter::putNarrowedIfPlain(QStringView text)
{
    constexpr size_t blockSize = 16;
    const size_t size = size_t(text.size());
    const char16_t* units = text.utf16();
    if (needsMoreThanNarrowing(units, size))
        return false;
    char* target = room(size);
    size_t position = 0;
    for (; position + blockSize <= size; position += blockSize) {
        std::array<char, blockSize> block;
        for (size_t index = 0; index < blockSize; ++index)
            block[index] = char(units[position + index]);
        std::memcpy(target + position, block.data(), blockSize);
    }
    for (; position < size; ++position)
        target[position] = char(units[position]);
    m_size += size;
    return true;
}

void SchemaTextWriter::escaped(char byte)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    switch (byte) {
    case '"': put("\\\""); return;
    case '\\': put("\\\\"); return;
    case '\b': put("\\b"); return;
    case '\f': put("\\f"); return;
    case '\n': put("\\n"); return;
    case '\r': put("\\r"); return;
    case '\t': put("\\t"); return;
    default:
        break;
    }
    if (static_cast<unsigned char>(byte) >= 0x20) {
        put(byte);
        return;
    }
    put("\\u00");
    put(hexDigits[byte >> 4]);
    put(hexDigits[byte & 0xF]);
}

void SchemaTextWriter::grow(size_t more)
{
    m_bytes.resize(std::max(m_size + more, 2 * m_bytes.size()));
}

// The shortest text that reads back as the same double, with ".0" where
// it would otherwise read back as an integer.
void SchemaTextWriter::floatingPoint(double number)
{
    separate();
    if (!std::isfinite(number)) {
        put("null");
        return;
    }
    char digits[32];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
    const std::string_view text(digits, size_t(written.ptr - digits));
    put(text);
    if (text.find_first_of(".e") == std::string_view::npos)
        put(".0");
}

} // namespace vosk::IntegrationTools
