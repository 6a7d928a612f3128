#pragma once

#include "Json/Json.h"

#include <QtGlobal>
#include <optional>
#include <string_view>

// The one set of number rules every JSON reader here follows, whichever
// parser made the value. An integer is a whole number within the signed
// 64-bit range, however it was written (7, 7.0, 7e0): a fraction (2.5) is
// no integer, and neither is an unsigned number past that range, so nothing
// is ever cut toward zero or wrapped (2^64-1 never reads as -1).
namespace duzudevi::JsonNumber {

std::optional<qint64> fromUnsigned(quint64 value);
std::optional<qint64> fromDouble(double value);

// The integer a JSON value holds; none for a value that is no number.
std::optional<qint64> integer(const Json& value);

// Decimal digits with an optional leading "+" or "-", as providers send
// counts and indexes in strings; nothing else (no blanks, points or exponents).
std::optional<qint64> fromDigits(std::string_view text);

// The lenient reading of providers' counts and indexes: an integer, or a
// string of digits; none for anything else.
std::optional<qint64> integerOrDigits(const Json& value);

} // namespace duzudevi::JsonNumber
