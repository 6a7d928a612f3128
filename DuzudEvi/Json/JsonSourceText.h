#pragma once

#include <QByteArrayView>

#include <optional>
#include <string_view>
#include <vector>

// Where values stand in a JSON text that a parser has already accepted, so
// that a value this version cannot read can be written back exactly as it
// stood. Nothing here checks the text; on text that is not valid JSON the
// answers are meaningless, though never outside it.
namespace duzudevi::JsonSourceText {

// The text of each element of the array, in order, from its first byte to
// its last; empty when the text is not an array.
std::vector<QByteArrayView> arrayElements(QByteArrayView text);

// The text of the object's member value under key; of repeated keys the
// last, as the parsers keep it. None when the text is not an object or has
// no such member.
std::optional<QByteArrayView> memberValue(QByteArrayView text, std::string_view key);

} // namespace duzudevi::JsonSourceText
