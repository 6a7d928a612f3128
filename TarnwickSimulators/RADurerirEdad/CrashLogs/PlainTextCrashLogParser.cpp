#include "RADurerirEdad/CrashLogs/ParsedCrashLog.h"

#include "RADurerirEdad/Text/DateText.h"

#include <QRegularExpression>

namespace radureriredad {

namespace {

constexpr int examinedLines = 20;

bool isHorizontalSpace(QChar character) { return character == u' ' || character == u'\t'; }

QString trimmedHorizontally(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isHorizontalSpace(text[start]))
        ++start;
    while (end > start && isHorizontalSpace(text[end - 1]))
        --end;
    return text.mid(start, end - start).toString();
}

// The rest of a line that starts with the key (after leading white space,
// in any letter case), or none.
std::optional<QStringView> afterKey(QStringView line, QStringView key)
{
    const QStringView trimmed = line.trimmed();
    if (!trimmed.startsWith(key, Qt::CaseInsensitive))
        return std::nullopt;
    return trimmed.mid(key.size());
}

// "name [pid]": the name must be non-empty and followed by "["; a missing number reads as 0.
bool readProcess(QStringView rest, QString& name, qint32& pid)
{
    const qsizetype bracket = rest.indexOf(u'[');
    if (bracket < 0)
        return false;
    const QString candidate = trimmedHorizontally(rest.first(bracket));
    if (candidate.isEmpty())
        return false;
    name = candidate;
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = number.match(rest.mid(bracket + 1).toString());
    bool valid = false;
    const qint32 value = match.hasMatch() ? match.captured(1).toInt(&valid) : 0;
    pid = valid ? value : 0;
    return true;
}

QString firstWord(QStringView rest)
{
    const QString trimmed = trimmedHorizontally(rest);
    qsizetype end = 0;
    while (end < trimmed.size() && !isHorizontalSpace(trimmed[end]))
        ++end;
    return trimmed.left(end);
}

void readLine(QStringView line, ParsedCrashLog& parsed)
{
    if (const auto rest = afterKey(line, u"Process:"); rest && readProcess(*rest, parsed.processName, parsed.processIdentifier))
        return;
    if (const auto rest = afterKey(line, u"Identifier:")) {
        parsed.identifier = firstWord(*rest);
        return;
    }
    if (const auto rest = afterKey(line, u"Parent Process:");
        rest && readProcess(*rest, parsed.parentProcessName, parsed.parentProcessIdentifier))
        return;
    if (const auto rest = afterKey(line, u"Path:")) {
        // The whole rest: application paths often hold spaces.
        parsed.executablePath = trimmedHorizontally(*rest);
        return;
    }
    if (const auto rest = afterKey(line, u"Date/Time:")) {
        if (const std::optional<QDateTime> date = parseCrashReportDate(trimmedHorizontally(*rest)))
            parsed.date = *date;
    }
}

} // namespace

ParsedCrashLog parsePlainTextCrashLog(const QString& text)
{
    ParsedCrashLog parsed;
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|[\\n\\r\\x{2029}]"));
    const QStringList lines = text.split(lineBreak);
    for (qsizetype index = 0; index < lines.size() && index < examinedLines; ++index)
        readLine(lines[index], parsed);
    return parsed;
}

} // namespace radureriredad
