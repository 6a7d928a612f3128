#pragma once

#include "Json/Json.h"
#include "Json/JsonView.h"

#include <QByteArrayView>
#include <bit>
#include <optional>
#include <type_traits>
#include <simdjson.h>

// The bridge to simdjson, the parser we use where speed matters. Included
// by sources of the library only: the header is large, and its classes
// depend on the library's own build flags.
namespace duzudevi::SimdJson {

// A parser refusing text nested deeper than maxDepth. It keeps its buffers
// from one text to the next, so reading again costs no fresh memory.
simdjson::dom::parser parserWithDepthLimit(int maxDepth);

// The root of the parsed text, valid until the parser's next parse; none
// when simdjson refuses the text. simdjson reads a little past the end of
// its input: text whose buffer has readableBeyondEnd >= SIMDJSON_PADDING
// more bytes is read where it lies, other text is first copied into the
// parser's own padded buffer. It refuses all that is not JSON, text
// nested maxDepth deep or deeper (one level short of the limit when the
// innermost value is not an empty array or object), and integers past 64
// bits, so a refusal leaves the verdict to the careful reader.
std::optional<simdjson::dom::element> parse(simdjson::dom::parser& parser, QByteArrayView text,
                                            size_t readableBeyondEnd = 0);

// The value as nlohmann's parser would have built it from the same text:
// a non-negative integer is unsigned, and of repeated keys the last wins.
Json toJson(simdjson::dom::element value);

// The integer a number holds, by the JsonNumber rules; none for any other value.
std::optional<qint64> integer(simdjson::dom::element value);

// A view keeps an element as its bytes: a place on its document's tape.
static_assert(sizeof(simdjson::dom::element) == sizeof(JsonView::ParsedElement));
static_assert(std::is_trivially_copyable_v<simdjson::dom::element>);

// A view of the value, valid while the parser keeps its document.
inline JsonView view(simdjson::dom::element value)
{
    return JsonView(std::bit_cast<JsonView::ParsedElement>(value));
}

// The element a view of a parsed value was made of.
inline simdjson::dom::element element(JsonView::ParsedElement parsed)
{
    return std::bit_cast<simdjson::dom::element>(parsed);
}

} // namespace duzudevi::SimdJson
