#include "ChatSession/InlineMarkdown.h"

#include <QStringList>
#include <QStringView>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vosk::InlineMarkdown {

namespace {

bool isAsciiPunctuation(QChar character)
{
    return character.unicode() < 128 && (character.isPunct() || character.isSymbol());
}

bool isFenceLine(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    return trimmed.startsWith(u"```") || trimmed.startsWith(u"~~~");
}

// A piece of markup read at one place: the text it keeps and where it ends.
struct Span {
    QString text;
    qsizetype end = 0;
};

// One line read for inline markup. An answer is outside input, so every
// search stays linear in the line: brackets are paired in one pass, and a
// search for a closing run that failed is never repeated further on.
class InlineLine {
public:
    explicit InlineLine(QStringView line) : m_line(line), m_partner(std::size_t(line.size()), -1) { pairBrackets(); }

    QString text()
    {
        QString text;
        text.reserve(m_line.size());
        for (qsizetype index = 0; index < m_line.size();) {
            const std::optional<Span> span = markupAt(index);
            if (span) {
                text += span->text;
                index = span->end;
                continue;
            }
            const qsizetype length = literalLength(index);
            text += m_line.mid(index, length);
            index += length;
        }
        return text;
    }

private:
    bool isEscape(qsizetype index) const
    {
        return m_line[index] == QLatin1Char('\\') && index + 1 < m_line.size() && isAsciiPunctuation(m_line[index + 1]);
    }

    qsizetype runLength(qsizetype start) const
    {
        qsizetype end = start;
        while (end < m_line.size() && m_line[end] == m_line[start])
            ++end;
        return end - start;
    }

    bool isMarker(QChar character) const
    {
        return character == QLatin1Char('*') || character == QLatin1Char('_') || character == QLatin1Char('~')
            || character == QLatin1Char('`');
    }

    // What stays as it stands at the index: an escape, a whole run of markers, or one character.
    qsizetype literalLength(qsizetype index) const
    {
        if (isEscape(index))
            return 2;
        return isMarker(m_line[index]) ? runLength(index) : 1;
    }

    std::optional<Span> markupAt(qsizetype index)
    {
        const QChar character = m_line[index];
        if (isEscape(index))
            return std::nullopt;
        if (character == QLatin1Char('`'))
            return codeSpanAt(index);
        if (character == QLatin1Char('!') && index + 1 < m_line.size() && m_line[index + 1] == QLatin1Char('['))
            return linkAt(index + 1);
        if (character == QLatin1Char('['))
            return linkAt(index);
        if (character == QLatin1Char('*') || character == QLatin1Char('_') || character == QLatin1Char('~'))
            return emphasisAt(index);
        return std::nullopt;
    }

    // Each "[" and "(" with the bracket that closes it, counting nesting.
    void pairBrackets()
    {
        std::vector<qsizetype> squares;
        std::vector<qsizetype> rounds;
        for (qsizetype index = 0; index < m_line.size(); ++index) {
            if (isEscape(index)) {
                ++index;
                continue;
            }
            const QChar character = m_line[index];
            if (character == QLatin1Char('['))
                squares.push_back(index);
            else if (character == QLatin1Char('('))
                rounds.push_back(index);
            else if (character == QLatin1Char(']'))
                closePair(squares, index);
            else if (character == QLatin1Char(')'))
                closePair(rounds, index);
        }
    }

    void closePair(std::vector<qsizetype>& open, qsizetype closing)
    {
        if (open.empty())
            return;
        m_partner[std::size_t(open.back())] = closing;
        open.pop_back();
    }

    // Where a run of exactly `length` markers that may close starts at or after `from`, or -1.
    qsizetype closingRun(qsizetype from, QChar marker, qsizetype length)
    {
        const auto key = std::pair(marker.unicode(), length);
        const auto failed = m_noClosingRunFrom.find(key);
        if (failed != m_noClosingRunFrom.end() && from >= failed->second)
            return -1;
        for (qsizetype index = from; index < m_line.size();) {
            if (isEscape(index)) {
                index += 2;
                continue;
            }
            if (m_line[index] != marker) {
                ++index;
                continue;
            }
            const qsizetype run = runLength(index);
            if (run == length && mayClose(index, marker, length))
                return index;
            index += run;
        }
        m_noClosingRunFrom[key] = from;
        return -1;
    }

    bool mayClose(qsizetype index, QChar marker, qsizetype length) const
    {
        if (marker == QLatin1Char('`'))
            return true;
        if (m_line[index - 1].isSpace())
            return false;
        // Underscores inside a word (snake_case names) are no markup.
        const qsizetype after = index + length;
        return marker != QLatin1Char('_') || after >= m_line.size() || !m_line[after].isLetterOrNumber();
    }

    std::optional<Span> codeSpanAt(qsizetype start)
    {
        const qsizetype length = runLength(start);
        const qsizetype close = closingRun(start + length, QLatin1Char('`'), length);
        if (close < 0)
            return std::nullopt;
        return Span{m_line.mid(start + length, close - start - length).toString(), close + length};
    }

    // A link or image whose "[" stands at `open`: its text stays, its address goes.
    std::optional<Span> linkAt(qsizetype open)
    {
        const qsizetype textEnd = m_partner[std::size_t(open)];
        if (textEnd < 0 || textEnd + 1 >= m_line.size() || m_line[textEnd + 1] != QLatin1Char('('))
            return std::nullopt;
        const qsizetype destinationEnd = m_partner[std::size_t(textEnd + 1)];
        if (destinationEnd < 0)
            return std::nullopt;
        return Span{InlineLine(m_line.mid(open + 1, textEnd - open - 1)).text(), destinationEnd + 1};
    }

    // Emphasis, strong or strike-through opened by the run at `start`.
    std::optional<Span> emphasisAt(qsizetype start)
    {
        const QChar marker = m_line[start];
        const qsizetype length = runLength(start);
        const qsizetype contentStart = start + length;
        if (marker == QLatin1Char('~') && length != 2)
            return std::nullopt;
        if (contentStart >= m_line.size() || m_line[contentStart].isSpace())
            return std::nullopt;
        if (marker == QLatin1Char('_') && start > 0 && m_line[start - 1].isLetterOrNumber())
            return std::nullopt;
        const qsizetype close = closingRun(contentStart + 1, marker, length);
        if (close < 0)
            return std::nullopt;
        return Span{InlineLine(m_line.mid(contentStart, close - contentStart)).text(), close + length};
    }

    QStringView m_line;
    std::vector<qsizetype> m_partner;
    std::map<std::pair<char16_t, qsizetype>, qsizetype> m_noClosingRunFrom;
};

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
            line = InlineLine(line).text();
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace vosk::InlineMarkdown
