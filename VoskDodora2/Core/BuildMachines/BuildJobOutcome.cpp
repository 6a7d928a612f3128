/*
 * Builds the result of a job and condenses its output. The named constructors keep the fields
 * consistent: finished() sets an exit code and derives success from it, while notRun() leaves the
 * exit code empty and gives a message and a reason instead; the remaining ones go through these
 * two. The log helpers are independent of any outcome and work on plain lists of lines.
 */
#include "Core/BuildMachines/BuildJobOutcome.h"

#include <QSet>
#include <QTextBoundaryFinder>

namespace vosk {

namespace {

constexpr qsizetype tailCharacters = 16000;
constexpr qsizetype errorLineLimit = 60;

const QString machineUnavailableText = QStringLiteral(
    "Could not establish connection to build machine. Code correctness could not be verified. Do not attempt to build "
    "again during this conversation.");

// Strips only spaces and tabs; other white space stays.
QString trimmedOfBlanks(const QString& line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && (line[start] == u' ' || line[start] == u'\t'))
        ++start;
    while (end > start && (line[end - 1] == u' ' || line[end - 1] == u'\t'))
        --end;
    return line.mid(start, end - start);
}

bool isErrorLine(const QString& line)
{
    // The space before the last pattern matters: "a.swift:3:5: error: x" matches, "myerror: x"
    // does not.
    return line.startsWith(QStringLiteral("❌")) || line.startsWith(u"error:") || line.contains(u" error:");
}

// Where the last `count` user-perceived characters begin, or none when the
// text has no more than that.
std::optional<qsizetype> startOfLastCharacters(const QString& text, qsizetype count)
{
    // A character takes at least one UTF-16 unit, so a text with no more units than the count
    // cannot hold more characters, and the costly walk is spared.
    if (text.size() <= count)
        return std::nullopt;
    // Walking by grapheme keeps the cut from splitting an emoji or a letter from its accent.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    qsizetype position = text.size();
    for (qsizetype taken = 0; taken < count; ++taken) {
        position = finder.toPreviousBoundary();
        // Reaching the start means the text has no more than the wanted characters, also when it
        // has exactly that many.
        if (position <= 0)
            return std::nullopt;
    }
    return position;
}

} // namespace

BuildJobOutcome BuildJobOutcome::finished(int exitCode, QStringList lines)
{
    BuildJobOutcome outcome;
    outcome.success = exitCode == 0;
    outcome.exitCode = exitCode;
    outcome.lines = std::move(lines);
    return outcome;
}

// Success stays false and the exit code none, which tells this case from a job that ran and
// failed.
BuildJobOutcome BuildJobOutcome::notRun(QString failureMessage, QString reason, QStringList lines)
{
    BuildJobOutcome outcome;
    outcome.failureMessage = std::move(failureMessage);
    outcome.notRunReason = std::move(reason);
    outcome.lines = std::move(lines);
    return outcome;
}

BuildJobOutcome BuildJobOutcome::cancelled()
{
    return notRun(QStringLiteral("Cancelled."), QStringLiteral("cancelled"));
}

BuildJobOutcome BuildJobOutcome::alreadyBuilt()
{
    return finished(0, {});
}

BuildJobOutcome BuildJobOutcome::machineUnavailable(QString reason)
{
    return notRun(machineUnavailableText, std::move(reason));
}

QStringList BuildJobOutcome::errorLines(const QStringList& lines)
{
    QStringList found;
    QSet<QString> seen;
    for (const QString& line : lines) {
        const QString trimmed = trimmedOfBlanks(line);
        // Compared after trimming, so the same error at two indentations is listed once.
        if (!isErrorLine(trimmed) || seen.contains(trimmed))
            continue;
        seen.insert(trimmed);
        found.append(trimmed);
        if (found.size() == errorLineLimit)
            break;
    }
    return found;
}

QString BuildJobOutcome::logTail(const QStringList& lines, int count)
{
    // With 500 lines and a count of 200, 300 are left out and the tail begins at index 300; with
    // fewer lines than the count it begins at 0.
    const qsizetype earlier = std::max<qsizetype>(0, lines.size() - count);
    QString tail = lines.mid(earlier).join(u'\n');
    if (earlier > 0)
        tail = QStringLiteral("(%1 earlier lines not shown)\n").arg(earlier) + tail;
    // The note above is part of the text being cut, so a tail over the limit loses its beginning
    // too. The "…" comes on top of the limit.
    if (const std::optional<qsizetype> start = startOfLastCharacters(tail, tailCharacters))
        tail = QStringLiteral("…") + tail.mid(*start);
    return tail;
}

std::map<QString, std::map<QString, QString>>
BuildJobOutcome::applicationTargets(const std::map<QString, std::map<QString, QString>>& settings)
{
    std::map<QString, std::map<QString, QString>> applications;
    for (const auto& [target, values] : settings) {
        const auto type = values.find(QStringLiteral("PRODUCT_TYPE"));
        // Targets without the setting are left out, and the match is exact.
        if (type != values.end() && type->second == u"com.apple.product-type.application")
            applications.emplace(target, values);
    }
    return applications;
}

} // namespace vosk
