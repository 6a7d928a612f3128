#include "Text/CharacterLimit.h"

#include <QTextBoundaryFinder>

namespace duzudevi {

namespace {

// Where the first `count` characters end, in UTF-16 units.
qsizetype endOfLeadingCharacters(const QString& text, qsizetype count)
{
    // A character takes at least one unit, so a short text needs no count.
    if (text.size() <= count)
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype counted = 0; counted < count && finder.position() < text.size(); ++counted)
        finder.toNextBoundary();
    return finder.position();
}

// Where the last `count` characters start, in UTF-16 units.
qsizetype startOfTrailingCharacters(const QString& text, qsizetype count)
{
    if (text.size() <= count)
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    for (qsizetype counted = 0; counted < count && finder.position() > 0; ++counted)
        finder.toPreviousBoundary();
    return finder.position();
}

} // namespace

qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (boundaries.toNextBoundary() != -1)
        ++count;
    return count;
}

QString firstCharacters(const QString& text, qsizetype count)
{
    return text.left(endOfLeadingCharacters(text, count));
}

QString lastCharacters(const QString& text, qsizetype count)
{
    return text.mid(startOfTrailingCharacters(text, count));
}

bool hasMoreCharactersThan(const QString& text, qsizetype count)
{
    return startOfTrailingCharacters(text, count) > 0;
}

QString limitedToCharacters(const QString& line, qsizetype limit)
{
    // A character takes at least one code unit, so short lines need no count.
    if (line.size() <= limit)
        return line;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    qsizetype kept = 0;
    qsizetype cutAt = line.size();
    while (finder.toNextBoundary() >= 0) {
        ++kept;
        if (kept == limit)
            cutAt = finder.position();
        if (finder.position() >= line.size())
            break;
    }
    if (kept <= limit)
        return line;
    return line.left(cutAt) + QStringLiteral(" … [%1 more characters]").arg(kept - limit);
}

} // namespace duzudevi
