#pragma once

#include "Json/Json.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace duzudevi {

// Reading the members of provider JSON kept as trees (events themselves are
// read with StreamEventValue). Providers are loose about types, so every
// reader here gives "absent" for a value of the wrong type.
namespace StreamJson {

// The member when it is of the kind named; else null.
const Json* object(const Json& parent, std::string_view key);
const std::string* string(const Json& parent, std::string_view key);

// The member's text, empty when it is absent or not a string.
std::string_view stringOrEmpty(const Json& parent, std::string_view key);

// A string member, made empty first when it is absent or not a string.
std::string& stringMember(Json& target, std::string_view key);

// The value of a string argument inside argument text that is still
// streaming, once its closing quote has arrived, escapes resolved.
std::optional<QString> partialStringValue(std::string_view key, std::string_view argumentText);

QString toQString(std::string_view utf8);

} // namespace StreamJson

} // namespace duzudevi
