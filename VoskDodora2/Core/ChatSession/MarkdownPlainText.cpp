/*
 * Turns a markdown answer into plain text in two stages. The inline reader first removes markup it
 * can pair up, then the line rules drop fences, rules and table separators and clean what remains
 * of each line. Backslash escapes pass through the first stage and are undone late in the second,
 * so escaped markers survive as text. The compiled patterns are shared by all calls and are not
 * changed after they are built.
 */
#include "Core/ChatSession/MarkdownPlainText.h"

#include "Core/ChatSession/InlineMarkdown.h"

#include <QRegularExpression>
#include <QStringList>

#include <utility>
#include <vector>

namespace vosk::MarkdownPlainText {

namespace {

QRegularExpression pattern(const char* source)
{
    return QRegularExpression(QString::fromUtf8(source), QRegularExpression::UseUnicodePropertiesOption);
}

// Compiled once: an answer runs every line through all of them.
struct LineRules {
    QRegularExpression fence = pattern(R"(^(`{3,}|~{3,}))");
    // Takes three or more of the same character, spaced or not: "- - -" matches, "--" and "-*-" do
    // not.
    QRegularExpression horizontalRule = pattern(R"(^\s{0,3}([-*_])(?:\s*\1){2,}\s*$)");
    // Needs at least two columns, so "|---|---|" matches and a lone "---" is left to the
    // horizontal rule.
    QRegularExpression tableSeparator = pattern(R"(^\s*\|?\s*:?-{3,}:?\s*(?:\|\s*:?-{3,}:?\s*)+\|?\s*$)");
    // In order: heading, quote, task, bullet and numbered markers, image,
    // inline and reference links, automatic link brackets.
    std::vector<std::pair<QRegularExpression, QString>> leadingAndLinks{
        {pattern(R"(^\s{0,3}#{1,6}\s+)"), QString()},
        {pattern(R"(^\s{0,3}>+\s?)"), QString()},
        {pattern(R"(^\s*[-*+]\s+\[[ xX]\]\s+)"), QString()},
        {pattern(R"(^\s*[-*+]\s+)"), QString()},
        {pattern(R"(^\s*\d+[.)]\s+)"), QString()},
        {pattern(R"(!\[([^\]]*)\]\([^)]*\))"), QStringLiteral("\\1")},
        {pattern(R"(\[([^\]]+)\]\([^)]*\))"), QStringLiteral("\\1")},
        {pattern(R"(\[([^\]]+)\]\[[^\]]*\])"), QStringLiteral("\\1")},
        {pattern(R"(<((?:https?://|mailto:)[^>]+)>)"), QStringLiteral("\\1")},
    };
    // Markers the inline stage left over.
    std::vector<QString> leftoverMarkers{QStringLiteral("**"), QStringLiteral("__"), QStringLiteral("~~"),
                                         QStringLiteral("`")};
    QRegularExpression htmlTag = pattern(R"(<[^>]+>)");
    QRegularExpression escape = pattern(R"(\\([\\`*_[\]{}()#+\-.!>~|]))");
    QRegularExpression cellSeparator = pattern(R"(\s*\|\s*)");
    QRegularExpression blanks = pattern(R"([ \t]+)");
};

const LineRules& rules()
{
    static const LineRules compiled;
    return compiled;
}

bool isSpaceOrTab(QChar character)
{
    return character == QLatin1Char(' ') || character == QLatin1Char('\t');
}

QString trimmed(const QString& text, bool (*isTrimmed)(QChar))
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmed(text[start]))
        ++start;
    while (end > start && isTrimmed(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

bool isPipeOrSpace(QChar character)
{
    return character == QLatin1Char('|') || character == QLatin1Char(' ');
}

QString withMarkupRemoved(QString line)
{
    const LineRules& rule = rules();
    // The order matters. The task rule runs before the bullet rule, which would leave "[x] done"
    // from "- [x] done", and images run before links, which would leave the "!" behind.
    for (const auto& [expression, replacement] : rule.leadingAndLinks)
        line.replace(expression, replacement);
    for (const QString& marker : rule.leftoverMarkers)
        line.remove(marker);
    line.remove(rule.htmlTag);
    // Runs after the markers are removed: "\*\*a" becomes "**a" here and keeps its asterisks.
    line.replace(rule.escape, QStringLiteral("\\1"));
    if (line.contains(QLatin1Char('|'))) {
        line = trimmed(line, isPipeOrSpace);
        line.replace(rule.cellSeparator, QStringLiteral(" \u2014 "));
    }
    line.replace(rule.blanks, QStringLiteral(" "));
    return trimmed(line, isSpaceOrTab);
}

// Leading blank lines go and a run of blank lines becomes one.
QStringList thinnedBlankLines(const QStringList& lines)
{
    QStringList kept;
    for (const QString& line : lines) {
        // A blank line is kept only after a line with text, so "a", "", "", "b" gives "a", "",
        // "b". One blank may remain at the end, which the final trim in stripLines removes.
        if (!line.isEmpty() || (!kept.isEmpty() && !kept.last().isEmpty()))
            kept.append(line);
    }
    return kept;
}

} // namespace

QString plainText(const QString& markdown)
{
    QString normalised = markdown;
    // Pairs must go before single "\r", or each "\r\n" would turn into two line breaks.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return stripLines(InlineMarkdown::plainText(normalised));
}

QString stripLines(const QString& text)
{
    const LineRules& rule = rules();
    QStringList lines;
    bool inFence = false;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = trimmed(rawLine, isSpaceOrTab);
        if (rule.fence.match(line).hasMatch()) {
            inFence = !inFence;
            continue;
        }
        // Inside a fence a line such as "---" is code and stays.
        if (!inFence && rule.horizontalRule.match(line).hasMatch())
            continue;
        if (rule.tableSeparator.match(line).hasMatch())
            continue;
        lines.append(withMarkupRemoved(line));
    }
    return thinnedBlankLines(lines).join(QLatin1Char('\n')).trimmed();
}

} // namespace vosk::MarkdownPlainText
