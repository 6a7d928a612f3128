#include "Core/Integrations/AgentTools/SchemaTextWriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace vosk::IntegrationTools {

namespace {

using duzudevi::JSONValue;

void appendEscaped(std::string& text, char byte)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    switch (byte) {
    case '"': text += "\\\""; return;
    case '\\': text += "\\\\"; return;
    case '\b': text += "\\b"; return;
    case '\f': text += "\\f"; return;
    case '\n': text += "\\n"; return;
    case '\r': text += "\\r"; return;
    case '\t': text += "\\t"; return;
    default:
        break;
    }
    if (static_cast<unsigned char>(byte) >= 0x20) {
        text += byte;
        return;
    }
    text += "\\u00";
    text += hexDigits[byte >> 4];
    text += hexDigits[byte & 0xF];
}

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

// ASCII narrowed sixteen units at a time through a block of its own, which
// the compiler vectorizes (the string's bytes could otherwise alias the text).
void appendNarrowed(std::string& text, const char16_t* units, size_t size)
{
    constexpr size_t blockSize = 16;
    const size_t start = text.size();
    text.resize(start + size);
    size_t position = 0;
    for (; position + blockSize <= size; position += blockSize) {
        std::array<char, blockSize> block;
        for (size_t index = 0; index < blockSize; ++index)
            block[index] = char(units[position + index]);
        std::memcpy(text.data() + start + position, block.data(), blockSize);
    }
    for (; position < size; ++position)
        text[start + position] = char(units[position]);
}

// The text's bytes as JSON writes them inside quotes: nearly every text is
// ASCII with nothing to escape, and is only narrowed.
void appendTextBytes(std::string& text, QStringView source)
{
    const char16_t* units = source.utf16();
    const size_t size = size_t(source.size());
    if (!needsMoreThanNarrowing(units, size)) {
        appendNarrowed(text, units, size);
        return;
    }
    const QByteArray bytes = source.toUtf8();
    for (const char byte : bytes)
        appendEscaped(text, byte);
}

} // namespace

SchemaTextWriter::SchemaTextWriter(std::string& text)
    : m_text(text)
{
}

void SchemaTextWriter::beginObject()
{
    separate();
    m_text += '{';
}

void SchemaTextWriter::endObject()
{
    m_text += '}';
}

void SchemaTextWriter::beginArray()
{
    separate();
    m_text += '[';
}

void SchemaTextWriter::endArray()
{
    m_text += ']';
}

void SchemaTextWriter::key(std::string_view plainKey)
{
    separate();
    m_text += '"';
    m_text += plainKey;
    m_text += "\":";
}

void SchemaTextWriter::key(QStringView text)
{
    separate();
    quoted(text);
    m_text += ':';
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
    m_text.append(digits, written.ptr);
}

void SchemaTextWriter::value(const JSONValue& value)
{
    switch (value.kind()) {
    case JSONValue::Kind::null:
        separate();
        m_text += "null";
        return;
    case JSONValue::Kind::boolean:
        separate();
        m_text += *value.boolValue() ? "true" : "false";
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
    if (m_text.empty())
        return;
    const char last = m_text.back();
    if (last != '{' && last != '[' && last != ':')
        m_text += ',';
}

void SchemaTextWriter::quoted(QStringView text)
{
    m_text += '"';
    appendTextBytes(m_text, text);
    m_text += '"';
}

// The shortest text that reads back as the same double, with ".0" where
// it would otherwise read back as an integer.
void SchemaTextWriter::floatingPoint(double number)
{
    separate();
    if (!std::isfinite(number)) {
        m_text += "null";
        return;
    }
    char digits[32];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
    const std::string_view text(digits, size_t(written.ptr - digits));
    m_text += text;
    if (text.find_first_of(".e") == std::string_view::npos)
        m_text += ".0";
}

} // namespace vosk::IntegrationTools
