#pragma once

#include "Conversation/AgentLoopCheckpointStage.h"
#include "Conversation/Card.h"
#include "Conversation/CompletedToolInvocation.h"
#include "Json/JsonReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace duzudevi {

// The saved state of one request's agent loop, so that a paused request goes
// on where it stopped instead of starting again.
struct AgentLoopCheckpoint {
    // The form of the checkpoint; the loop writes this one.
    static constexpr qint64 currentVersion = 2;

    qint64 version = currentVersion;
    AgentLoopCheckpointStage stage = AgentLoopCheckpointStage::readyForNextRound;
    // The loop's whole message list as one compact JSON array in the loop's own form.
    QByteArray messagesData;
    // At executingTools: the calls about to run, a JSON array of AgentTool objects.
    std::optional<QByteArray> pendingToolsData;
    // At executingTools: the raw content blocks of the answer that asked for those calls.
    std::optional<QByteArray> pendingAssistantContentData;
    qint64 round = 0;
    qint64 maxRounds = 0;
    // Where the current turn's messages begin in the message list.
    qint64 currentTurnMessageStartIndex = 0;
    bool lastRoundOnlyCreates = false;
    QStringList lastRoundCreatedPaths;
    // Whether the loop already asked the model once to wire new files into the app.
    bool didIntegrationProbe = false;
    // Rounds that ended with the provider's pause-turn stop reason.
    qint64 pauseTurnCount = 0;
    QStringList executedToolNames;
    QStringList changedFilePaths;
    std::optional<QString> latestProviderRequestID;
    // An answer cut at the output-token limit, continued in the next round; empty when none.
    QString truncatedResponseText;
    qint64 accumulatedInputTokens = 0;
    qint64 accumulatedOutputTokens = 0;
    qint64 accumulatedCacheReadInputTokens = 0;
    qint64 accumulatedCacheCreationInputTokens = 0;
    // Cards raised with ask_user that go back to the person when the request ends.
    std::vector<Card> pendingFormCards;
    // Finished calls of the pending round; absent in checkpoints of the older form.
    std::optional<std::vector<CompletedToolInvocation>> completedToolInvocations;

    static AgentLoopCheckpoint fromJson(const JsonObjectReader& reader);
    Json toJson() const;

    bool operator==(const AgentLoopCheckpoint&) const = default;
};

} // namespace duzudevi
