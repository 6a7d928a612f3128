#include "Json/SimdJson.h"

#include "Foundation/HugePages.h"
#include "Json/JsonNumber.h"

#include <new>

namespace duzudevi::SimdJson {

namespace {

// Grows the parser's buffers before it reads a text longer than any it read
// before, asking for huge pages for the document's: a large text fills its
// string buffer with a copy of nearly every byte, in memory new to the
// process. The sizes are those simdjson's document allocates for a text of
// that length (the document is public for uses such as this). False when
// the memory could not be had.
bool growFor(simdjson::dom::parser& parser, size_t length)
{
    if (parser.capacity() < length && parser.allocate(length, parser.max_depth()) != simdjson::SUCCESS)
        return false;
    if (parser.doc.capacity() >= length)
        return true;
    if (parser.doc.allocate(length) != simdjson::SUCCESS)
        return false;
    HugePages::advise(parser.doc.string_buf.get(), 5 * length / 3);
    HugePages::advise(parser.doc.tape.get(), length * sizeof(uint64_t));
    return true;
}

} // namespace

simdjson::dom::parser parserWithDepthLimit(int maxDepth)
{
    simdjson::dom::parser parser;
    if (parser.allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY, size_t(maxDepth)) != simdjson::SUCCESS)
        throw std::bad_alloc();
    return parser;
}

std::optional<simdjson::dom::element> parse(simdjson::dom::parser& parser, QByteArrayView text,
                                            size_t readableBeyondEnd)
{
    // An empty text is no JSON; simdjson must not be handed its null data.
    if (text.isEmpty())
        return std::nullopt;
    const bool copyFirst = readableBeyondEnd < simdjson::SIMDJSON_PADDING;
    if (size_t(text.size()) > parser.max_capacity() || !growFor(parser, size_t(text.size())))
        return std::nullopt;
    simdjson::dom::element root;
    if (parser.parse(text.data(), size_t(text.size()), copyFirst).get(root) != simdjson::SUCCESS)
        return std::nullopt;
    return root;
}

Json toJson(simdjson::dom::element value)
{
    switch (value.type()) {
    case simdjson::dom::element_type::ARRAY: {
        Json array = Json::array();
        for (const simdjson::dom::element element : simdjson::dom::array(value))
            array.push_back(toJson(element));
        return array;
    }
    case simdjson::dom::element_type::OBJECT: {
        Json object = Json::object();
        for (const simdjson::dom::key_value_pair member : simdjson::dom::object(value))
            object[std::string(member.key)] = toJson(member.value);
        return object;
    }
    case simdjson::dom::element_type::INT64: {
        const int64_t number = int64_t(value);
        return number >= 0 ? Json(uint64_t(number)) : Json(number);
    }
    case simdjson::dom::element_type::UINT64:
        return uint64_t(value);
    case simdjson::dom::element_type::DOUBLE:
        return double(value);
    case simdjson::dom::element_type::STRING:
        return std::string(std::string_view(value));
    case simdjson::dom::element_type::BOOL:
        return bool(value);
    case simdjson::dom::element_type::NULL_VALUE:
        return nullptr;
    }
    return nullptr;
}

std::optional<qint64> integer(simdjson::dom::element value)
{
    switch (value.type()) {
    case simdjson::dom::element_type::INT64:
        return int64_t(value);
    case simdjson::dom::element_type::UINT64:
        return JsonNumber::fromUnsigned(uint64_t(value));
    case simdjson::dom::element_type::DOUBLE:
        return JsonNumber::fromDouble(double(value));
    default:
        return std::nullopt;
    }
}

} // namespace duzudevi::SimdJson
