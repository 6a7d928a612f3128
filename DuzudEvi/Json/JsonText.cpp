#include "Json/JsonText.h"

#include "Json/JsonDecodeError.h"
#include "Json/SimdJson.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

namespace duzudevi::JsonText {

namespace {

// One pass over the bytes, skipping string contents, so the depth check costs
// far less than the parse it protects.
int nestingDepth(QByteArrayView text, int stopAbove)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char byte : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (byte == '\\')
                escaped = true;
            else if (byte == '"')
                inString = false;
            continue;
        }
        switch (byte) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            deepest = std::max(deepest, ++depth);
            if (deepest > stopAbove)
                return deepest;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return deepest;
}

// nlohmann's reading of the text: slower, but it decides every text
// simdjson refuses, with the reason in words.
Json parseCarefully(QByteArrayView text, int maxDepth)
{
    if (nestingDepth(text, maxDepth) > maxDepth)
        throw JsonDecodeError({}, QStringLiteral("the JSON text is nested more than %1 levels deep").arg(maxDepth));
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& error) {
        // The parser's own words quote the text it last read, which may be
        // part of a secret (a token answer, a gateway key): only the place.
        throw JsonDecodeError({}, QStringLiteral("the text is not valid JSON (at byte %1)").arg(error.byte));
    } catch (const Json::exception& error) {
        // Also a number beyond a double's range, which the parser reports as out of range.
        throw JsonDecodeError({}, QStringLiteral("the text is not valid JSON (%1)").arg(QString::fromUtf8(error.what())));
    }
}

// Whether any of the eight bytes needs escaping in a JSON string: a control
// character, a quote or a backslash. The usual bit trick that finds a byte
// below a bound, applied to the bytes themselves (below 0x20) and to them
// XORed with '"' and with '\\' (zero where they match).
bool needsEscape(uint64_t eightBytes)
{
    constexpr uint64_t ones = 0x0101010101010101;
    constexpr uint64_t highBits = 0x8080808080808080;
    const auto hasZeroByte = [](uint64_t value) { return ((value - ones) & ~value & highBits) != 0; };
    const bool hasControl = ((eightBytes - ones * 0x20) & ~eightBytes & highBits) != 0;
    return hasControl || hasZeroByte(eightBytes ^ (ones * '"')) || hasZeroByte(eightBytes ^ (ones * '\\'));
}

// Appends text as a JSON string exactly as nlohmann writes it: only quote,
// backslash and control characters escaped. Valid UTF-8, which is nearly
// all text, is copied span by span, eight bytes tested at a time; nlohmann
// writes the rest, each invalid byte as U+FFFD.
void appendString(QByteArray& out, std::string_view text)
{
    if (!simdjson::validate_utf8(text.data(), text.size())) {
        out += QByteArray::fromStdString(Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace));
        return;
    }
    static constexpr char hexDigits[] = "0123456789abcdef";
    out += '"';
    size_t spanStart = 0;
    size_t position = 0;
    while (position < text.size()) {
        uint64_t eightBytes = 0;
        if (position + 8 <= text.size()) {
            std::memcpy(&eightBytes, text.data() + position, 8);
            if (!needsEscape(eightBytes)) {
                position += 8;
                continue;
            }
        }
        const auto byte = static_cast<unsigned char>(text[position]);
        if (byte >= 0x20 && byte != '"' && byte != '\\') {
            ++position;
            continue;
        }
        out.append(text.data() + spanStart, qsizetype(position - spanStart));
        spanStart = ++position;
        switch (byte) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += hexDigits[byte >> 4];
            out += hexDigits[byte & 0xF];
            break;
        }
    }
    out.append(text.data() + spanStart, qsizetype(text.size() - spanStart));
    out += '"';
}

void appendCompact(QByteArray& out, const Json& value)
{
    switch (value.type()) {
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
            if (!std::exchange(first, false))
                out += ',';
            appendString(out, key);
            out += ':';
            appendCompact(out, member);
        }
        out += '}';
        break;
    }
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const Json& element : value) {
            if (!std::exchange(first, false))
                out += ',';
            appendCompact(out, element);
        }
        out += ']';
        break;
    }
    case Json::value_t::string:
        appendString(out, value.get_ref<const std::string&>());
        break;
    default:
        // Numbers, booleans and null: nlohmann's own text (a number that is not finite is null).
        out += QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
        break;
    }
}

// Two blanks a level, as nlohmann indents.
void appendIndent(QByteArray& out, int depth)
{
    out.append(qsizetype(2 * depth), ' ');
}

// nlohmann's indented form, with the texts in place of their values.
void appendPretty(QByteArray& out, const Json& value, int depth, const TextsInPlace& texts)
{
    if (const auto kept = texts.find(&value); kept != texts.end()) {
        out += kept->second;
        return;
    }
    if (value.is_string()) {
        appendString(out, value.get_ref<const std::string&>());
        return;
    }
    const bool isObject = value.is_object();
    if (!isObject && !value.is_array()) {
        // Numbers, booleans and null: nlohmann's own text.
        out += QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
        return;
    }
    if (value.empty()) {
        out += isObject ? "{}" : "[]";
        return;
    }
    out += isObject ? "{\n" : "[\n";
    bool first = true;
    for (auto member = value.begin(); member != value.end(); ++member) {
        if (!std::exchange(first, false))
            out += ",\n";
        appendIndent(out, depth + 1);
        if (isObject) {
            appendString(out, member.key());
            out += ": ";
        }
        appendPretty(out, member.value(), depth + 1, texts);
    }
    out += '\n';
    appendIndent(out, depth);
    out += isObject ? '}' : ']';
}

static_assert(readAheadBytes >= qsizetype(simdjson::SIMDJSON_PADDING));

Json parseText(QByteArrayView text, int maxDepth, qsizetype readableBeyondEnd)
{
    // One parser per thread and depth limit in use, kept so that its buffers are reused.
    thread_local std::map<int, simdjson::dom::parser> parsers;
    auto parser = parsers.find(maxDepth);
    if (parser == parsers.end())
        parser = parsers.emplace(maxDepth, SimdJson::parserWithDepthLimit(maxDepth)).first;
    if (const std::optional<simdjson::dom::element> root = SimdJson::parse(parser->second, text, size_t(readableBeyondEnd)))
        return SimdJson::toJson(*root);
    return parseCarefully(text, maxDepth);
}

} // namespace

Json parse(QByteArrayView text, int maxDepth)
{
    return parseText(text, maxDepth, 0);
}

Json parseInPlace(const QByteArray& text, int maxDepth)
{
    // Capacity is zero for bytes the array does not own.
    return parseText(text, maxDepth, std::max<qsizetype>(0, text.capacity() - text.size()));
}

std::optional<Json> parseObject(QByteArrayView text)
{
    try {
        Json value = parse(text);
        if (value.is_object())
            return value;
    } catch (const JsonDecodeError&) {
    } catch (const Json::exception&) {
        // nlohmann reports a number too large for a double this way.
    }
    return std::nullopt;
}

QByteArray compact(const Json& value)
{
    QByteArray text;
    appendCompact(text, value);
    return text;
}

QByteArray pretty(const Json& value)
{
    const std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QByteArray pretty(const Json& value, const TextsInPlace& texts)
{
    QByteArray text;
    appendPretty(text, value, 0, texts);
    return text;
}

} // namespace duzudevi::JsonText
