#pragma once

#include "Json/Json.h"

#include <QString>

#include <optional>
#include <string_view>

// Loose reads of GitHub's answers for the GitHub tools: a member that is
// missing, null or of another type is absent.
namespace duzudevi::GitHubAnswerFields {

// The member as an integer by the JSON number rules; never a string.
std::optional<qint64> integer(const Json& object, std::string_view key);
// A text one object down ("head" then "ref").
std::optional<QString> nestedText(const Json& object, std::string_view outer, std::string_view inner);

} // namespace duzudevi::GitHubAnswerFields
