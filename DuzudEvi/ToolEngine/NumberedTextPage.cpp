/*
 * Builds one numbered page of a text by walking it from line feed to line feed. Lines before the
 * page are skipped; each later line is cut if too long, given its number and charged against a
 * character budget until the budget, the line limit or the text runs out. Lengths are counted in
 * graphemes, while offsets into the text are UTF-16 units.
 */
#include "ToolEngine/NumberedTextPage.h"

#include <QTextBoundaryFinder>

namespace duzudevi {

namespace {

constexpr QChar pageLineFeed = u'\n';

qint64 pageCharacterCount(QStringView text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qint64 count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// The end of the line that starts at start: its line feed, or the text's end.
qsizetype pageLineEnd(QStringView text, qsizetype start)
{
    const qsizetype lineFeed = text.indexOf(pageLineFeed, start);
    return lineFeed < 0 ? text.size() : lineFeed;
}

struct ShownLine {
    QString text;
    bool wasCut = false;
};

ShownLine pageShownLine(QStringView line)
{
    // A grapheme takes at least one UTF-16 unit, so a line this short cannot exceed the limit and
    // needs no boundary search.
    if (line.size() <= NumberedTextPage::maxLineCharacters)
        return {line.toString(), false};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line.data(), line.size());
    qsizetype cutOffset = 0;
    for (qint64 characters = 0; characters < NumberedTextPage::maxLineCharacters; ++characters) {
        cutOffset = finder.toNextBoundary();
        // Reaching the end within the limit means the line has many units but few enough
        // graphemes, so it is shown whole.
        if (cutOffset == line.size())
            return {line.toString(), false};
    }
    qint64 rest = 0;
    while (finder.toNextBoundary() != -1)
        ++rest;
    return {line.first(cutOffset).toString() + QStringLiteral(" \u2026 [%1 more characters]").arg(rest), true};
}

} // namespace

qint64 NumberedTextPage::lineCount(QStringView text)
{
    if (text.isEmpty())
        return 0;
    const qint64 lineFeeds = text.count(pageLineFeed);
    return text.endsWith(pageLineFeed) ? lineFeeds : lineFeeds + 1;
}

NumberedTextPage NumberedTextPage::build(QStringView text, qint64 firstLine, qint64 lineLimit)
{
    NumberedTextPage page;
    page.firstLine = firstLine;
    page.lastLine = firstLine - 1;
    qsizetype start = 0;
    // Each step lands just past a line feed, so firstLine 3 takes two steps.
    for (qint64 skipped = 1; skipped < firstLine; ++skipped)
        start = pageLineEnd(text, start) + 1;

    qint64 budget = outputBudgetCharacters;
    for (qint64 number = firstLine; number - firstLine < lineLimit && start < text.size(); ++number) {
        const qsizetype end = pageLineEnd(text, start);
        const ShownLine shown = pageShownLine(text.sliced(start, end - start));
        const QString entry = QString::number(number) + QStringLiteral(" | ") + shown.text + pageLineFeed;
        const qint64 length = pageCharacterCount(entry);
        // The first entry may exceed the budget and leave it negative; the next entry then fails
        // this test, so the page ends there.
        if (length > budget && number != firstLine)
            break;
        page.body += entry;
        budget -= length;
        page.lastLine = number;
        page.cutLineCount += shown.wasCut ? 1 : 0;
        start = end + 1;
    }
    // Every entry ends in a line feed, so the last one is removed to leave them as separators.
    page.body.chop(1);
    return page;
}

} // namespace duzudevi
