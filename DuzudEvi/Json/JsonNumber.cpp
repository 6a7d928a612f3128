/*
 * Turns JSON numbers and digit strings into qint64, giving nullopt where no exact value exists.
 * The form in which the parser stored a number picks the conversion, and strings of digits take a
 * path of their own. Each range check comes before the cast or the multiplication that could
 * overflow.
 */
#include "Json/JsonNumber.h"

#include <cmath>
#include <limits>

namespace duzudevi::JsonNumber {

namespace {

constexpr quint64 largestInteger = quint64(std::numeric_limits<qint64>::max());

} // namespace

std::optional<qint64> fromUnsigned(quint64 value)
{
    if (value > largestInteger)
        return std::nullopt;
    return qint64(value);
}

std::optional<qint64> fromDouble(double value)
{
    // 2^63 is the first double past the signed range; the check also keeps the conversion defined.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(value) || std::trunc(value) != value || value >= limit || value < -limit)
        return std::nullopt;
    return qint64(value);
}

std::optional<qint64> integer(const Json& value)
{
    // nlohmann counts unsigned values as integers too, so this test must come first; otherwise a
    // value past the signed range would reach get<qint64>() unchecked.
    if (value.is_number_unsigned())
        return fromUnsigned(value.get<quint64>());
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float())
        return fromDouble(value.get<double>());
    return std::nullopt;
}

std::optional<qint64> fromDigits(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // The magnitude of the most negative integer is one more than the largest.
    const quint64 largestMagnitude = largestInteger + (negative ? 1 : 0);
    quint64 magnitude = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        const quint64 digitValue = quint64(digit - '0');
        // Tested before multiplying, so magnitude cannot overflow. After 922337203685477580, a
        // digit 8 gives the bound 922337203685477579 and is refused; with a minus sign the bound
        // is 922337203685477580 and it passes.
        if (magnitude > (largestMagnitude - digitValue) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digitValue;
    }
    // Negating while still unsigned also covers 2^63, whose positive value no qint64 can hold.
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

std::optional<qint64> integerOrDigits(const Json& value)
{
    if (value.is_string())
        return fromDigits(value.get_ref<const std::string&>());
    return integer(value);
}

} // namespace duzudevi::JsonNumber
