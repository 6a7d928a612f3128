#pragma once

#include "Foundation/Date.h"
#include "Json/Json.h"

#include <QByteArray>
#include <QString>

#include <string_view>
#include <utility>
#include <vector>

namespace duzudevi {

class JsonObjectReader;
class JsonValueReader;

// The JSON conventions every integration file and stored value shares.
namespace IntegrationJson {

// The writer of every integration file: pretty-printed, keys sorted,
// slashes not escaped.
QByteArray encode(const Json& value);

// Dates as ISO 8601 date-times in UTC to the whole second; reading refuses
// any other text.
Json dateToJson(Date date);
Date decodeDate(const JsonValueReader& value);

// A JSON object with exactly one member named after one of the cases (members of
// other names do not count): that case's name and value. Fails with "Invalid
// number of keys found, expected one." otherwise.
std::pair<std::string_view, JsonValueReader> singleCase(const JsonValueReader& value,
                                                        const std::vector<std::string_view>& caseNames);

} // namespace IntegrationJson
} // namespace duzudevi
