#pragma once

#include "Conversation/Card.h"
#include "Json/Json.h"
#include "Providers/AIProviderRequestFormat.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"
#include "Tools/ToolExecutionResult.h"
#include "WireFormats/DeferredToolGroup.h"
#include "WireFormats/ToolLoading.h"

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace duzudevi::ToolResultMessages {

// What a finished tool batch leaves behind: question cards from ask_user,
// the run signals, and the user message that answers every call with a
// tool_result block. Calls and results are paired by position.

// How the results of one round are written for the model.
struct ToolResultContext {
    // Whether the model may be sent images (LoopMessages::modelAcceptsImages).
    bool acceptsImages = false;
    ToolLoading toolLoading = ToolLoading::upFront;
    AIProviderRequestFormat requestFormat = AIProviderRequestFormat::anthropicMessages;
    QSet<QString> advertisedToolNames;
    std::vector<DeferredToolGroup> deferredTools;
};

inline const QString successPrefix = QStringLiteral("SUCCESS: ");
inline const QString errorPrefix = QStringLiteral("ERROR: ");
inline const QString unreadableImageText = QStringLiteral("(An image could not be read, so it is not shown.)");
inline const QString fileTreeHeading = QStringLiteral("Updated project file tree:\n");

// One card per question of every successful ask_user call, each with a new id.
std::vector<Card> collectFormCards(const std::vector<AgentTool>& batch, const std::vector<ToolExecutionResult>& results);

// For each successful call: its name joins executedToolNames; the file it
// reports changing (trimmed), or else the scope-resolved "file_path" of a
// modify, create or delete call, joins changedFilePaths.
void recordRunSignals(const std::vector<AgentTool>& batch, const std::vector<ToolExecutionResult>& results,
                      const std::optional<AgentScope>& scope, QSet<QString>& executedToolNames,
                      QSet<QString>& changedFilePaths);

// Whether a call can add, remove or swap project files, so that the model
// should see the file tree again (whether or not the call succeeded).
bool changesProjectFileTree(const AgentTool& call);
bool anyChangesProjectFileTree(const std::vector<AgentTool>& batch);

// "SUCCESS: " or "ERROR: " followed by the result's message.
QString resultText(const ToolExecutionResult& result);

// The special block of a tool_search result when tools load on demand: in the
// Responses format it carries the search output item; in the Messages format
// its content references the loaded tools. None otherwise, and none in the
// Messages format when nothing advertised was loaded.
std::optional<Json> toolSearchResultBlock(const ToolExecutionResult& result, const QString& text,
                                          const ToolResultContext& context);

// The tool_result block of one result, with its images when the model may
// be sent them and a note in their place when it may not.
Json toolResultBlock(const ToolExecutionResult& result, const ToolResultContext& context);

// The user message answering a batch: one block per result in order, then
// the updated file tree when there is one (also an empty one).
Json toolResultMessage(const std::vector<ToolExecutionResult>& results, const std::optional<QString>& fileTreeText,
                       const ToolResultContext& context);

} // namespace duzudevi::ToolResultMessages
