/*
 * Reads loosely typed JSON arguments, accepting a value given as a string where a boolean or
 * number was meant. A missing or unsuitable value becomes false or none instead of an error, so
 * callers can't tell a missing flag from a malformed one.
 */
#include "Core/Shell/ShellArguments.h"

#include "Json/JsonNumber.h"

#include <cmath>
#include <string_view>

namespace vosk {

namespace {

std::string_view trimmingSpacesAndTabs(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // For " 42 " first is 1 and the last kept index is 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

bool boolArgument(const duzudevi::Json* value)
{
    if (value == nullptr)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    if (!value->is_string())
        return false;
    const std::string_view text = trimmingSpacesAndTabs(value->get_ref<const std::string&>());
    return QByteArrayView(text.data(), qsizetype(text.size())).compare("true", Qt::CaseInsensitive) == 0;
}

std::optional<qint64> intArgument(const duzudevi::Json* value)
{
    if (value == nullptr)
        return std::nullopt;
    // Floats must be caught before is_number(), which is true for them too. Truncation gives 2 for
    // 2.9 and -2 for -2.9.
    if (value->is_number_float())
        return duzudevi::JsonNumber::fromDouble(std::trunc(value->get<double>()));
    if (value->is_number())
        return duzudevi::JsonNumber::integer(*value);
    if (value->is_string())
        return duzudevi::JsonNumber::fromDigits(trimmingSpacesAndTabs(value->get_ref<const std::string&>()));
    return std::nullopt;
}

} // namespace vosk
