/*
 * Reads action tables from a small subset of TOML and picks the command to run from them. The
 * parser walks the lines with one index, which the multi-line string reader moves forward, so a
 * string's own lines are not taken for keys or headers. One-line values go through the value
 * parser, and basic strings of both kinds have their escapes resolved. The command picker works on
 * the finished list and treats an unreadable file like one without a fitting action.
 */
#include "Core/LocalRuns/CodexEnvironment.h"

namespace vosk::CodexEnvironment {
namespace {

const QString literalDelimiter = QStringLiteral("'''");
const QString basicDelimiter = QStringLiteral("\"\"\"");

QString trimmedOfSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

void setField(Action& action, const QString& key, const QString& value)
{
    // Other keys are ignored, and a repeated key overwrites the earlier value.
    if (key == u"name")
        action.name = value;
    else if (key == u"command")
        action.command = value;
    else if (key == u"platform")
        action.platform = value;
}

// The text of a string opened by a delimiter on the line, read on over the
// following lines until it closes; none when the file ends first.
std::optional<QString> multiLineString(const QString& afterDelimiter, const QString& delimiter,
                                       const QStringList& lines, qsizetype& index)
{
    QString text = afterDelimiter;
    // A string that closes on its opening line never enters the loop. Otherwise the index is left
    // on the closing line, so the caller's loop goes on with the line after it.
    while (!text.contains(delimiter)) {
        if (++index >= lines.size())
            return std::nullopt;
        // The following lines are added untrimmed, which keeps a script's indentation.
        text += u'\n' + lines[index];
    }
    // Whatever follows the closing delimiter on its line is dropped.
    text = text.left(text.indexOf(delimiter));
    // A line feed straight after the opening delimiter is not part of the value, so a script may
    // begin on the next line.
    if (text.startsWith(u'\n'))
        text.remove(0, 1);
    return text;
}

// This computer's own name for its platform, as launch files spell it.
bool isThisPlatform(const QString& platform)
{
    return platform.toLower() == u"linux";
}

} // namespace

QString unescape(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            result.append(text[i]);
            continue;
        }
        // A lone backslash at the end has nothing to escape and is dropped.
        if (++i >= text.size())
            break;
        // The backslash and its partner are consumed together, so an escaped backslash followed by
        // "n" gives a backslash and an "n", not a line feed.
        const QChar next = text[i];
        result.append(next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next == u'r' ? QChar(u'\r') : next);
    }
    return result;
}

QString parseValue(const QString& valueText)
{
    if (valueText.startsWith(u'\'')) {
        const qsizetype close = valueText.indexOf(u'\'', 1);
        // A literal string has no escapes and ends at the next single quote; without one the value
        // stays as written, opening quote included.
        return close < 0 ? valueText : valueText.mid(1, close - 1);
    }
    if (valueText.startsWith(u'"')) {
        qsizetype close = 1;
        // A quote right after a backslash does not close the string, so "say \"hi\"" # note gives
        // say "hi" and the note is ignored. With no closing quote the rest of the text is taken.
        while (close < valueText.size() && !(valueText[close] == u'"' && valueText[close - 1] != u'\\'))
            ++close;
        return unescape(valueText.mid(1, close - 1));
    }
    return valueText;
}

std::optional<std::vector<Action>> parseActions(const QString& text)
{
    const QStringList lines = text.split(u'\n');
    std::vector<Action> actions;
    std::optional<Action> current;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString line = trimmedOfSpacesAndTabs(lines[index]);
        if (line.startsWith(u'[')) {
            // Any table header ends the action being read; one that opens another kind of table
            // leaves no current action, so that table's keys are skipped.
            if (current)
                actions.push_back(*current);
            current = line.startsWith(QStringLiteral("[[actions]]")) ? std::optional(Action{}) : std::nullopt;
            continue;
        }
        // The first equals sign divides key from value, so a command may hold more of them, as in
        // command = "A=1 make".
        const qsizetype equals = line.indexOf(u'=');
        if (!current || line.startsWith(u'#') || equals < 0)
            continue;
        const QString key = trimmedOfSpacesAndTabs(line.left(equals));
        const QString valueText = trimmedOfSpacesAndTabs(line.mid(equals + 1));
        QString value;
        // This must come before the one-line parser, which would take the first two quotes of the
        // delimiter for an empty string.
        if (valueText.startsWith(literalDelimiter) || valueText.startsWith(basicDelimiter)) {
            const QString& delimiter = valueText.startsWith(literalDelimiter) ? literalDelimiter : basicDelimiter;
            const bool escapes = line.contains(basicDelimiter);
            const std::optional<QString> read = multiLineString(valueText.mid(3), delimiter, lines, index);
            // With no closing delimiter the rest of the file has been swallowed, so the actions
            // read so far are given up too.
            if (!read)
                return std::nullopt;
            value = escapes ? unescape(*read) : *read;
        } else {
            value = parseValue(valueText);
        }
        setField(*current, key, value);
    }
    // No header follows the last table, so it is added here.
    if (current)
        actions.push_back(*current);
    return actions;
}

std::optional<QString> runCommand(const QString& text)
{
    const std::optional<std::vector<Action>> actions = parseActions(text);
    if (!actions)
        return std::nullopt;
    std::vector<Action> candidates;
    for (const Action& action : *actions) {
        // Blank commands are left out here so that one cannot win over a usable action later in
        // the file.
        if (action.name.compare(QStringLiteral("run"), Qt::CaseInsensitive) == 0 && !action.command.trimmed().isEmpty())
            candidates.push_back(action);
    }
    // Two passes make an action for this platform win over one without a platform, whichever comes
    // first in the file. Actions that name another platform are never chosen.
    for (const Action& action : candidates) {
        if (isThisPlatform(action.platform))
            return action.command.trimmed();
    }
    for (const Action& action : candidates) {
        if (action.platform.isEmpty())
            return action.command.trimmed();
    }
    return std::nullopt;
}

} // namespace vosk::CodexEnvironment
