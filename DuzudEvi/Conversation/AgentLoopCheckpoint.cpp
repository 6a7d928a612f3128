/*
 * Converts a paused agent loop's state to and from a JSON object, field by field. The two methods
 * mirror each other: a key must have the same spelling and kind in both, or a saved checkpoint
 * will not read back equal. Optional fields pair getOptional with putIfPresent, the others get
 * with put. Neither method checks how the fields relate to each other.
 */
#include "Conversation/AgentLoopCheckpoint.h"

#include "Json/JsonObjectWriter.h"

namespace duzudevi {

AgentLoopCheckpoint AgentLoopCheckpoint::fromJson(const JsonObjectReader& reader)
{
    // Each member is assigned below, so the defaults in the struct serve checkpoints built in code
    // and are not a fallback for stored ones.
    AgentLoopCheckpoint checkpoint;
    // The stored number is kept as it is and not compared with currentVersion here, so a
    // checkpoint of the older form keeps its own version when written again.
    checkpoint.version = reader.get<qint64>("version");
    checkpoint.stage = reader.get<AgentLoopCheckpointStage>("stage");
    checkpoint.messagesData = reader.get<QByteArray>("messagesData");
    // This and the next field belong to the executingTools stage, but their presence is not
    // checked against the stage just read.
    checkpoint.pendingToolsData = reader.getOptional<QByteArray>("pendingToolsData");
    checkpoint.pendingAssistantContentData = reader.getOptional<QByteArray>("pendingAssistantContentData");
    checkpoint.round = reader.get<qint64>("round");
    checkpoint.maxRounds = reader.get<qint64>("maxRounds");
    // An index into the list held in messagesData, so the two are only meaningful when saved from
    // the same moment.
    checkpoint.currentTurnMessageStartIndex = reader.get<qint64>("currentTurnMessageStartIndex");
    checkpoint.lastRoundOnlyCreates = reader.get<bool>("lastRoundOnlyCreates");
    checkpoint.lastRoundCreatedPaths = reader.get<QStringList>("lastRoundCreatedPaths");
    checkpoint.didIntegrationProbe = reader.get<bool>("didIntegrationProbe");
    checkpoint.pauseTurnCount = reader.get<qint64>("pauseTurnCount");
    checkpoint.executedToolNames = reader.get<QStringList>("executedToolNames");
    checkpoint.changedFilePaths = reader.get<QStringList>("changedFilePaths");
    checkpoint.latestProviderRequestID = reader.getOptional<QString>("latestProviderRequestID");
    checkpoint.truncatedResponseText = reader.get<QString>("truncatedResponseText");
    // The token counts are running totals: a loop paused at 1200 input tokens gets 1200 back, not
    // 0.
    checkpoint.accumulatedInputTokens = reader.get<qint64>("accumulatedInputTokens");
    checkpoint.accumulatedOutputTokens = reader.get<qint64>("accumulatedOutputTokens");
    checkpoint.accumulatedCacheReadInputTokens = reader.get<qint64>("accumulatedCacheReadInputTokens");
    checkpoint.accumulatedCacheCreationInputTokens = reader.get<qint64>("accumulatedCacheCreationInputTokens");
    checkpoint.pendingFormCards = reader.get<std::vector<Card>>("pendingFormCards");
    // Absent and empty differ: absent marks the older form, while an empty list says that no call
    // of the round has finished. Keep it optional so the two stay apart.
    checkpoint.completedToolInvocations =
        reader.getOptional<std::vector<CompletedToolInvocation>>("completedToolInvocations");
    return checkpoint;
}

Json AgentLoopCheckpoint::toJson() const
{
    // Optional fields without a value leave out their key. Plain fields are written even when
    // empty or zero, such as truncatedResponseText with no cut answer, because fromJson reads them
    // with get.
    return JsonObjectWriter()
        .put("version", version)
        .put("stage", stage)
        .put("messagesData", messagesData)
        .putIfPresent("pendingToolsData", pendingToolsData)
        .putIfPresent("pendingAssistantContentData", pendingAssistantContentData)
        .put("round", round)
        .put("maxRounds", maxRounds)
        .put("currentTurnMessageStartIndex", currentTurnMessageStartIndex)
        .put("lastRoundOnlyCreates", lastRoundOnlyCreates)
        .put("lastRoundCreatedPaths", lastRoundCreatedPaths)
        .put("didIntegrationProbe", didIntegrationProbe)
        .put("pauseTurnCount", pauseTurnCount)
        .put("executedToolNames", executedToolNames)
        .put("changedFilePaths", changedFilePaths)
        .putIfPresent("latestProviderRequestID", latestProviderRequestID)
        .put("truncatedResponseText", truncatedResponseText)
        .put("accumulatedInputTokens", accumulatedInputTokens)
        .put("accumulatedOutputTokens", accumulatedOutputTokens)
        .put("accumulatedCacheReadInputTokens", accumulatedCacheReadInputTokens)
        .put("accumulatedCacheCreationInputTokens", accumulatedCacheCreationInputTokens)
        .put("pendingFormCards", pendingFormCards)
        .putIfPresent("completedToolInvocations", completedToolInvocations)
        .take();
}

} // namespace duzudevi
