#pragma once

#include <QString>

#include <optional>

namespace duzudevi {

// One page of a long text for the model. Characters are counted as a person
// sees them (grapheme clusters), so a page never splits one.
struct WebTextPage {
    static constexpr qint64 length = 60'000;
    // How far before the full length a page may end at a line break instead.
    static constexpr qint64 lineBreakReach = 4'999;

    QString text;
    // Where the page starts and ends in the whole text, and its length in characters.
    qint64 start = 0;
    qint64 end = 0;
    qint64 characterCount = 0;

    // The page starting at the offset; none when the offset is at or past the end.
    static std::optional<WebTextPage> of(const QString& text, qint64 offset);
    static qint64 characterCountOf(const QString& text);
    // The text's first characters, at most the count.
    static QString prefix(const QString& text, qint64 count);
};

} // namespace duzudevi
