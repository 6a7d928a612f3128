/*
 * The entry points for the tools give fixed answers and keep no state; the one computation here is
 * the shortening of a command to a single line.
 */
#include "Shell/ShellSessions.h"

#include "Text/CharacterLimit.h"

namespace vosk::ShellSessions {

std::optional<duzudevi::Json> bashDefinition()
{
    return std::nullopt;
}

std::optional<duzudevi::Json> backgroundProcessDefinition()
{
    return std::nullopt;
}

std::optional<QString> statusLine(const duzudevi::AgentTool&, bool)
{
    return std::nullopt;
}

QString commandSummary(const QString& command)
{
    constexpr qsizetype longestSummary = 60;
    constexpr qsizetype keptWhenCut = 57;
    const QString trimmed = command.trimmed();
    // Without a line break indexOf gives -1, and left(-1) returns the whole text, so a one-line
    // command passes through uncut.
    QString firstLine = trimmed.left(trimmed.indexOf(u'\n'));
    // A line ended by CR LF names the same command as one ended by LF.
    if (firstLine.size() < trimmed.size() && firstLine.endsWith(u'\r'))
        firstLine.chop(1);
    if (!duzudevi::hasMoreCharactersThan(firstLine, longestSummary))
        return firstLine;
    // A line of 58 to 60 characters stays whole; one of 61 becomes 57 and the ellipsis.
    return duzudevi::firstCharacters(firstLine, keptWhenCut) + QStringLiteral("…");
}

QCoro::Task<PackToolOutcome> runShellTool(duzudevi::AgentTool call, duzudevi::AgentScope, duzudevi::CancellationToken)
{
    co_return PackToolOutcome::unknownTool(call.name);
}

void endChatProcesses(const QString&) { }

} // namespace vosk::ShellSessions
