#include "ToolEngine/WebTextPage.h"

#include <QTextBoundaryFinder>

#include <limits>

namespace duzudevi {

namespace {

// Moves the finder on by up to count characters, stopping at the end of the
// text (where the finder would otherwise lose its place); returns how many
// it passed.
qint64 advanceCharacters(QTextBoundaryFinder& finder, qsizetype textLength, qint64 count)
{
    qint64 passed = 0;
    while (passed < count && finder.position() < textLength) {
        finder.toNextBoundary();
        ++passed;
    }
    return passed;
}

// From a position that may lie inside a character (the line feed of a
// carriage return and line feed), counting that character whole.
qint64 charactersBetween(const QString& text, qsizetype from, qsizetype to)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(from);
    qint64 count = 0;
    while (finder.position() < to) {
        finder.toNextBoundary();
        ++count;
    }
    return count;
}

} // namespace

qint64 WebTextPage::characterCountOf(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    return advanceCharacters(finder, text.size(), std::numeric_limits<qint64>::max());
}

QString WebTextPage::prefix(const QString& text, qint64 count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    advanceCharacters(finder, text.size(), count);
    return text.left(finder.position());
}

std::optional<WebTextPage> WebTextPage::of(const QString& text, qint64 offset)
{
    WebTextPage page;
    page.characterCount = characterCountOf(text);
    if (offset >= page.characterCount)
        return std::nullopt;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    advanceCharacters(finder, text.size(), offset);
    const qsizetype startPosition = finder.position();
    qint64 pageLength = advanceCharacters(finder, text.size(), length);
    qsizetype endPosition = finder.position();
    if (offset + pageLength < page.characterCount) {
        const qsizetype lineBreak = text.lastIndexOf(u'\n', endPosition - 1);
        if (lineBreak >= startPosition) {
            const qint64 fromLineBreak = charactersBetween(text, lineBreak, endPosition);
            if (fromLineBreak <= lineBreakReach) {
                endPosition = lineBreak + 1;
                pageLength -= fromLineBreak - 1;
            }
        }
    }
    page.text = text.mid(startPosition, endPosition - startPosition);
    page.start = offset;
    page.end = offset + pageLength;
    return page;
}

} // namespace duzudevi
