#include "Core/AccessRequests/CommandSummary.h"

#include "Text/CharacterLimit.h"

namespace vosk::CommandSummary {

QString of(const QString& command)
{
    constexpr qsizetype longestSummary = 60;
    constexpr qsizetype keptWhenCut = 57;
    const QString trimmed = command.trimmed();
    QString firstLine = trimmed.left(trimmed.indexOf(u'\n'));
    // A line ended by CR LF names the same command as one ended by LF.
    if (firstLine.size() < trimmed.size() && firstLine.endsWith(u'\r'))
        firstLine.chop(1);
    if (!duzudevi::hasMoreCharactersThan(firstLine, longestSummary))
        return firstLine;
    return duzudevi::firstCharacters(firstLine, keptWhenCut) + QStringLiteral("…");
}

} // namespace vosk::CommandSummary
