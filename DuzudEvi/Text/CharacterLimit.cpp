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

} // namespace duzudevi
