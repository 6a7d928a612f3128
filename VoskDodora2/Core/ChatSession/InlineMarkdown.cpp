#include "Core/ChatSession/InlineMarkdown.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>

namespace vosk::InlineMarkdown {

namespace {

// Deeper nesting (emphasis in a link in emphasis ...) stays literal, so
// that crafted text cannot exhaust the stack.
constexpr int deepestNesting = 16;

bool isAsciiPunctuation(QChar character)
{
    return character.unicode() < 128 && (character.isPunct() || character.isSymbol());
}

bool isLineBreakCharacter(QChar character)
{
    return character == QLatin1Char('\n') || character == QLatin1Char('\r');
}

bool isFenceLine(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    return trimmed.startsWith(u"```") || trimmed.startsWith(u"~~~");
}

bool isEmphasisMarker(QChar character)
{
    return character == QLatin1Char('*') || character == QLatin1Char('_') || character == QLatin1Char('~');
}

qsizetype runEnd(QStringView text, qsizetype start, qsizetype end)
{
    qsizetype index = start;
    while (index < end && text[index] == text[start])
        ++index;
    return index;
}

// Line breaks inside code come out as "\n", as everywhere else.
QString withPlainLineBreaks(QStringView text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text[index] == QLatin1Char('\r')) {
            plain += QLatin1Char('\n');
            if (index + 1 < text.size() && text[index + 1] == QLatin1Char('\n'))
                ++index;
        } else {
            plain += text[index];
        }
    }
    return plain;
}

struct CodeSpan {
    qsizetype start = 0;
    qsizetype contentStart = 0;
    qsizetype contentEnd = 0;
    qsizetype end = 0;
    // A fenced block: its code is its lines as written.
    bool isFence = false;
};

// Whether the run at `run` starts its line, after at most three spaces, as
// a fence does. Looks at no more than four characters before it.
bool startsLine(QStringView text, qsizetype run)
{
    qsizetype before = run;
    while (before > 0 && run - before < 3 && text[before - 1] == QLatin1Char(' '))
        --before;
    return before == 0 || isLineBreakCharacter(text[before - 1]);
}

// Where the line holding `index` ends (its line break, or the text's end).
qsizetype lineEndFrom(QStringView text, qsizetype index)
{
    while (index < text.size() && !isLineBreakCharacter(text[index]))
        ++index;
    return index;
}

// Past the line break at `lineBreak` ("\r\n" counts as one).
qsizetype pastLineBreak(QStringView text, qsizetype lineBreak)
{
    const bool crlf = text[lineBreak] == QLatin1Char('\r') && lineBreak + 1 < text.size()
        && text[lineBreak + 1] == QLatin1Char('\n');
    return lineBreak + (crlf ? 2 : 1);
}

// Where the text before `end` (a run that starts its line) ends without its
// indent and the line break before it, not before `start`.
qsizetype beforeLineBreak(QStringView text, qsizetype start, qsizetype end)
{
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    if (end > start && text[end - 1] == QLatin1Char('\n')) {
        --end;
        if (end > start && text[end - 1] == QLatin1Char('\r'))
            --end;
    } else if (end > start && text[end - 1] == QLatin1Char('\r')) {
        --end;
    }
    return end;
}

// Three or more backticks that start a line, followed on it only by an
// info string without backticks ("```sh"), open a fenced block: its code
// starts on the next line, so the info string is no code, and the line
// break before a closing run that starts its own line is none either.
// Otherwise the span stays a code span as found.
CodeSpan fencedIfOpensFence(QStringView text, CodeSpan span)
{
    const qsizetype length = span.contentStart - span.start;
    if (length < 3 || !startsLine(text, span.start))
        return span;
    const qsizetype openingLineEnd = lineEndFrom(text, span.contentStart);
    if (openingLineEnd >= span.contentEnd
        || text.mid(span.contentStart, openingLineEnd - span.contentStart).contains(QLatin1Char('`')))
        return span;
    span.isFence = true;
    span.contentStart = pastLineBreak(text, openingLineEnd);
    if (startsLine(text, span.contentEnd))
        span.contentEnd = beforeLineBreak(text, span.contentStart, span.contentEnd);
    return span;
}

struct CodeSpans {
    std::vector<CodeSpan> spans;
    // The first backtick run that opened and found no closing run, or -1.
    qsizetype firstUnclosed = -1;
};

// Code spans bind tighter than any other markup, so they are found first,
// over the whole text. An opener closes at the next run of exactly as many
// backticks; every run is listed by its length once, so each search goes on
// where the last one of that length stopped.
CodeSpans findCodeSpans(QStringView text)
{
    const qsizetype size = text.size();
    std::unordered_map<qsizetype, std::vector<qsizetype>> runsByLength;
    for (qsizetype index = 0; index < size;) {
        if (text[index] != QLatin1Char('`')) {
            ++index;
            continue;
        }
        const qsizetype end = runEnd(text, index, size);
        runsByLength[end - index].push_back(index);
        index = end;
    }
    if (runsByLength.empty())
        return {};

    CodeSpans found;
    std::unordered_map<qsizetype, std::size_t> nextRun;
    for (qsizetype index = 0; index < size;) {
        const QChar character = text[index];
        if (character == QLatin1Char('\\') && index + 1 < size && isAsciiPunctuation(text[index + 1])) {
            index += 2;
            continue;
        }
        if (character != QLatin1Char('`')) {
            ++index;
            continue;
        }
        const qsizetype length = runEnd(text, index, size) - index;
        const auto candidates = runsByLength.find(length);
        std::optional<qsizetype> close;
        if (candidates != runsByLength.end()) {
            std::size_t& next = nextRun[length];
            while (next < candidates->second.size() && candidates->second[next] < index + length)
                ++next;
            if (next < candidates->second.size())
                close = candidates->second[next++];
        }
        if (close) {
            found.spans.push_back(fencedIfOpensFence(text, {index, index + length, *close, *close + length}));
            index = *close + length;
        } else {
            if (found.firstUnclosed < 0)
                found.firstUnclosed = index;
            index += length;
        }
    }
    return found;
}

// Puts runs out, one per stretch of equally styled text.
class Emitter {
public:
    explicit Emitter(std::vector<Run>& runs) : m_runs(runs) {}

    void text(qsizetype sourceStart, QStringView text, std::uint8_t styles, const QString& link)
    {
        if (!text.isEmpty())
            m_runs.push_back({sourceStart, text.toString(), styles, link, false});
    }
    void escape(qsizetype sourceStart, QChar character, std::uint8_t styles, const QString& link)
    {
        m_runs.push_back({sourceStart, QString(character), styles, link, true});
    }
    void code(qsizetype sourceStart, QString text, std::uint8_t styles, const QString& link)
    {
        // An empty fenced block shows nothing.
        if (!text.isEmpty())
            m_runs.push_back({sourceStart, std::move(text), std::uint8_t(styles | Code), link, false});
    }
    void lineBreak(qsizetype sourceStart) { m_runs.push_back({sourceStart, QStringLiteral("\n"), 0, QString(), false}); }

private:
    std::vector<Run>& m_runs;
};

// Markup found at one place: the stretch it shows, where it ends, and what
// it adds to that stretch.
struct Markup {
    qsizetype contentStart = 0;
    qsizetype contentEnd = 0;
    qsizetype end = 0;
    std::uint8_t styles = 0;
    std::optional<QString> link;
    // The stretch is shown as written, without reading markup in it.
    bool isLiteral = false;
};

// One line read for markup other than code spans, which it takes as found.
// Every step stays linear in the line: brackets are paired in one pass and
// each closing run of emphasis is looked up in a sorted list.
class LineReader {
public:
    LineReader(QStringView text, qsizetype start, qsizetype end, std::span<const CodeSpan> codeSpans, Emitter& out)
        : m_text(text), m_start(start), m_end(end), m_codeSpans(codeSpans), m_out(out),
          m_partner(std::size_t(end - start), -1)
    {
        scan();
    }

    void read() { readRange(m_start, m_end, 0, QString(), 0); }

private:
    bool isEscape(qsizetype index, qsizetype end) const
    {
        return m_text[index] == QLatin1Char('\\') && index + 1 < end && isAsciiPunctuation(m_text[index + 1]);
    }

    const CodeSpan* codeSpanAt(qsizetype index) const
    {
        const auto found = std::lower_bound(m_codeSpans.begin(), m_codeSpans.end(), index,
                                            [](const CodeSpan& span, qsizetype position) { return span.start < position; });
        return found != m_codeSpans.end() && found->start == index ? &*found : nullptr;
    }

    qsizetype& partner(qsizetype index) { return m_partner[std::size_t(index - m_start)]; }

    // Pairs brackets and lists the runs of emphasis markers that may close,
    // passing over escapes and code spans.
    void scan()
    {
        std::vector<qsizetype> squares;
        std::vector<qsizetype> rounds;
        for (qsizetype index = m_start; index < m_end;) {
            if (isEscape(index, m_end)) {
                index += 2;
                continue;
            }
            const QChar character = m_text[index];
            if (character == QLatin1Char('`')) {
                const CodeSpan* span = codeSpanAt(index);
                index = span ? span->end : runEnd(m_text, index, m_end);
                continue;
            }
            if (isEmphasisMarker(character)) {
                const qsizetype end = runEnd(m_text, index, m_end);
                if (mayClose(index, end))
                    m_closers[{character.unicode(), end - index}].push_back(index);
                index = end;
                continue;
            }
            if (character == QLatin1Char('['))
                squares.push_back(index);
            else if (character == QLatin1Char('('))
                rounds.push_back(index);
            else if (character == QLatin1Char(']'))
                closePair(squares, index);
            else if (character == QLatin1Char(')'))
                closePair(rounds, index);
            ++index;
        }
    }

    void closePair(std::vector<qsizetype>& open, qsizetype closing)
    {
        if (open.empty())
            return;
        partner(open.back()) = closing;
        open.pop_back();
    }

    bool mayClose(qsizetype start, qsizetype end) const
    {
        if (start == m_start || m_text[start - 1].isSpace())
            return false;
        // Underscores inside a word (snake_case names) are no markup.
        return m_text[start] != QLatin1Char('_') || end >= m_end || !m_text[end].isLetterOrNumber();
    }

    void readRange(qsizetype from, qsizetype to, std::uint8_t styles, const QString& link, int depth)
    {
        qsizetype literal = from;
        const auto flush = [&](qsizetype until) { m_out.text(literal, m_text.mid(literal, until - literal), styles, link); };
        for (qsizetype index = from; index < to;) {
            const QChar character = m_text[index];
            if (isEscape(index, to)) {
                flush(index);
                m_out.escape(index, m_text[index + 1], styles, link);
                index = literal = index + 2;
                continue;
            }
            if (character == QLatin1Char('`')) {
                const CodeSpan* span = codeSpanAt(index);
                if (span && span->end <= to) {
                    flush(index);
                    m_out.code(span->start, codeText(*span), styles, link);
                    index = literal = span->end;
                } else {
                    index = runEnd(m_text, index, to);
                }
                continue;
            }
            std::optional<Markup> markup;
            if (depth < deepestNesting) {
                if (character == QLatin1Char('!') && index + 1 < to && m_text[index + 1] == QLatin1Char('['))
                    markup = linkAt(index + 1, to, link);
                else if (character == QLatin1Char('['))
                    markup = linkAt(index, to, std::nullopt);
                else if (character == QLatin1Char('<'))
                    markup = automaticLinkAt(index, to);
                else if (isEmphasisMarker(character))
                    markup = emphasisAt(index, to);
            }
            if (!markup) {
                // A run of markers that opened nothing stays literal as a whole.
                index = isEmphasisMarker(character) ? runEnd(m_text, index, to) : index + 1;
                continue;
            }
            flush(index);
            const QString& innerLink = markup->link ? *markup->link : link;
            if (markup->isLiteral)
                m_out.text(markup->contentStart, m_text.mid(markup->contentStart, markup->contentEnd - markup->contentStart),
                           styles, innerLink);
            else
                readRange(markup->contentStart, markup->contentEnd, std::uint8_t(styles | markup->styles), innerLink, depth + 1);
            index = literal = markup->end;
        }
        flush(to);
    }

    // The code's text: one space on each side goes when both are there and
    // the code is not only spaces, as markdown writes `` `code` `` spans.
    QString codeText(const CodeSpan& span) const
    {
        QStringView content = m_text.mid(span.contentStart, span.contentEnd - span.contentStart);
        if (span.isFence)
            return withPlainLineBreaks(content);
        const bool onlySpaces = std::all_of(content.begin(), content.end(), [](QChar c) { return c == QLatin1Char(' '); });
        if (content.size() >= 2 && content.front() == QLatin1Char(' ') && content.back() == QLatin1Char(' ') && !onlySpaces)
            content = content.mid(1, content.size() - 2);
        return withPlainLineBreaks(content);
    }

    // A link or image whose "[" stands at `open`: its text is read with the
    // link's address, or for an image with the enclosing one.
    std::optional<Markup> linkAt(qsizetype open, qsizetype to, std::optional<QString> imageLink)
    {
        const qsizetype textEnd = partner(open);
        if (textEnd < 0 || textEnd + 1 >= to || m_text[textEnd + 1] != QLatin1Char('('))
            return std::nullopt;
        const qsizetype destinationEnd = partner(textEnd + 1);
        if (destinationEnd < 0 || destinationEnd >= to)
            return std::nullopt;
        QString address = imageLink ? *imageLink : destination(m_text.mid(textEnd + 2, destinationEnd - textEnd - 2));
        return Markup{open + 1, textEnd, destinationEnd + 1, 0, std::move(address), false};
    }

    // The address of "(address "title")" or "(<address>)", escapes read.
    static QString destination(QStringView inside)
    {
        inside = inside.trimmed();
        QStringView written;
        if (inside.startsWith(QLatin1Char('<'))) {
            const qsizetype close = inside.indexOf(QLatin1Char('>'));
            written = close < 0 ? inside.mid(1) : inside.mid(1, close - 1);
        } else {
            qsizetype end = 0;
            while (end < inside.size() && !inside[end].isSpace())
                ++end;
            written = inside.first(end);
        }
        QString address;
        address.reserve(written.size());
        for (qsizetype index = 0; index < written.size(); ++index) {
            if (written[index] == QLatin1Char('\\') && index + 1 < written.size() && isAsciiPunctuation(written[index + 1]))
                ++index;
            address += written[index];
        }
        return address;
    }

    // "<scheme:...>" or "<name@host>". The search stops at the next "<", so
    // no character is looked at for two openers.
    std::optional<Markup> automaticLinkAt(qsizetype open, qsizetype to) const
    {
        qsizetype close = open + 1;
        while (close < to) {
            const QChar character = m_text[close];
            if (character == QLatin1Char('>') || character == QLatin1Char('<') || character.isSpace()
                || character.category() == QChar::Other_Control)
                break;
            ++close;
        }
        if (close >= to || m_text[close] != QLatin1Char('>') || close == open + 1)
            return std::nullopt;
        const QStringView inside = m_text.mid(open + 1, close - open - 1);
        QString address;
        if (isAbsoluteAddress(inside))
            address = inside.toString();
        else if (isMailAddress(inside))
            address = QStringLiteral("mailto:") + inside.toString();
        else
            return std::nullopt;
        return Markup{open + 1, close, close + 1, 0, std::move(address), true};
    }

    static bool isAbsoluteAddress(QStringView text)
    {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        if (colon < 2 || colon > 32 || !(text[0].unicode() < 128 && text[0].isLetter()))
            return false;
        return std::all_of(text.begin(), text.begin() + colon, [](QChar c) {
            return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('.') || c == QLatin1Char('-'));
        });
    }

    static bool isMailAddress(QStringView text)
    {
        const qsizetype at = text.indexOf(QLatin1Char('@'));
        if (at < 1 || at + 1 >= text.size())
            return false;
        const auto localCharacter = [](QChar c) {
            return c.unicode() < 128 && (c.isLetterOrNumber() || QStringView(u".!#$%&'*+/=?^_`{|}~-").contains(c));
        };
        if (!std::all_of(text.begin(), text.begin() + at, localCharacter))
            return false;
        const QStringView domain = text.mid(at + 1);
        for (QStringView label : domain.split(QLatin1Char('.'))) {
            if (label.isEmpty() || label.front() == QLatin1Char('-') || label.back() == QLatin1Char('-'))
                return false;
            if (!std::all_of(label.begin(), label.end(), [](QChar c) { return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('-')); }))
                return false;
        }
        return true;
    }

    // Emphasis, strong or strike-through opened by the run at `start`.
    std::optional<Markup> emphasisAt(qsizetype start, qsizetype to) const
    {
        const QChar marker = m_text[start];
        const qsizetype contentStart = runEnd(m_text, start, to);
        const qsizetype length = contentStart - start;
        if (marker == QLatin1Char('~') && length != 2)
            return std::nullopt;
        if (contentStart >= to || m_text[contentStart].isSpace())
            return std::nullopt;
        if (marker == QLatin1Char('_') && start > m_start && m_text[start - 1].isLetterOrNumber())
            return std::nullopt;
        const auto closers = m_closers.find({marker.unicode(), length});
        if (closers == m_closers.end())
            return std::nullopt;
        const auto close = std::lower_bound(closers->second.begin(), closers->second.end(), contentStart + 1);
        if (close == closers->second.end() || *close + length > to)
            return std::nullopt;
        return Markup{contentStart, *close, *close + length, styleOf(marker, length), std::nullopt, false};
    }

    static std::uint8_t styleOf(QChar marker, qsizetype length)
    {
        if (marker == QLatin1Char('~'))
            return Strikethrough;
        if (length == 1)
            return Emphasis;
        return length == 2 ? Strong : Emphasis | Strong;
    }

    QStringView m_text;
    qsizetype m_start;
    qsizetype m_end;
    std::span<const CodeSpan> m_codeSpans;
    Emitter& m_out;
    std::vector<qsizetype> m_partner;
    std::map<std::pair<char16_t, qsizetype>, std::vector<qsizetype>> m_closers;
};

} // namespace

Reading read(QStringView markdown)
{
    const CodeSpans codeSpans = findCodeSpans(markdown);
    const std::span<const CodeSpan> spans(codeSpans.spans);
    Reading reading;
    Emitter out(reading.runs);
    const qsizetype size = markdown.size();
    std::size_t nextSpan = 0;
    qsizetype lineStart = 0;
    qsizetype lastLineStart = 0;
    qsizetype unclosedLineStart = -1;
    while (true) {
        const std::size_t firstSpan = nextSpan;
        qsizetype lineEnd = lineStart;
        while (lineEnd < size) {
            if (nextSpan < spans.size() && spans[nextSpan].start == lineEnd) {
                lineEnd = spans[nextSpan++].end;
                continue;
            }
            if (isLineBreakCharacter(markdown[lineEnd]))
                break;
            ++lineEnd;
        }
        if (unclosedLineStart < 0 && codeSpans.firstUnclosed >= lineStart && codeSpans.firstUnclosed < std::max(lineEnd, lineStart + 1))
            unclosedLineStart = lineStart;
        LineReader(markdown, lineStart, lineEnd, spans.subspan(firstSpan, nextSpan - firstSpan), out).read();
        lastLineStart = lineStart;
        if (lineEnd >= size)
            break;
        out.lineBreak(lineEnd);
        const bool crlf = markdown[lineEnd] == QLatin1Char('\r') && lineEnd + 1 < size && markdown[lineEnd + 1] == QLatin1Char('\n');
        lineStart = lineEnd + (crlf ? 2 : 1);
        // A final line break belongs to the line it ends.
        if (lineStart >= size)
            break;
    }
    reading.resumeFrom = unclosedLineStart >= 0 ? std::min(unclosedLineStart, lastLineStart) : lastLineStart;
    return reading;
}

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
        if (inFence)
            continue;
        QString text;
        text.reserve(line.size());
        for (const Run& run : read(line).runs) {
            if (run.isEscape)
                text += QLatin1Char('\\');
            text += run.text;
        }
        line = text;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace vosk::InlineMarkdown
