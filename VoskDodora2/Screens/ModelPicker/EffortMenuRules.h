#pragma once

#include "Providers/AIProvider.h"
#include "Providers/ModelChoice.h"
#include "Providers/OpenAIReasoningEffort.h"

#include <QString>

#include <optional>
#include <vector>

// What the composer's reasoning-effort menu shows for a chat, worked out
// from the chat's pick, the stored effort and the ChatGPT account.
namespace vosk::EffortMenuRules {

// The system symbol of an effort's gauge, and how far its needle points
// (0 to 1).
QString symbolName(duzudevi::OpenAIReasoningEffort effort);
double needleShare(duzudevi::OpenAIReasoningEffort effort);

// An OpenAI chat reached with an API key, or through a known ChatGPT account.
bool isAvailable(duzudevi::AIProvider provider, const QString& authModeRawValue, bool hasChatGPTAccount);

// The stored text as an effort; none stored, or an unknown text, is medium.
duzudevi::OpenAIReasoningEffort storedEffort(const std::optional<QString>& storedRawValue);

// The efforts the chat's model takes, lowest first; all five for a model
// that is none of the OpenAI options.
std::vector<duzudevi::OpenAIReasoningEffort> offeredEfforts(const duzudevi::ModelChoice& pick);

// The stored effort brought to the nearest one the chat's model takes.
duzudevi::OpenAIReasoningEffort effectiveEffort(const std::optional<QString>& storedRawValue,
                                                const duzudevi::ModelChoice& pick);

} // namespace vosk::EffortMenuRules
