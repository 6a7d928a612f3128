/*
 * Splits a text into lines, trims each and gathers them into paragraphs that a blank line ends. A
 * line either extends the paragraph's last line or begins a new one, and the small tests above the
 * main function decide which from the line itself and the one before it. The lines kept apart
 * within a paragraph are joined with line feeds.
 */
#include "Core/Licenses/LicenseParagraphs.h"

#include <QRegularExpression>

namespace vosk {

namespace {

// Lines shorter than this were not wrapped by their author, so the next line stays on a line of its own.
constexpr qsizetype wrappedLineLength = 50;

QString trimmedOfSpacesAndTabs(const QString& line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    const auto isBlank = [](QChar character) { return character == u' ' || character == u'\t'; };
    while (begin < end && isBlank(line[begin]))
        ++begin;
    while (end > begin && isBlank(line[end - 1]))
        --end;
    return line.mid(begin, end - begin);
}

bool isRuleLine(const QString& line)
{
    // The space lets a spaced rule such as "- - -" count as well.
    static const QString ruleCharacters = QStringLiteral("-=_*#~ ");
    return line.size() >= 3
        && std::all_of(line.begin(), line.end(), [](QChar character) { return ruleCharacters.contains(character); });
}

bool beginsWithListMarker(const QString& line)
{
    // White space must follow the marker, so "1. Terms" and "(a) Terms" match but "1.5 times" does
    // not.
    static const QRegularExpression marker(QStringLiteral(R"(^(\d+[.)]|\(?[A-Za-z0-9]{1,4}\)|[*•%-])\s)"));
    return marker.match(line).hasMatch();
}

bool startsLineOfItsOwn(const QString& line, const QString& previous, const QStringList& paragraph)
{
    // The length is that of the source line before, not of the joined text: after 49 characters a
    // new line begins, after 50 the line is joined.
    return paragraph.isEmpty() || previous.size() < wrappedLineLength || isRuleLine(previous) || isRuleLine(line)
        || beginsWithListMarker(line);
}

} // namespace

QStringList licenseParagraphs(const QString& text)
{
    QString unixText = text;
    // Trimming leaves carriage returns alone, so without this a blank line ending in CRLF would
    // not end its paragraph.
    unixText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    QStringList paragraphs;
    QStringList paragraph;
    QString previous;
    const auto finishParagraph = [&] {
        if (!paragraph.isEmpty())
            paragraphs.append(paragraph.join(u'\n'));
        paragraph.clear();
    };
    for (const QString& rawLine : unixText.split(u'\n')) {
        const QString line = trimmedOfSpacesAndTabs(rawLine);
        if (line.isEmpty()) {
            finishParagraph();
            previous.clear();
            continue;
        }
        if (startsLineOfItsOwn(line, previous, paragraph))
            paragraph.append(line);
        else
            paragraph.last() += u' ' + line;
        previous = line;
    }
    // The last paragraph may have no blank line after it.
    finishParagraph();
    return paragraphs;
}

} // namespace vosk
