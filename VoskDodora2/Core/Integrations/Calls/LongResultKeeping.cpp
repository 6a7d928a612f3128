/*
 * Stores an overlong result's message through keepOutput and hands back a short outcome that
 * points to the stored text. A std::exception on the way is logged and costs only the shortening.
 */
#include "Core/Integrations/Calls/LongResultKeeping.h"

#include "Configuration/Vidiv.h"
#include "Core/Integrations/Calls/CharacterCount.h"
#include "Core/Integrations/Calls/KeptOutput.h"
#include "Foundation/UserFacingError.h"
#include "Text/CharacterLimit.h"

namespace vosk::IntegrationTools {

PackToolOutcome keptAsideWhenLong(PackToolOutcome outcome, const std::optional<ToolCallContext>& context,
                                  const QString& label)
{
    // Without a context there is no thread ID to keep the text under, so even a long message goes
    // back unchanged.
    if (!context || !needsKeepingAside(outcome.message))
        return outcome;
    try {
        const QString id = keepOutput(outcome.message, context->threadID);
        PackToolOutcome kept;
        kept.success = outcome.success;
        kept.message = keptOutputMessage(id, outcome.message, label);
        // The attachments move last: if keepOutput or keptOutputMessage throws, the outcome
        // returned from the catch block is still whole.
        kept.attachments = std::move(outcome.attachments);
        return kept;
    } catch (const std::exception& error) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                       QStringLiteral("A big integration result could not be kept aside"),
                                       {{QStringLiteral("action"), QStringLiteral("keep_integration_output")},
                                        {QStringLiteral("characters"), qint64(duzudevi::characterCount(outcome.message))},
                                        {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
        return outcome;
    }
}

QString callLabel(const QString& integrationName, const QString& toolTitle)
{
    return integrationName + "'s " + toolTitle;
}

} // namespace vosk::IntegrationTools
