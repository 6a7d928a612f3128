#include "Text/CharacterLimit.h"

#include <QTextBoundaryFinder>

namespace duzudevi {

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

std::optional<qsizetype> endOfFirstCharacters(const QString& text, qsizetype limit)
{
    // A character takes at least one unit, so a short text needs no count.
    if (text.size() <= limit)
        return std::nullopt;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype counted = 0;
    while (counted < limit && finder.toNextBoundary() >= 0)
        ++counted;
    if (finder.position() < 0 || finder.position() >= text.size())
        return std::nullopt;
    return finder.position();
}

} // namespace duzudevi
