#pragma once

#include "Json/Json.h"
#include "Json/JsonView.h"
#include "Json/TextBuffer.h"

#include <QByteArrayView>

#include <functional>
#include <map>
#include <optional>
#include <string_view>

namespace duzudevi::JsonText {

// Deep enough for every form we read; shallow enough that copying, dumping
// and destroying the value (all recursive) cannot exhaust the stack.
inline constexpr int defaultMaxDepth = 256;

// Parses JSON text, refusing text nested deeper than maxDepth. Throws
// JsonDecodeError on malformed or too deeply nested text. simdjson reads the
// text; nlohmann judges what it refuses, so both accept the same texts.
// Each thread keeps its parser's buffers, sized for the largest text it
// read up to keptBufferBytes, so reading such a file again costs no fresh
// memory.
Json parse(QByteArrayView text, int maxDepth = defaultMaxDepth);

// The largest text whose reading buffers a thread keeps for the next read.
// A larger text's (a long chat's history) go back once it is read: kept,
// they would hold several times its size for the rest of the process.
inline constexpr qsizetype keptBufferBytes = 8 * 1024 * 1024;

// Spare bytes after a text that let parseInPlace() read it without a copy.
inline constexpr qsizetype readAheadBytes = 64;

// As parse(); text whose buffer has readAheadBytes of spare capacity after
// it is read where it lies rather than copied, which saves a large file's
// worth of fresh memory.
Json parseInPlace(const QByteArray& text, int maxDepth = defaultMaxDepth);
// The same for a text buffer, read where it lies when it has room for
// readAheadBytes after its text.
Json parseInPlace(const TextBuffer& text, int maxDepth = defaultMaxDepth);

// As parseInPlace(), for a text holding an array of many large values: each
// element is built and handed to read in turn, and goes before the next is
// built, so the whole array never exists as one value, a second copy of
// every string in the text. False, having read nothing, when the text is
// JSON but no array; what read throws goes to the caller.
bool readArrayInPlace(const QByteArray& text, const std::function<void(const Json& element)>& read,
                      int maxDepth = defaultMaxDepth);

// As parse(), with the same limits and refusals, for a reader of a few
// members of a large text: the root is handed to reader where the parser left
// it, and no tree of the text is built. The text is read where it lies when
// the readableAfter bytes past its end, which must be readable, are at least
// readAheadBytes. A text parsed while reader runs leaves the root as it was;
// what reader throws goes to the caller.
void read(QByteArrayView text, qsizetype readableAfter, const std::function<void(const JsonView& root)>& reader,
          int maxDepth = defaultMaxDepth);

// The text as a JSON object; none when it is not valid JSON or not an object.
std::optional<Json> parseObject(QByteArrayView text);

// Compact text; keys sorted (nlohmann objects keep their keys sorted), "/" not escaped.
QByteArray compact(const Json& value);

// Values of a tree, by address, and the value each is written as instead of
// its own: a large value kept elsewhere takes its place in the text without
// being copied into the tree.
using ValuesInPlace = std::map<const Json*, const Json*>;

// Values of a tree, by address, and the UTF-8 each is written as instead,
// as a JSON string: a long text kept elsewhere takes its place in the text
// without being copied into the tree. The caller has checked that it is
// UTF-8, which is not checked again.
using StringsInPlace = std::map<const Json*, std::string_view>;

// As compact(value), except that each value of the tree found in values is
// written as the value it stands for, and each found in strings as its string.
QByteArray compact(const Json& value, const ValuesInPlace& values, const StringsInPlace& strings = {});

// Makes target an array whose elements stand in values for those of
// elements, in their order.
void placeElements(Json& target, const std::map<qint64, Json>& elements, ValuesInPlace& values);

// Indented text for the state files people may open.
QByteArray pretty(const Json& value);

// Values of a tree, by address, and the text each is written as instead of its own.
using TextsInPlace = std::map<const Json*, QByteArrayView>;

// As pretty(value), except that each value of the tree found in texts is
// written as its text there, byte for byte.
QByteArray pretty(const Json& value, const TextsInPlace& texts);

} // namespace duzudevi::JsonText
