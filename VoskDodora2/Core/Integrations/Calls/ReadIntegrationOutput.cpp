/*
 * Answers one request for a kept output: the id and the chat together find the text, then a
 * pattern sends it to findLines and the lack of one to readLines.
 */
#include "Core/Integrations/Calls/ReadIntegrationOutput.h"

#include "Core/Integrations/AgentTools/IntegerArgument.h"
#include "Core/Integrations/Calls/KeptOutput.h"
#include "Core/Integrations/Calls/KeptOutputPages.h"
#include "Core/Shell/ShellToolArguments.h"

namespace vosk::IntegrationTools {

PackToolOutcome readOutput(const duzudevi::Json& input, const std::optional<QString>& chatID,
                           const std::optional<QString>& chatsFolder)
{
    const std::optional<QString> id = ShellSessions::trimmedStringArgument(input, "id");
    if (!id)
        return PackToolOutcome::failure(QStringLiteral("id is required: the output's id, as the call gave it."));
    // Another chat's id, an invalid id and a missing file answer alike.
    const std::optional<QString> text = chatID ? readKeptOutput(*id, *chatID, chatsFolder) : std::nullopt;
    if (!text)
        return PackToolOutcome::failure(QStringLiteral("This chat has no output ") + *id + QLatin1Char('.'));
    if (const std::optional<QString> pattern = ShellSessions::trimmedStringArgument(input, "pattern"))
        return findLines(*text, *id, *pattern, integerArgument(input, "offset"));
    return readLines(*text, *id, integerArgument(input, "offset"), integerArgument(input, "limit"));
}

} // namespace vosk::IntegrationTools
