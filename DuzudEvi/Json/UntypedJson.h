#pragma once

#include "Json/Json.h"

#include <QString>
#include <optional>
#include <string_view>

namespace duzudevi::UntypedJson {

// Lenient lookups in the loop's untyped message and provider dictionaries.
// A value of another kind, or a container that is not an object, reads as
// absent: the readers of these forms skip what they do not understand.

// The member when the value is an object that has it (null included).
const Json* member(const Json& object, std::string_view key);
const Json* objectMember(const Json& object, std::string_view key);
const Json* arrayMember(const Json& object, std::string_view key);

QString text(const Json& string);
std::optional<QString> stringMember(const Json& object, std::string_view key);
// The string member when it is a string that is not empty.
std::optional<QString> nonEmptyStringMember(const Json& object, std::string_view key);
// The string member, or the empty string.
QString stringMemberOrEmpty(const Json& object, std::string_view key);
// The string member, or the fallback (such as "missing" for a log field).
QString stringMemberOr(const Json& object, std::string_view key, const QString& fallback);
bool hasStringType(const Json& block, std::string_view type);

// A count as providers send it: an integer or a string of digits, by the
// JsonNumber rules. A fraction, booleans and everything else are absent.
std::optional<qint64> integerValue(const Json& value);
// The count at key of an object that may itself be absent; 0 when either is
// absent or the value is no count.
qint64 countOrZero(const Json* object, std::string_view key);
// An integer by the JsonNumber rules (3.0 is one, 2.5 is not); never a string.
std::optional<qint64> wholeNumber(const Json& value);
// The member's whole number; none when it is missing or no whole number.
std::optional<qint64> wholeMember(const Json& object, std::string_view key);

// The first bytes of a body as text for a log, or "Unable to decode" when
// they are not valid UTF-8 (a character cut at the limit counts as invalid).
QString dataSample(const QByteArray& body, qsizetype limit);

// JSON text that is an array of objects, parsed; none for anything else.
std::optional<Json> arrayOfObjects(const QByteArray& text);

} // namespace duzudevi::UntypedJson
