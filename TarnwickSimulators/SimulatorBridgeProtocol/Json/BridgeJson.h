#pragma once

#include "Json/JsonReader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <initializer_list>
#include <string_view>

// The JSON rules both sides of the guest bridges keep: compact text with every
// object's members sorted by name and every "/" written "\/"; whole numbers
// that must fit their field; tagged unions as an object with one case member.
namespace simulatorbridgeprotocol::BridgeJson {

// The deepest element tree read from a guest. A guest is outside this
// service: a deeper tree would make the recursive reading, comparing and
// writing of nodes exhaust the stack, so it is refused as undecodable.
inline constexpr int maxTreeDepth = 512;

// Parses a guest's text. Each tree level takes two JSON levels (the node and
// its children); the rest is room for the envelopes around a tree.
duzudevi::Json parse(QByteArrayView text);

// Compact, sorted, "/" escaped. Throws BridgeEncodingError for a number that
// is not finite (JSON has none) and for text that is not valid UTF-8.
QByteArray write(const duzudevi::Json& value);

// Whole numbers of a field's width. A value that is no number is a type
// mismatch; a fraction or a number outside the width is corrupted data.
qint32 int32(const duzudevi::JsonValueReader& value);
quint32 uint32(const duzudevi::JsonValueReader& value);
qint64 int64(const duzudevi::JsonValueReader& value);
quint64 uint64(const duzudevi::JsonValueReader& value);

// The one member of a tagged union's object that names a case, and that
// member's object. Members that name no case are ignored; none or several
// fail with "Invalid number of keys found, expected one.".
struct UnionCase {
    size_t index;
    duzudevi::JsonObjectReader members;
};
UnionCase oneCase(const duzudevi::JsonObjectReader& outer, std::initializer_list<std::string_view> caseNames);

// Builds a union case: {name: {label: payload}} or {name: members}.
duzudevi::Json tagged(std::string_view caseName, duzudevi::Json members);
duzudevi::Json tagged(std::string_view caseName, std::string_view label, duzudevi::Json payload);

} // namespace simulatorbridgeprotocol::BridgeJson
