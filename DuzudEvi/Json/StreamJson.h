#pragma once

#include "Json/Json.h"

#include <QString>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace duzudevi {

// Reading the members of streamed provider events. Providers are loose about
// types, so every reader here gives "absent" for a value of the wrong type.
namespace StreamJson {

// The member when it is an object, an array, a string; else null.
const Json* object(const Json& parent, std::string_view key);
const Json* array(const Json& parent, std::string_view key);
const std::string* string(const Json& parent, std::string_view key);

// The member's text, empty when it is absent or not a string.
std::string_view stringOrEmpty(const Json& parent, std::string_view key);

// An index member: an integral JSON number, or a string of decimal digits.
std::optional<qint64> index(const Json& parent, std::string_view key);

// Copies the named members; a null member never replaces an earlier value.
void copyMembers(Json& target, const Json& source, std::initializer_list<std::string_view> keys);

// Appends to a string member, made empty first when it is absent or not a string.
void appendToString(Json& target, std::string_view key, std::string_view piece);

// The text of a provider's error event.
QString streamErrorMessage(const Json& event);

// The value of a string argument inside argument text that is still
// streaming, once its closing quote has arrived, escapes resolved.
std::optional<QString> partialStringValue(std::string_view key, std::string_view argumentText);

QString toQString(std::string_view utf8);

} // namespace StreamJson

} // namespace duzudevi
