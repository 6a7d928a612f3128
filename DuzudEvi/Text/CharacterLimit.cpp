#include "Text/CharacterLimit.h"

#include <QTextBoundaryFinder>

namespace duzudevi {

namespace {

// Below U+0300 every code unit is a character of its own, except CR LF, which
// is one: such a text needs no boundary search. Combining marks, joiners,
// surrogates and every other extending character lie above.
bool eachUnitIsACharacter(QStringView text)
{
    constexpr char16_t firstExtendingUnit = 0x0300;
    char16_t previous = 0;
    for (const QChar unit : text) {
        const char16_t code = unit.unicode();
        if (code >= firstExtendingUnit || (code == u'\n' && previous == u'\r'))
            return false;
        previous = code;
    }
    return true;
}

// Where the first `count` characters end, in UTF-16 units.
qsizetype endOfLeadingCharacters(const QString& text, qsizetype count)
{
    // A character takes at least one unit, so a short text needs no count.
    if (text.size() <= count)
        return text.size();
    // The unit after the first `count` decides whether a character ends there.
    if (eachUnitIsACharacter(QStringView(text).first(count + 1)))
        return count;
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

QString cutShort(const QString& line, qsizetype cutAt, qsizetype cutCharacters)
{
    return line.left(cutAt) + QStringLiteral(" … [%1 more characters]").arg(cutCharacters);
}

} // namespace

qsizetype characterCount(const QString& text)
{
    if (eachUnitIsACharacter(text))
        return text.size();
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
    if (text.size() <= count)
        return false;
    if (eachUnitIsACharacter(text))
        return true;
    return startOfTrailingCharacters(text, count) > 0;
}

QString limitedToCharacters(const QString& line, qsizetype limit)
{
    // A character takes at least one code unit, so short lines need no count.
    if (line.size() <= limit)
        return line;
    if (eachUnitIsACharacter(line))
        return cutShort(line, limit, line.size() - limit);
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
    return cutShort(line, cutAt, kept - limit);
}

} // namespace duzudevi
