#pragma once

#include "Json/Json.h"
#include "Providers/AIProvider.h"

#include <QString>
#include <optional>
#include <vector>

namespace duzudevi {

// The rules and texts of compaction: each model's context window, the point
// at which a conversation is compacted, the compact_context tool, and every
// text a compaction sends to the model or shows as a status. Compaction
// replaces a whole conversation by handover notes the model writes itself.
//
// Messages are the agent loop's provider-neutral dictionaries: "role" and
// "content", where "content" is a text or a list of blocks keyed by "type".
namespace ContextCompaction {

// A 64-bit floating-point share of the window.
inline constexpr double thresholdFraction = 0.8;
inline const QString compactingStatus = QStringLiteral("Compacting context...");
inline const QString compactionFailedStatus = QStringLiteral("Could not compact the context; continuing without");

// The window in tokens, or none for a model we know no window of. OpenAI
// models have a smaller window through the ChatGPT sign-in (the codex
// backend) than through an API key; hosted models take their catalogue's.
// Reads the hosted catalogues, so it follows what the application installs.
std::optional<qint64> contextWindow(AIProvider provider, const QString& model, bool usesChatGPTBackend);

// The window times the threshold fraction, truncated toward zero.
qint64 thresholdTokens(qint64 contextWindow);
// True only when both are known, the window is at least 1 and the tokens reach its threshold.
bool shouldCompact(std::optional<qint64> contextTokens, std::optional<qint64> contextWindow);

// The definition of compact_context, as the core tool list includes it.
Json compactContextTool();

// What the model is asked to write, with the person's focus when it is not blank.
QString handoverInstruction(const std::optional<QString>& focus);
// That instruction as a user message.
Json handoverMessage(const std::optional<QString>& focus);
// The conversation without its prompt-cache marks, followed by the handover message.
std::vector<Json> summaryRequestMessages(const std::vector<Json>& messages, const std::optional<QString>& focus);

// The summary between the markers that tell the model what it is.
QString summaryFraming(const QString& summary);
// The one message that replaces the compacted conversation.
std::vector<Json> continuationMessages(const QString& summary);

} // namespace ContextCompaction
} // namespace duzudevi
