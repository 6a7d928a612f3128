/*
 * Checks a failure message against two fixed sets of sentences and hands back the trimmed sentence
 * on a match, or nothing. Both sets are matched on the whole sentence, so a known sentence with a
 * prefix or an added detail is not recognised.
 */
#include "Core/ChatSession/HostedErrorTexts.h"

#include <QSet>

namespace vosk::HostedErrorTexts {

namespace {

// Built once on first use; a function-local static is initialised thread-safely.
const QSet<QString>& serviceTexts()
{
    // Each entry has to equal the incoming sentence character for character, apostrophes and the
    // final full stop included; a sentence reworded where it is raised but not here stops
    // matching.
    static const QSet<QString> texts{
        QStringLiteral("The AI service is temporarily unavailable. Please try again."),
        QStringLiteral("The AI service is busy. Please wait a moment and try again."),
        QStringLiteral("The AI service ran into a problem and stopped. Please try again."),
        QStringLiteral("The AI service couldn't process this request."),
        QStringLiteral("The AI service declined this request. Try rephrasing it."),
        QStringLiteral("This request is too large for the AI service."),
        QStringLiteral("This conversation is longer than the model's context window."),
        QStringLiteral("Reasoning summaries aren't available for this request."),
        QStringLiteral("The response took too long and was stopped. Please try again."),
        QStringLiteral("The AI service stopped responding. Please try again."),
        QStringLiteral("The connection to the AI service was interrupted. Please try again."),
        QStringLiteral("The AI service is temporarily unreachable. Please try again."),
        QStringLiteral("This request was replaced by a newer one."),
        QStringLiteral("Couldn't verify your balance right now. Please try again in a moment."),
    };
    // The set lives until the program ends, so handing out a reference is fine and no call copies
    // it.
    return texts;
}

// The agent library's own service errors.
const QSet<QString>& agentTexts()
{
    static const QSet<QString> texts{
        QStringLiteral("There is nothing to compact yet."),
        QStringLiteral("Premium models are not available right now. Pick another model to keep coding."),
        QStringLiteral("Free models are not available in this build. Pick another model to keep coding."),
        QStringLiteral("The model returned no summary."),
        QStringLiteral("The AI provider declined to summarise this conversation."),
        QStringLiteral("The AI provider declined to complete this request."),
    };
    return texts;
}

} // namespace

std::optional<QString> known(const QString& message)
{
    // Only the ends are trimmed: "This request was replaced by a newer one.\n" matches, while a
    // doubled space between two words does not.
    const QString trimmed = message.trimmed();
    if (serviceTexts().contains(trimmed) || agentTexts().contains(trimmed))
        return trimmed;
    // An empty or blank message also ends here, since neither set holds an empty sentence.
    return std::nullopt;
}

} // namespace vosk::HostedErrorTexts
