#pragma once

#include "WireFormats/AgentRoundResponse.h"
#include "StreamDecoding/AgentStreamUpdate.h"
#include "AgentLoop/CheckpointDelivery.h"
#include "ProviderTransport/NetworkRetryTelemetryEvent.h"
#include "ProviderTransport/ProviderRequest.h"
#include "ProviderTransport/ProviderSessionConfiguration.h"
#include "WireFormats/RequestTokenTotals.h"
#include "WireFormats/RoundRequestInputs.h"
#include "AgentLoop/ToolManagerProtocol.h"
#include "AgentRunner/CompactionReason.h"
#include "AgentRunner/CompactionResult.h"
#include "AgentRunner/DeferredToolGroup.h"
#include "AgentRunner/ProjectContextManager.h"
#include "AgentRunner/ToolLoading.h"
#include "Agents/AgentProfile.h"
#include "ChatGPTAuth/AIProvider.h"
#include "ChatGPTAuth/AIProviderRequestFormat.h"
#include "Conversation/AgentLoopCheckpoint.h"
#include "Conversation/Card.h"
#include "Conversation/CompletedToolInvocation.h"
#include "Conversation/ConversationEntry.h"
#include "Conversation/MessageAttachment.h"
#include "Conversation/ResumableChatPauseReason.h"
#include "Errors/VidivError.h"
#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Logging/VidivLogger.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentFinalResponse.h"
#include "Tools/AgentTool.h"
#include "Tools/AgentToolStatusLine.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace duzudevi {

class ProviderRequestSender;

// A fresh key and headers from the caller's credential refresh.
struct ProviderCredentials {
    QString apiKey;
    QMap<QString, QString> headers;
};

// How a request ended: its final answer or its error.
using AgentRequestOutcome = std::variant<AgentFinalResponse, VidivError>;
// How a compaction run ended: the summary or its error.
using CompactionOutcome = std::variant<CompactionResult, VidivError>;

// What a loop is made with; none of it changes while the loop lives, except
// the key and headers, which a credential refresh replaces.
struct AgentLoopSettings {
    QString baseURL;
    QString apiKey;
    qint64 maxApiTokens = 0;
    QString model;
    AIProvider provider = AIProvider::openAI;
    qint64 maxToolRoundsLimit = 1;
    QString baseSystemPrompt;
    std::shared_ptr<ToolManagerProtocol> toolManager;
    QMap<QString, QString> extraHeaders;
    // The provider identity of the loop's transcripts; the provider's raw value when absent.
    std::optional<QString> contextScope;
    // Without it a refused key fails the round.
    std::function<QCoro::Task<ProviderCredentials>()> refreshCredentials;
    std::optional<AgentProfile> profile;
    QString traceID;
    // Silence and whole-transfer limits of the loop's requests.
    ProviderSessionConfiguration session;
    // The real wait for a nominal retry delay; tests shorten it.
    std::function<std::chrono::milliseconds(std::chrono::seconds nominal)> retryWait;
};

// One request: what it is about and how its caller follows it. Every
// callback runs on the loop's thread and is optional.
struct AgentRequest {
    QString prompt;
    // The folders the request's tools reach now; asked at the start and before each round.
    std::function<QCoro::Task<AgentScope>()> scopeProvider;
    std::vector<MessageAttachment> attachments;
    std::vector<ConversationEntry> conversationHistory;
    std::optional<QString> conversationID;
    // Status texts between rounds.
    std::function<void(qint64 round, const QString& text)> onThinkingUpdate;
    std::function<void(const AgentStreamUpdate& update)> onStreamUpdate;
    // The visible answer text of the streaming response so far.
    std::function<void(qint64 round, const QString& text)> onResponseTextUpdate;
    std::function<void(qint64 round, const std::vector<AgentToolStatusLine>& lines)> onToolsStarted;
    std::function<void(qint64 round, const std::vector<AgentToolStatusLine>& lines)> onToolsCompleted;
    std::function<void(const NetworkRetryTelemetryEvent& event)> onNetworkRetryTelemetry;
    // Continue from here instead of building the first user message again.
    std::optional<AgentLoopCheckpoint> checkpoint;
    // Receives every checkpoint, in the order they were made.
    std::function<QCoro::Task<>(AgentLoopCheckpoint checkpoint)> onCheckpoint;
    // The caller's estimate of the context size before the first round.
    std::optional<qint64> initialContextTokens;
    std::function<QCoro::Task<>(CompactionResult result, CompactionReason reason)> onCompaction;
    // Messages the person sent while the agent worked; each is returned once.
    std::function<QCoro::Task<QStringList>()> takeSteering;
    // Called exactly once per request.
    std::function<void(AgentRequestOutcome outcome)> completion;
};

// Runs one agent request at a time: sends the conversation to the model in
// rounds, runs the tools the model asks for, compacts the conversation when
// it fills the context window, hands out checkpoints, and ends with a final
// answer, an error or a pause.
//
// The loop lives on the thread that made it (which runs a Qt event loop);
// every step of a request runs there. cancel() is safe from any thread.
class AgentLoop : public QObject {
    Q_OBJECT

public:
    using CompactionCompletion = std::function<void(CompactionOutcome outcome)>;

    explicit AgentLoop(AgentLoopSettings settings, QObject* parent = nullptr);
    ~AgentLoop() override;

    // Starts a request and returns at once; the previous request's state is released first.
    void processRequest(AgentRequest request);
    // Ends the running request with a pause carrying the reason and message.
    // Safe from any thread and any number of times: only the first counts,
    // and the completion is called on the loop's thread.
    void cancel(ResumableChatPauseReason reason, const QString& message);

    // Makes this loop a run that only summarises the given conversation, and starts it.
    void startCompactionRun(std::vector<Json> messages, std::vector<Json> tools,
                            std::vector<DeferredToolGroup> deferredTools, std::optional<QString> conversationID,
                            CompactionCompletion completion);

    // The string "name" values of the definitions.
    static QSet<QString> toolNames(const std::vector<Json>& definitions);
    // The calls of a checkpoint's pending-tools data; none when unreadable.
    static std::optional<std::vector<AgentTool>> decodePendingTools(const std::optional<QByteArray>& data);
    // The system prompt text under the loop's profile.
    QString profileSystemPrompt(const QString& baseText) const;

    // What the loop holds now, for its owner and for tests.
    const QString& traceID() const { return m_settings.traceID; }
    const QString& model() const { return m_settings.model; }
    AIProvider provider() const { return m_settings.provider; }
    const QString& contextScope() const { return m_contextScope; }
    AIProviderRequestFormat requestFormat() const { return m_requestFormat; }
    ToolLoading toolLoading() const { return m_toolLoading; }
    const Json& systemPrompt() const { return m_systemPrompt; }
    const std::vector<Json>& tools() const { return m_tools; }
    const std::vector<DeferredToolGroup>& deferredTools() const { return m_deferredTools; }
    const QSet<QString>& advertisedToolNames() const { return m_advertisedToolNames; }
    const std::vector<Json>& messages() const { return m_request.messages; }
    qint64 round() const { return m_request.round; }
    qint64 maxRounds() const { return m_request.maxRounds; }
    std::optional<qint64> contextWindow() const { return m_request.contextWindow; }
    bool isCancellationRequested() const { return m_cancellationRequested.load(); }
    // The live compaction run, if one is running.
    const AgentLoop* compactor() const { return m_compactor.get(); }

    // Scope-dependent tools and prompt brought up to date; nothing without a scope.
    void refreshToolsForScope();

private:
    // Everything one request changes; a new request starts from a fresh one.
    struct RequestState {
        std::vector<Json> messages;
        std::optional<AgentScope> scope;
        std::function<QCoro::Task<AgentScope>()> scopeProvider;
        qint64 pauseTurnCount = 0;
        qint64 maxRounds = 0;
        AgentRequest callbacks;
        CompactionCompletion compactionCompletion;
        qint64 round = 0;
        bool lastRoundOnlyCreates = false;
        QStringList lastRoundCreatedPaths;
        bool didIntegrationProbe = false;
        qint64 currentTurnMessageStartIndex = 0;
        QString truncatedResponseText;
        std::optional<QString> conversationID;
        std::optional<qint64> contextWindow;
        std::optional<qint64> initialContextTokens;
        bool compactionRequested = false;
        std::optional<QString> compactionFocus;
        std::optional<qint64> lastCompactionRound;
        bool didCompactForOverflow = false;
        bool isCompactionRun = false;
        RequestTokenTotals totals;
        std::vector<Card> pendingFormCards;
        QSet<QString> executedToolNames;
        QSet<QString> changedFilePaths;
        std::vector<CompletedToolInvocation> completedToolInvocations;
        std::vector<MessageAttachment> attachments;
        std::vector<ConversationEntry> conversationHistory;
    };

    // Construction and request state.
    void setSystemPromptAndTools(const QString& baseSystemPrompt);
    void replaceSystemPromptText(const QString& text);
    void setAdvertisedToolNames();
    void releaseCallbacks();
    // Releases the request and hands its one completion the error.
    void endRequestWith(const VidivError& error);
    void beginRequestTransport();
    bool isCurrentRequest(quint64 generation) const { return generation == m_requestGeneration.load(); }

    // Rounds.
    QCoro::Task<> startRequest(QString prompt, std::optional<AgentLoopCheckpoint> checkpoint);
    QCoro::Task<> startFresh(QString prompt);
    void runNextRound();
    std::optional<CompactionReason> compactionReason() const;
    QCoro::Task<> askScopeThenSendRound();
    QCoro::Task<> sendRound();
    void handleRoundResult(AgentRoundResult result);
    void handleRoundResponse(const AgentRoundResponse& response);
    void recordCreatedFiles(const std::vector<AgentTool>& tools);
    void continueAfterTokenLimit(const AgentRoundResponse& response);
    void noteCompactionRequest(const std::vector<AgentTool>& tools);
    void fail(const VidivError& error);
    RoundRequestInputs roundRequestInputs() const;
    ProviderRequest buildRoundRequest() const;
    QCoro::Task<> refreshCredentials();
    void connectSenderToRequest();
    AgentRoundResult parseRoundBody(const QByteArray& body);
    QString latestProviderRequestIDForLog() const;

    // Checkpoints.
    std::optional<AgentLoopCheckpoint> makeCheckpoint(AgentLoopCheckpointStage stage,
                                                      const std::vector<AgentTool>& pendingTools,
                                                      const std::optional<Json>& pendingAssistantContent,
                                                      const std::vector<CompletedToolInvocation>& records) const;
    std::optional<AgentLoopCheckpoint> checkpointOrWarn(AgentLoopCheckpointStage stage,
                                                        const std::vector<AgentTool>& pendingTools = {},
                                                        const std::optional<Json>& pendingAssistantContent = {},
                                                        const std::vector<CompletedToolInvocation>& records = {}) const;
    // Hands a checkpoint of the next round over without waiting for the caller.
    void postReadyCheckpoint();
    // Hands a checkpoint over and waits until the caller has taken it.
    QCoro::Task<> deliverCheckpoint(std::optional<AgentLoopCheckpoint> checkpoint);
    // Hands over a checkpoint of the next round, waits for it, then starts that round.
    QCoro::Task<> checkpointThenRunNextRound();
    bool restoreMessages(const AgentLoopCheckpoint& checkpoint);
    QCoro::Task<> resume(QString prompt, AgentLoopCheckpoint checkpoint);

    // Tools.
    void executeTools(std::vector<AgentTool> tools, Json rawAssistantContent,
                      const std::vector<CompletedToolInvocation>& records);
    QCoro::Task<> checkpointThenRunTools(std::vector<AgentTool> tools, QByteArray content,
                                         std::optional<AgentLoopCheckpoint> checkpoint);
    QCoro::Task<> runPendingTools(std::vector<AgentTool> batch, QByteArray content);
    QCoro::Task<> answerUnavailableTools(std::vector<AgentTool> batch, QByteArray content, std::vector<qint64> unavailable);
    QCoro::Task<> runToolBatch(std::vector<AgentTool> batch, QByteArray content, std::vector<qint64> pendingIndices);
    QCoro::Task<> handleToolCompleted(std::vector<AgentTool> batch, QByteArray content, std::vector<qint64> pendingIndices,
                                      int position, ToolExecutionResult result,
                                      std::shared_ptr<QPromise<void>> recorded);
    QCoro::Task<> recordBatchResults(ToolBatchOutcome outcome, std::vector<AgentTool> batch, QByteArray content,
                                     std::vector<qint64> pendingIndices);
    void logReconstructionFailure(const QString& message, size_t toolCount) const;
    QCoro::Task<> recordCompletedToolInvocation(qint64 callIndex, ToolExecutionResult result,
                                                const std::vector<AgentTool>& batch, const QByteArray& content);
    void finishToolBatch(const ToolBatchOutcome& outcome, const std::vector<AgentTool>& batch, const QByteArray& content);
    void handleToolResults(const std::variant<std::vector<ToolExecutionResult>, VidivError>& outcome,
                           const std::vector<AgentTool>& batch, const QByteArray& content);
    void appendToolResults(const std::vector<AgentTool>& batch, const std::vector<ToolExecutionResult>& results,
                           const Json& rawContent);
    QCoro::Task<> continueAfterToolResults();
    std::vector<AgentTool> takeToolsInFlight();
    void setToolsInFlight(std::vector<AgentTool> tools);

    // End of a turn.
    void finishTurn(const AgentRoundResponse& response);
    QCoro::Task<> takeSteeringAtTurnEnd(AgentRoundResponse response);
    void appendSteering(const QStringList& texts, bool afterToolResults);
    void probeOrComplete(const AgentRoundResponse& response);
    void sendIntegrationProbe();
    void complete(const AgentRoundResponse& response);

    // Mid-turn compaction.
    void compactMidTurn(CompactionReason reason);
    void handleCompactionSummary(AgentRoundResult result);
    void finishCompactionRun(const CompactionOutcome& outcome);
    void handleMidTurnCompaction(const CompactionOutcome& outcome, CompactionReason reason);
    QCoro::Task<> applyCompaction(CompactionResult result, CompactionReason reason);

    // Cancellation.
    void finishCancellation(quint64 generation, ResumableChatPauseReason reason, const QString& message);

    LogFields requestLogFields() const;
    // Sets travel as lists in ascending order.
    static QStringList sortedNames(const QSet<QString>& names);

    AgentLoopSettings m_settings;
    QString m_contextScope;
    AIProviderRequestFormat m_requestFormat;
    ToolLoading m_toolLoading;
    std::shared_ptr<ProjectContextManager> m_projectContextManager;

    Json m_systemPrompt = Json::array();
    std::vector<Json> m_tools;
    std::vector<DeferredToolGroup> m_deferredTools;
    QSet<QString> m_advertisedToolNames;

    RequestState m_request;
    // Reported by the last round; kept across requests.
    std::optional<qint64> m_lastRoundContextTokens;
    std::unique_ptr<AgentLoop> m_compactor;
    CheckpointDelivery m_checkpoints;

    // The transport of the running request; replaced by each new request.
    ProviderRequestSender* m_sender = nullptr;
    int m_serverRetryCount = 0;

    std::atomic_bool m_cancellationRequested{false};
    // Counts requests, so a cancellation posted for one never ends the next.
    std::atomic<quint64> m_requestGeneration{0};
    mutable std::mutex m_cancellationMutex;
    CancellationToken m_cancellation;

    std::mutex m_toolsInFlightMutex;
    std::vector<AgentTool> m_toolsInFlight;
};

} // namespace duzudevi
