#pragma once

#include <cstddef>
#include <string_view>

// Tests on single UTF-16 code units and delimiters that every grammar of the
// code editor shares. Only ASCII is told apart; every unit of 128 or more is
// left to the grammar (most count it as part of a name).
namespace vosk::syntax_units {

// Blanks inside a line; the line feed never occurs there.
constexpr bool isBlank(char16_t unit)
{
    return unit == 9 || unit == 11 || unit == 12 || unit == 13 || unit == 32;
}

constexpr bool isAsciiLetter(char16_t unit)
{
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
}

constexpr bool isAsciiCapital(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z';
}

constexpr bool isAsciiSmallLetter(char16_t unit)
{
    return unit >= u'a' && unit <= u'z';
}

constexpr bool isDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

constexpr bool isHexDigit(char16_t unit)
{
    return isDigit(unit) || (unit >= u'a' && unit <= u'f') || (unit >= u'A' && unit <= u'F');
}

constexpr char16_t asciiLowered(char16_t unit)
{
    return isAsciiCapital(unit) ? char16_t(unit + (u'a' - u'A')) : unit;
}

// Whether the whole of a non-empty delimiter stands in text at position.
constexpr bool matchesAt(std::u16string_view text, std::ptrdiff_t position, std::u16string_view delimiter)
{
    if (delimiter.empty() || position < 0 || std::size_t(position) + delimiter.size() > text.size())
        return false;
    return text[std::size_t(position)] == delimiter.front()
        && text.substr(std::size_t(position), delimiter.size()) == delimiter;
}

// The first position at or after position that is not a blank (the end of
// the text when only blanks follow).
constexpr std::ptrdiff_t skipBlanks(std::u16string_view text, std::ptrdiff_t position)
{
    while (std::size_t(position) < text.size() && isBlank(text[std::size_t(position)]))
        ++position;
    return position;
}

// Where a delimiter first stands at or after position, or -1.
constexpr std::ptrdiff_t findFrom(std::u16string_view text, std::u16string_view delimiter, std::ptrdiff_t position)
{
    const std::size_t found = text.find(delimiter, std::size_t(position));
    return found == std::u16string_view::npos ? -1 : std::ptrdiff_t(found);
}

} // namespace vosk::syntax_units
