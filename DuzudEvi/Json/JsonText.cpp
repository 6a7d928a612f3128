#include "Json/JsonText.h"

#include "Json/JsonDecodeError.h"
#include "Json/SimdJson.h"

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
    } catch (const Json::exception& error) {
        // Also a number beyond a double's range, which the parser reports as out of range.
        throw JsonDecodeError({}, QStringLiteral("the text is not valid JSON (%1)").arg(QString::fromUtf8(error.what())));
    }
}

// Appends text as a JSON string exactly as nlohmann writes it: only quote,
// backslash and control characters escaped. Valid UTF-8, which is nearly
// all text, is copied span by span; nlohmann writes the rest, each invalid
// byte as U+FFFD.
void appendString(std::string& out, std::string_view text)
{
    if (!simdjson::validate_utf8(text.data(), text.size())) {
        out += Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    static constexpr char hexDigits[] = "0123456789abcdef";
    out += '"';
    size_t spanStart = 0;
    for (size_t position = 0; position < text.size(); ++position) {
        const auto byte = static_cast<unsigned char>(text[position]);
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        out.append(text, spanStart, position - spanStart);
        spanStart = position + 1;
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
    out.append(text, spanStart);
    out += '"';
}

void appendCompact(std::string& out, const Json& value)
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
        out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
        break;
    }
}

} // namespace

Json parse(QByteArrayView text, int maxDepth)
{
    // One parser per thread and depth limit in use, kept so that its buffers are reused.
    thread_local std::map<int, simdjson::dom::parser> parsers;
    auto parser = parsers.find(maxDepth);
    if (parser == parsers.end())
        parser = parsers.emplace(maxDepth, SimdJson::parserWithDepthLimit(maxDepth)).first;
    if (const std::optional<simdjson::dom::element> root = SimdJson::parse(parser->second, text))
        return SimdJson::toJson(*root);
    return parseCarefully(text, maxDepth);
}

QByteArray compact(const Json& value)
{
    std::string text;
    appendCompact(text, value);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QByteArray pretty(const Json& value)
{
    const std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace duzudevi::JsonText
