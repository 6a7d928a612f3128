#include "Core/Integrations/AgentTools/SchemaTextWriter.h"

#include "Text/AsciiText.h"

#include <charconv>
#include <cmath>

namespace vosk::IntegrationTools {

namespace {

using duzudevi::JSONValue;

bool needsEscape(char16_t unit)
{
    return unit < 0x20 || unit == u'"' || unit == u'\\';
}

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

// ASCII text narrowed in place and tested in the same pass; the rare text
// that holds a character to escape is written again a byte at a time.
void appendAscii(std::string& text, QStringView ascii)
{
    const size_t start = text.size();
    const size_t size = size_t(ascii.size());
    text.resize(start + size);
    char* target = text.data() + start;
    const char16_t* units = ascii.utf16();
    bool plain = true;
    for (size_t index = 0; index < size; ++index) {
        target[index] = char(units[index]);
        plain &= !needsEscape(units[index]);
    }
    if (plain)
        return;
    text.resize(start);
    for (size_t index = 0; index < size; ++index)
        appendEscaped(text, char(units[index]));
}

void appendUtf8(std::string& text, QStringView other)
{
    const QByteArray bytes = other.toUtf8();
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
    if (duzudevi::isAscii(text))
        appendAscii(m_text, text);
    else
        appendUtf8(m_text, text);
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
