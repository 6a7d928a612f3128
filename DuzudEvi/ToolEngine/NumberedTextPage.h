#pragma once

#include <QString>
#include <QStringView>

namespace duzudevi {

// One page of a text as read_file shows it: lines split at line feeds (a
// carriage return stays with its line), each numbered, a line longer than
// maxLineCharacters cut, and no more entries than fit the output budget.
// Characters are user-perceived characters.
struct NumberedTextPage {
    static constexpr qint64 maxLineCharacters = 2000;
    static constexpr qint64 outputBudgetCharacters = 100000;

    qint64 firstLine = 1;
    qint64 lastLine = 0;
    // Entries "<n> | <line>" joined by line feeds.
    QString body;
    qint64 cutLineCount = 0;

    // Line feeds, plus one for a last line without one; 0 for an empty text.
    static qint64 lineCount(QStringView text);
    // Lines from firstLine on, at most lineLimit of them; firstLine must lie
    // within the text. The first entry is shown whatever its length.
    static NumberedTextPage build(QStringView text, qint64 firstLine, qint64 lineLimit);
};

} // namespace duzudevi
