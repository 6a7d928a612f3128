#pragma once

#include <QString>

namespace duzudevi {

// The text without the spaces and tabs around it; line breaks stay, as they
// make some values invalid rather than padded.
inline QString trimmedOfSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto isBlank = [](QChar character) { return character == u' ' || character == u'\t'; };
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

} // namespace duzudevi
