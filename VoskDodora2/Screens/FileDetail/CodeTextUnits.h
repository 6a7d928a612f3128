#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace vosk {

// The UTF-16 code units of a QString, as the syntax core reads them.
inline std::u16string_view codeUnitsOf(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

// A text read from a text document, whose blocks end in U+2029, with line
// feeds in their place (every other unit kept as it is).
inline std::u16string lineFeedUnitsOf(const QString& documentText)
{
    std::u16string units(codeUnitsOf(documentText));
    for (char16_t& unit : units) {
        if (unit == u'\u2029')
            unit = u'\n';
    }
    return units;
}

} // namespace vosk
