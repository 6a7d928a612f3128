#pragma once

#include "Core/Models/VoskProxy.h"
#include "Providers/AIProvider.h"
#include "Errors/VidivError.h"

#include <QString>

#include <functional>
#include <optional>

// The one sentence a chat shows when a turn, a requested compaction or the
// preparation of the hosted models fails. A hosted-model chat never shows a
// raw service or decoding error: only known sentences, the allowance and
// rate-limit texts and the sign-in sentence pass; anything else becomes the
// generic sentence. The person's own OpenAI provider shows every error as
// it comes. Pure; any thread.
namespace vosk::AgentFailureTexts {

inline const QString genericSentence =
    QStringLiteral("Something went wrong on our end and the agent stopped. Try again in a moment.");
inline const QString rateLimitSentence = QStringLiteral(
    "Too many requests at once, so you're being rate limited. Try again in a moment, or run fewer agents at a time.");
inline const QString networkSentence = QStringLiteral("Network error. Check your internet connection and try again.");

// The texts of a spent allowance, asked only for a 402 of a hosted tier.
struct AllowanceTexts {
    // The free tier's text for the model id.
    std::function<QString(const QString& modelID)> freeLimitMessage;
    // The premium tier's out-of-allowance text.
    std::function<QString()> premiumOutOfCredits;
};

// The error the chat shows for a failed turn or compaction. The model id is
// the turn's, resolved for its provider; only the free tier's text reads it.
duzudevi::VidivError displayError(const duzudevi::VidivError& error, duzudevi::AIProvider provider, const QString& modelID,
                                  const AllowanceTexts& allowance);
// The error that refuses a prompt when the hosted endpoints are not ready; none lets it go ahead.
std::optional<duzudevi::VidivError> readinessError(const VoskProxy::Readiness& readiness);
// A failure message that is already text, cleaned of a hosted provider's raw API error.
QString errorText(const QString& message);

} // namespace vosk::AgentFailureTexts
