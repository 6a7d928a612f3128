/*
 * Turns a kept text into numbered pages for the agent, either by line range or by pattern. Both
 * ways split the text into lines and fill a NumberedPage until its character budget or a line
 * limit stops them. The message then ends with the offset at which the next call should continue.
 * Line numbers and offsets count from 1, while the vector of lines is indexed from 0.
 */
#include "Core/Integrations/Calls/KeptOutputPages.h"

#include "Core/Integrations/Calls/PluralWord.h"
#include "Text/CharacterLimit.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringMatcher>

#include <functional>
#include <vector>

namespace vosk::IntegrationTools {

namespace {

// PCRE2 gives up a match after this many backtracking steps; a runaway
// pattern then counts as not matching that line instead of hanging.
const QString matchLimitPrefix = QStringLiteral("(*LIMIT_MATCH=1000000)");

// The lines of a kept text: its pieces between newlines, without the empty
// piece after a final newline.
std::vector<QStringView> keptTextLines(const QString& text)
{
    // The views point into the given text, which has to outlive them. The text "a\n\nb\n" gives
    // "a", an empty line and "b"; an empty text gives no lines.
    std::vector<QStringView> lines;
    const QStringView whole(text);
    qsizetype start = 0;
    while (start < whole.size()) {
        const qsizetype newline = whole.indexOf(QLatin1Char('\n'), start);
        if (newline < 0) {
            lines.push_back(whole.sliced(start));
            break;
        }
        lines.push_back(whole.sliced(start, newline - start));
        // After a final newline this equals the size, which ends the loop without adding an empty
        // line.
        start = newline + 1;
    }
    return lines;
}

qint64 startLine(std::optional<qint64> offset)
{
    return offset && *offset > 1 ? *offset : 1;
}

// Numbered lines gathered against the page's character budget.
struct NumberedPage {
    QString text;
    qsizetype characters = 0;
    qsizetype lines = 0;
    int cutLines = 0;

    // Adds the line unless the page already holds one and the line does not
    // fit in what is left of the budget.
    bool take(QStringView line, qint64 number)
    {
        // Counted apart from the page's total, so a line that is then refused does not add to
        // cutLines.
        int cut = 0;
        const QString numbered = numberedLine(line, number, cut);
        const qsizetype size = duzudevi::characterCount(numbered);
        // The first line is accepted whatever its size, so a page cannot come back empty and leave
        // the agent stuck at the same offset.
        if (lines > 0 && size > keptPageCharacterLimit - characters)
            return false;
        text += numbered;
        characters += size;
        ++lines;
        cutLines += cut;
        return true;
    }

    // Drops the last newline because the notes added after the body bring their own.
    QString body() const { return text.endsWith(QLatin1Char('\n')) ? text.chopped(1) : text; }
};

QString cutLinesNote(const NumberedPage& page)
{
    if (page.cutLines == 0)
        return {};
    return QStringLiteral("\nLines longer than ") + QLocale().toString(qint64(keptLineCharacterLimit))
        + QStringLiteral(" characters are cut short above.");
}

// The default line limit applies only when no limit was given; a larger one asked for is held back
// just by the character budget. Capping at the line count also keeps the caller's sum from
// overflowing on a huge limit.
qint64 pageSize(std::optional<qint64> limit, qint64 lineCount)
{
    if (!limit)
        return std::min<qint64>(keptPageLineLimit, lineCount);
    if (*limit < 1)
        return 1;
    return std::min(*limit, lineCount);
}

using KeptLineTest = std::function<bool(QStringView)>;

// Lines of a text that is valid UTF-16 as a whole are matched without PCRE2
// checking each line again.
KeptLineTest keptLineTest(const QString& pattern, bool validText)
{
    QRegularExpression expression(matchLimitPrefix + pattern, QRegularExpression::CaseInsensitiveOption
                                                                  | QRegularExpression::UseUnicodePropertiesOption);
    if (!expression.isValid()) {
        // A pattern that is not a valid expression is searched for as plain text, without the
        // prefix: "foo(" finds the lines that contain "foo(".
        const QStringMatcher matcher(pattern, Qt::CaseInsensitive);
        return [matcher](QStringView line) { return matcher.indexIn(line) >= 0; };
    }
    // Compiles the expression up front, as it is run on many lines.
    expression.optimize();
    // The check can be skipped for lines of a valid text because cutting at newlines never splits
    // a surrogate pair.
    const QRegularExpression::MatchOptions options
        = validText ? QRegularExpression::DontCheckSubjectStringMatchOption : QRegularExpression::NoMatchOption;
    // Each line is matched as a subject of its own, so ^ and $ stand for its ends and no match can
    // span two lines.
    return [expression, options](QStringView line) {
        return expression.match(line, 0, QRegularExpression::NormalMatch, options).hasMatch();
    };
}

} // namespace

QString numberedLine(QStringView line, qint64 number, int& cutLines)
{
    const QString whole = line.toString();
    const bool cut = duzudevi::hasMoreCharactersThan(whole, keptLineCharacterLimit);
    if (cut)
        ++cutLines;
    const QString shown = cut ? duzudevi::limitedToCharacters(whole, keptLineCharacterLimit) : whole;
    return QString::number(number) + QStringLiteral(" | ") + shown + QLatin1Char('\n');
}

PackToolOutcome readLines(const QString& text, const QString& id, std::optional<qint64> offset,
                          std::optional<qint64> limit)
{
    const std::vector<QStringView> lines = keptTextLines(text);
    const qint64 lineCount = qint64(lines.size());
    // An empty output is a success whatever the offset, so it is answered before the offset is
    // checked.
    if (lineCount == 0)
        return PackToolOutcome::plain(true, QStringLiteral("Output ") + id + QStringLiteral(" is empty."));
    const qint64 start = startLine(offset);
    if (lineCount < start)
        return PackToolOutcome::failure(QStringLiteral("offset ") + QString::number(start)
                                        + QStringLiteral(" is past the end of output ") + id
                                        + QStringLiteral(", which has ") + QString::number(lineCount) + QLatin1Char(' ')
                                        + pluralWord(QStringLiteral("line"), lineCount) + QLatin1Char('.'));

    const qint64 end = std::min(lineCount, start - 1 + pageSize(limit, lineCount));
    NumberedPage page;
    // Holds the number of the last line shown, which is also the index of the next one to take.
    qint64 last = start - 1;
    while (last < end && page.take(lines[std::size_t(last)], last + 1))
        ++last;

    QString message;
    if (start == 1 && last == lineCount)
        message = QStringLiteral("Output ") + id + QStringLiteral(" (") + QString::number(lineCount) + QLatin1Char(' ')
            + pluralWord(QStringLiteral("line"), lineCount) + QStringLiteral("):\n");
    else
        message = QStringLiteral("Output ") + id + QStringLiteral(", lines ") + QString::number(start) + QLatin1Char('-')
            + QString::number(last) + QStringLiteral(" of ") + QString::number(lineCount) + QStringLiteral(":\n");
    message += page.body();
    // Counts from the last line really shown, so lines dropped by the character budget are offered
    // again along with those beyond the limit.
    if (const qint64 remaining = lineCount - last; remaining > 0)
        message += QStringLiteral("\n... ") + QString::number(remaining) + QStringLiteral(" more ")
            + pluralWord(QStringLiteral("line"), remaining)
            + QStringLiteral(". Call read_integration_output with offset ") + QString::number(last + 1)
            + QStringLiteral(" to read on.");
    message += cutLinesNote(page);
    return PackToolOutcome::plain(true, message);
}

PackToolOutcome findLines(const QString& text, const QString& id, const QString& pattern,
                          std::optional<qint64> offset)
{
    const std::vector<QStringView> lines = keptTextLines(text);
    const qint64 start = startLine(offset);
    const KeptLineTest matches = keptLineTest(pattern, text.isValidUtf16());

    NumberedPage page;
    qint64 unshown = 0;
    qint64 firstUnshown = 0;
    // A start past the end skips the loop and is answered as no match, not as a failure.
    for (qint64 index = start - 1; index < qint64(lines.size()); ++index) {
        const QStringView line = lines[std::size_t(index)];
        if (!matches(line))
            continue;
        // Once one match is left out, no later one is taken, even a shorter one that would fit.
        // The shown matches therefore have no gaps, and searching again from firstUnshown misses
        // none. The scan still runs to the end to count the rest.
        if (unshown == 0 && page.lines < keptPageLineLimit && page.take(line, index + 1))
            continue;
        if (unshown == 0)
            firstUnshown = index + 1;
        ++unshown;
    }

    if (page.lines == 0) {
        const QString from = start >= 2 ? QStringLiteral(" from line ") + QString::number(start) + QStringLiteral(" on")
                                        : QString();
        return PackToolOutcome::plain(true, QStringLiteral("No line of output ") + id + from
                                                + QStringLiteral(" matches ") + pattern + QLatin1Char('.'));
    }
    QString message = QStringLiteral("Lines of output ") + id + QStringLiteral(" matching ") + pattern
        + QStringLiteral(" (") + QString::number(page.lines) + (unshown > 0 ? QStringLiteral(" shown") : QString())
        + QStringLiteral("):\n") + page.body();
    if (unshown > 0)
        message += QStringLiteral("\n... ") + QString::number(unshown) + QStringLiteral(" more matching ")
            + pluralWord(QStringLiteral("line"), unshown) + QStringLiteral(". Search again with offset ")
            + QString::number(firstUnshown) + QStringLiteral(" for them.");
    message += cutLinesNote(page);
    return PackToolOutcome::plain(true, message);
}

} // namespace vosk::IntegrationTools
