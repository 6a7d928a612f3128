#include "ChatSession/InlineMarkdown.h"

#include <QStringList>
#include <QStringView>

#include <optional>

namespace vosk::InlineMarkdown {

namespace {

bool isAsciiPunctuation(QChar character)
{
    return character.unicode() < 128 && (character.isPunct() || character.isSymbol());
}

bool isEscape(QStringView line, qsizetype index)
{
    return line[index] == QLatin1Char('\\') && index + 1 < line.size() && isAsciiPunctuation(line[index + 1]);
}

bool isFenceLine(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    return trimmed.startsWith(u"```") || trimmed.startsWith(u"~~~");
}

qsizetype runLength(QStringView line, qsizetype start)
{
    qsizetype end = start;
    while (end < line.size() && line[end] == line[start])
        ++end;
    return end - start;
}

// Where the run of exactly `length` copies of the character begins after `from`, or -1.
qsizetype findRun(QStringView line, qsizetype from, QChar character, qsizetype length)
{
    for (qsizetype index = from; index < line.size();) {
        if (isEscape(line, index)) {
            index += 2;
            continue;
        }
        if (line[index] != character) {
            ++index;
            continue;
        }
        const qsizetype run = runLength(line, index);
        if (run == length)
            return index;
        index += run;
    }
    return -1;
}

// The index of the bracket that closes the one at `open`, counting nesting, or -1.
qsizetype matchingBracket(QStringView line, qsizetype open, QChar opening, QChar closing)
{
    int depth = 0;
    for (qsizetype index = open; index < line.size(); ++index) {
        if (isEscape(line, index)) {
            ++index;
            continue;
        }
        if (line[index] == opening)
            ++depth;
        else if (line[index] == closing && --depth == 0)
            return index;
    }
    return -1;
}

QString inlineText(QStringView line);

// A piece of markup read at one place: the text it keeps and where it ends.
struct Span {
    QString text;
    qsizetype end = 0;
};

// A link or image whose "[" stands at `open`.
std::optional<Span> linkAt(QStringView line, qsizetype open)
{
    const qsizetype textEnd = matchingBracket(line, open, QLatin1Char('['), QLatin1Char(']'));
    if (textEnd < 0 || textEnd + 1 >= line.size() || line[textEnd + 1] != QLatin1Char('('))
        return std::nullopt;
    const qsizetype destinationEnd = matchingBracket(line, textEnd + 1, QLatin1Char('('), QLatin1Char(')'));
    if (destinationEnd < 0)
        return std::nullopt;
    return Span{inlineText(line.mid(open + 1, textEnd - open - 1)), destinationEnd + 1};
}

// Emphasis, strong or strike-through opened by the run at `start`.
std::optional<Span> emphasisAt(QStringView line, qsizetype start)
{
    const QChar marker = line[start];
    const qsizetype length = runLength(line, start);
    const qsizetype contentStart = start + length;
    if (marker == QLatin1Char('~') && length != 2)
        return std::nullopt;
    if (contentStart >= line.size() || line[contentStart].isSpace())
        return std::nullopt;
    // Underscores inside a word (snake_case names) are no markup.
    const bool isUnderscore = marker == QLatin1Char('_');
    if (isUnderscore && start > 0 && line[start - 1].isLetterOrNumber())
        return std::nullopt;
    for (qsizetype close = findRun(line, contentStart + 1, marker, length); close >= 0;
         close = findRun(line, close + length, marker, length)) {
        const qsizetype after = close + length;
        if (line[close - 1].isSpace())
            continue;
        if (isUnderscore && after < line.size() && line[after].isLetterOrNumber())
            continue;
        return Span{inlineText(line.mid(contentStart, close - contentStart)), after};
    }
    return std::nullopt;
}

QString inlineText(QStringView line)
{
    QString text;
    text.reserve(line.size());
    for (qsizetype index = 0; index < line.size();) {
        const QChar character = line[index];
        if (isEscape(line, index)) {
            text += line.mid(index, 2);
            index += 2;
            continue;
        }
        if (character == QLatin1Char('`')) {
            const qsizetype length = runLength(line, index);
            const qsizetype close = findRun(line, index + length, character, length);
            text += close < 0 ? line.mid(index, length) : line.mid(index + length, close - index - length);
            index = close < 0 ? index + length : close + length;
            continue;
        }
        const bool isImage = character == QLatin1Char('!') && index + 1 < line.size() && line[index + 1] == QLatin1Char('[');
        if (isImage || character == QLatin1Char('[')) {
            if (const std::optional<Span> link = linkAt(line, isImage ? index + 1 : index)) {
                text += link->text;
                index = link->end;
                continue;
            }
        }
        if (character == QLatin1Char('*') || character == QLatin1Char('_') || character == QLatin1Char('~')) {
            if (const std::optional<Span> emphasis = emphasisAt(line, index)) {
                text += emphasis->text;
                index = emphasis->end;
                continue;
            }
            const qsizetype length = runLength(line, index);
            text += line.mid(index, length);
            index += length;
            continue;
        }
        text += character;
        ++index;
    }
    return text;
}

} // namespace

QString plainText(const QString& markdown)
{
    QStringList lines = markdown.split(QLatin1Char('\n'));
    bool inFence = false;
    for (QString& line : lines) {
        // Code keeps its characters; the fence lines themselves stay for the line rules.
        if (isFenceLine(line)) {
            inFence = !inFence;
            continue;
        }
        if (!inFence)
            line = inlineText(line);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace vosk::InlineMarkdown
