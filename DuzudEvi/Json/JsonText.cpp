#include "Json/JsonText.h"

#include "Json/FirstMarkedByte.h"
#include "Json/JsonDecodeError.h"
#include "Json/SimdJson.h"
#include "Json/TextBuffer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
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
// simdjson refuses, with the reason in words. nlohmann takes a NUL byte for
// the end of the input and would read "1\0x" as 1; JSON allows no NUL byte
// anywhere (inside a string it must be escaped), so one is refused first.
Json parseCarefully(QByteArrayView text, int maxDepth)
{
    if (const qsizetype nul = text.indexOf('\0'); nul >= 0)
        throw JsonDecodeError({}, QStringLiteral("the text is not valid JSON (at byte %1)").arg(nul + 1));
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

// Sixteen bytes as one value, compared all at once with the processor's
// vector instructions (SSE2 on x86-64, NEON on ARM).
using SixteenBytes = unsigned char __attribute__((vector_size(16)));

// The place of the first of sixteen bytes that JSON must escape (a control
// character, a quote or a backslash); 16 when there is none.
int firstByteToEscape(const char* bytes)
{
    SixteenBytes chunk;
    std::memcpy(&chunk, bytes, sizeof chunk);
    return firstMarkedByte((chunk < 0x20) | (chunk == '"') | (chunk == '\\'));
}

// The letter after the backslash of each byte nlohmann writes as a
// two-character escape; none for the control characters it writes as
// \u00XX, nor for bytes it leaves as they are.
constexpr std::array<char, 0x80> shortEscapeLetters = [] {
    std::array<char, 0x80> letters{};
    letters['"'] = '"';
    letters['\\'] = '\\';
    letters['\b'] = 'b';
    letters['\f'] = 'f';
    letters['\n'] = 'n';
    letters['\r'] = 'r';
    letters['\t'] = 't';
    return letters;
}();

// Appends text as a JSON string exactly as nlohmann writes it: only quote,
// backslash and control characters escaped. Valid UTF-8, which is nearly
// all text, is copied span by span, sixteen bytes tested at a time; nlohmann
// writes the rest, each invalid byte as U+FFFD. Text known to be UTF-8 is
// not checked again.
enum class Utf8 { unchecked, checked };

void appendString(TextBuffer& out, std::string_view text, Utf8 utf8 = Utf8::unchecked)
{
    if (utf8 == Utf8::unchecked && !simdjson::validate_utf8(text.data(), text.size())) {
        out += QByteArray::fromStdString(Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace));
        return;
    }
    static constexpr char hexDigits[] = "0123456789abcdef";
    out += '"';
    size_t spanStart = 0;
    size_t position = 0;
    while (position < text.size()) {
        if (position + 16 <= text.size()) {
            const int place = firstByteToEscape(text.data() + position);
            position += size_t(place);
            if (place == 16)
                continue;
        }
        const auto byte = static_cast<unsigned char>(text[position]);
        if (byte >= 0x20 && byte != '"' && byte != '\\') {
            ++position;
            continue;
        }
        out.append(text.data() + spanStart, qsizetype(position - spanStart));
        spanStart = ++position;
        if (const char letter = shortEscapeLetters[byte]) {
            const char escape[] = {'\\', letter};
            out.append(escape, sizeof escape);
        } else {
            const char escape[] = {'\\', 'u', '0', '0', hexDigits[byte >> 4], hexDigits[byte & 0xF]};
            out.append(escape, sizeof escape);
        }
    }
    out.append(text.data() + spanStart, qsizetype(text.size() - spanStart));
    out += '"';
}

// nlohmann's pretty text starts each member on a line of its own, indented
// two spaces a level; compact text has no breaks.
void appendBreak(TextBuffer& out, bool pretty, int depth)
{
    if (!pretty)
        return;
    out += '\n';
    out.append(qsizetype(depth) * 2, ' ');
}

// What is written instead of some values of a tree.
struct InPlace {
    const TextsInPlace* texts = nullptr;
    const ValuesInPlace* values = nullptr;
    const StringsInPlace* strings = nullptr;
};

// Appends the value exactly as nlohmann's dump writes it, compact or pretty,
// nested depth levels deep, without building the whole text a second time;
// a value found in the texts in place is written as its text there, one
// found in the values in place as the value it stands for, one found in the
// strings in place as its string.
void appendValue(TextBuffer& out, const Json& value, bool pretty, int depth, const InPlace& inPlace = {})
{
    if (inPlace.strings) {
        if (const auto kept = inPlace.strings->find(&value); kept != inPlace.strings->end()) {
            appendString(out, kept->second, Utf8::checked);
            return;
        }
    }
    if (inPlace.texts) {
        if (const auto kept = inPlace.texts->find(&value); kept != inPlace.texts->end()) {
            out += kept->second;
            return;
        }
    }
    if (inPlace.values) {
        if (const auto kept = inPlace.values->find(&value); kept != inPlace.values->end()) {
            appendValue(out, *kept->second, pretty, depth, inPlace);
            return;
        }
    }
    switch (value.type()) {
    case Json::value_t::object: {
        const Json::object_t& members = value.get_ref<const Json::object_t&>();
        if (members.empty()) {
            out += "{}";
            break;
        }
        out += '{';
        bool first = true;
        for (const auto& [key, member] : members) {
            if (!std::exchange(first, false))
                out += ',';
            appendBreak(out, pretty, depth + 1);
            appendString(out, key);
            out += pretty ? ": " : ":";
            appendValue(out, member, pretty, depth + 1, inPlace);
        }
        appendBreak(out, pretty, depth);
        out += '}';
        break;
    }
    case Json::value_t::array: {
        if (value.empty()) {
            out += "[]";
            break;
        }
        out += '[';
        bool first = true;
        for (const Json& element : value) {
            if (!std::exchange(first, false))
                out += ',';
            appendBreak(out, pretty, depth + 1);
            appendValue(out, element, pretty, depth + 1, inPlace);
        }
        appendBreak(out, pretty, depth);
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

static_assert(readAheadBytes >= qsizetype(simdjson::SIMDJSON_PADDING));

using Parsers = std::map<int, simdjson::dom::parser>;

// One parser per thread and depth limit in use, kept so that its buffers are reused.
Parsers& threadParsers()
{
    thread_local Parsers parsers;
    return parsers;
}

simdjson::dom::parser& threadParser(int maxDepth)
{
    Parsers& parsers = threadParsers();
    auto parser = parsers.find(maxDepth);
    if (parser == parsers.end())
        parser = parsers.emplace(maxDepth, SimdJson::parserWithDepthLimit(maxDepth)).first;
    return parser->second;
}

// Drops the buffers a text longer than keptBufferBytes made the parser grow.
void giveBackIfLarge(simdjson::dom::parser& parser, int maxDepth)
{
    const size_t kept = size_t(keptBufferBytes);
    if (parser.capacity() > kept || parser.doc.capacity() > kept)
        parser = SimdJson::parserWithDepthLimit(maxDepth);
}

// The thread's parser, taken out while a caller's reader runs between its
// values, so that a text parsed meanwhile cannot overwrite the document
// being read: such a parse gets a parser of its own.
class LentParser {
public:
    explicit LentParser(int maxDepth)
    {
        threadParser(maxDepth);
        m_node = threadParsers().extract(maxDepth);
    }
    ~LentParser()
    {
        giveBackIfLarge(m_node.mapped(), m_node.key());
        threadParsers().insert(std::move(m_node));
    }
    LentParser(const LentParser&) = delete;
    LentParser& operator=(const LentParser&) = delete;

    simdjson::dom::parser& parser() { return m_node.mapped(); }

private:
    Parsers::node_type m_node;
};

qsizetype spareCapacity(const QByteArray& text)
{
    // Capacity is zero for bytes the array does not own.
    return std::max<qsizetype>(0, text.capacity() - text.size());
}

Json parseText(QByteArrayView text, int maxDepth, qsizetype readableBeyondEnd)
{
    simdjson::dom::parser& parser = threadParser(maxDepth);
    if (const std::optional<simdjson::dom::element> root = SimdJson::parse(parser, text, size_t(readableBeyondEnd))) {
        Json value = SimdJson::toJson(*root);
        giveBackIfLarge(parser, maxDepth);
        return value;
    }
    giveBackIfLarge(parser, maxDepth);
    return parseCarefully(text, maxDepth);
}

} // namespace

Json parse(QByteArrayView text, int maxDepth)
{
    return parseText(text, maxDepth, 0);
}

Json parseInPlace(const QByteArray& text, int maxDepth)
{
    return parseText(text, maxDepth, spareCapacity(text));
}

Json parseInPlace(const TextBuffer& text, int maxDepth)
{
    return parseText(text.view(), maxDepth, text.roomAfter());
}

bool readArrayInPlace(const QByteArray& text, const std::function<void(const Json& element)>& read, int maxDepth)
{
    LentParser lent(maxDepth);
    if (const std::optional<simdjson::dom::element> root = SimdJson::parse(lent.parser(), text, size_t(spareCapacity(text)))) {
        if (!root->is_array())
            return false;
        for (const simdjson::dom::element element : simdjson::dom::array(*root))
            read(SimdJson::toJson(element));
        return true;
    }
    const Json value = parseCarefully(text, maxDepth);
    if (!value.is_array())
        return false;
    for (const Json& element : value)
        read(element);
    return true;
}

void read(QByteArrayView text, qsizetype readableAfter, const std::function<void(const JsonView& root)>& reader,
          int maxDepth)
{
    LentParser lent(maxDepth);
    const size_t readable = size_t(std::max<qsizetype>(0, readableAfter));
    if (const std::optional<simdjson::dom::element> root = SimdJson::parse(lent.parser(), text, readable)) {
        reader(SimdJson::view(*root));
        return;
    }
    const Json value = parseCarefully(text, maxDepth);
    reader(JsonView(value));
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
    TextBuffer text;
    appendValue(text, value, false, 0);
    return text.take();
}

QByteArray compact(const Json& value, const ValuesInPlace& values, const StringsInPlace& strings)
{
    // The strings in place are most of such a text: room for them saves
    // moving it at every doubling.
    qsizetype stringBytes = 0;
    for (const auto& [place, string] : strings)
        stringBytes += qsizetype(string.size());
    TextBuffer text;
    text.reserve(stringBytes);
    appendValue(text, value, false, 0, InPlace{nullptr, &values, &strings});
    return text.take();
}

void placeElements(Json& target, const std::map<qint64, Json>& elements, ValuesInPlace& values)
{
    target = Json(elements.size(), nullptr);
    auto place = target.begin();
    for (const auto& [index, element] : elements)
        values.emplace(&*place++, &element);
}

QByteArray pretty(const Json& value)
{
    TextBuffer text;
    appendValue(text, value, true, 0);
    return text.take();
}

QByteArray pretty(const Json& value, const TextsInPlace& texts)
{
    TextBuffer text;
    appendValue(text, value, true, 0, InPlace{&texts, nullptr});
    return text.take();
}

} // namespace duzudevi::JsonText
