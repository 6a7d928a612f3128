#pragma once

#include "AgentLoop/AgentLoop.h"
#include "AgentLoop/CheckpointDelivery.h"
#include "Conversation/Card.h"
#include "Conversation/CompletedToolInvocation.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/CrossThreadHandle.h"
#include "Foundation/FirstOutcome.h"
#include "Logging/SecretValues.h"
#include "Logging/VidivLogger.h"
#include "WireFormats/AgentRoundResponse.h"
#include "WireFormats/RequestTokenTotals.h"
#include "WireFormats/RoundRequestInputs.h"

#include <QObject>
#include <QSet>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace duzudevi {

class ProviderRequestSender;
struct ProviderRequest;

// One request of an agent loop, from its start to its one completion. It
// owns what the request changes (the conversation, its counters, its
// scope), its cancellation, its callbacks, its checkpoint queue, its
// transport and one top-level coroutine that plays the rounds in a loop,
// with the tools and any compaction awaited inside it. Whatever ends it (an
// answer, a failure anywhere, a pause, a callback that throws) goes through
// one place that settles the outcome once; the completion follows every
// checkpoint the run handed over, and is called exactly once.
//
// A run lives on its loop's thread; the run's coroutine keeps it alive until
// it has completed. A run that was ended never touches its loop again
// (loop() throws CancelledError from then on), so an old request cannot
// reach what belongs to the next one.
class AgentRun : public QObject, public std::enable_shared_from_this<AgentRun> {
    Q_OBJECT

public:
    using Outcome = std::variant<AgentFinalResponse, CompactionResult, VidivError>;

    struct CompactionInputs {
        std::vector<Json> messages;
        std::optional<QString> conversationID;
        AgentLoop::CompactionCompletion completion;
    };

    // A request of the loop's, or a run that only summarises a conversation.
    AgentRun(AgentLoop& loop, AgentRequest request);
    AgentRun(AgentLoop& loop, CompactionInputs compaction);
    // A run that dies before it completed completes with a pause.
    ~AgentRun() override;

    // Starts the run's coroutine, which keeps the run alive until it has completed.
    void start();
    // Ends the run with the error (a pause, say) unless its outcome is known
    // already, and stops its work; it completes once its coroutine has
    // unwound and its checkpoints are handed over.
    void end(const VidivError& error);
    // Ends the run and completes it at once: its loop is going away.
    // Checkpoints not handed over yet are dropped.
    void abandon(const VidivError& pause);

    CrossThreadHandle<AgentRun> handle() const { return m_self; }
    CancellationToken cancellation() const { return m_cancellation; }

    // The request's state, released once the run completed.
    const std::vector<Json>& messages() const { return m_state.messages; }
    qint64 round() const { return m_state.round; }
    qint64 maxRounds() const { return m_state.maxRounds; }
    std::optional<qint64> contextWindow() const { return m_state.contextWindow; }
    const AgentLoop* compactor() const { return m_compactor.get(); }
    int serverRetryCount() const;

private:
    // Everything one request changes.
    struct RequestState {
        std::vector<Json> messages;
        std::optional<AgentScope> scope;
        qint64 pauseTurnCount = 0;
        qint64 maxRounds = 0;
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
        RequestTokenTotals totals;
        std::vector<Card> pendingFormCards;
        QSet<QString> executedToolNames;
        QSet<QString> changedFilePaths;
        std::vector<CompletedToolInvocation> completedToolInvocations;
        std::vector<MessageAttachment> attachments;
        std::vector<ConversationEntry> conversationHistory;
    };

    // The tool batch whose calls are being reported one by one.
    struct BatchInFlight {
        std::vector<AgentTool> batch;
        QByteArray content;
        std::vector<qint64> pendingIndices;
    };

    // Life of the run (AgentRun.cpp).
    AgentRun(AgentLoop& loop, AgentRequest request, std::optional<CompactionInputs> compaction);
    static QCoro::Task<> drive(std::shared_ptr<AgentRun> run);
    QCoro::Task<Outcome> play();
    // The first outcome counts; returns whether this one was the first.
    bool settle(Outcome outcome);
    void failWith(const VidivError& error);
    // Lets go of the request's state and callbacks, once its coroutine is over.
    void releaseRequest();
    void completeOnce();
    // Ended from outside, or finished: nothing of the run's may go on.
    bool isEnded() const { return m_outcome.has_value(); }
    void throwIfEnded() const;
    // The loop, while this run may still act on it.
    AgentLoop& loop() const;
    // Calls one of the caller's callbacks, unless the run has ended; one that
    // throws ends the run with its error.
    void guarded(const std::function<void()>& step);
    template<class Callback, class... Arguments>
    void notify(const Callback& callback, const Arguments&... arguments)
    {
        if (callback)
            guarded([&] { callback(arguments...); });
    }
    static VidivError failureOf(std::exception_ptr error);
    LogFields requestLogFields() const;
    void logFailure(const VidivError& error) const;
    void logPause(const VidivError& pause) const;

    // Rounds (AgentRunRounds.cpp).
    QCoro::Task<Outcome> playRequest(QString prompt, std::optional<AgentLoopCheckpoint> checkpoint);
    QCoro::Task<> askScope();
    QCoro::Task<> startFresh(QString prompt);
    // The next round's result; none when a compaction took the round's place.
    QCoro::Task<std::optional<AgentRoundResult>> nextRound();
    std::optional<CompactionReason> compactionReason() const;
    QCoro::Task<AgentRoundResult> sendRound();
    // The answer when the turn is complete; none when another round follows.
    QCoro::Task<std::optional<AgentFinalResponse>> handleRoundResult(AgentRoundResult result);
    QCoro::Task<std::optional<AgentFinalResponse>> handleRoundResponse(AgentRoundResponse response);
    void recordCreatedFiles(const std::vector<AgentTool>& tools);
    void continueAfterTokenLimit(const AgentRoundResponse& response);
    void noteCompactionRequest(const std::vector<AgentTool>& tools);
    RoundRequestInputs roundRequestInputs() const;
    ProviderRequest buildRoundRequest() const;
    QCoro::Task<> refreshCredentials();
    void connectSenderToRound();
    AgentRoundResult parseRoundBody(const QByteArray& body);
    QString latestProviderRequestIDForLog() const;

    // Checkpoints (AgentRunCheckpoints.cpp).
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
    QCoro::Task<> deliverReadyCheckpoint();
    bool restoreMessages(const AgentLoopCheckpoint& checkpoint);
    QCoro::Task<> resume(QString prompt, AgentLoopCheckpoint checkpoint);

    // Tools (AgentRunTools.cpp).
    QCoro::Task<> executeTools(std::vector<AgentTool> tools, Json rawAssistantContent,
                               std::vector<CompletedToolInvocation> records);
    QCoro::Task<std::vector<ToolExecutionResult>> runPendingTools(std::vector<AgentTool> batch, QByteArray content);
    QCoro::Task<ToolBatchOutcome> runToolBatch(std::vector<AgentTool> batch, QByteArray content,
                                               std::vector<qint64> pendingIndices);
    IncrementalToolManagerProtocol::ToolCompletionReport toolReport() const;
    void recordReport(int position, ToolExecutionResult result, std::shared_ptr<FirstOutcome<void>> recorded);
    QCoro::Task<> recordBatchResults(ToolBatchOutcome outcome, std::vector<AgentTool> batch, QByteArray content,
                                     std::vector<qint64> pendingIndices);
    // Records a finished call; the checkpoint that holds it, if one could be made.
    std::optional<AgentLoopCheckpoint> recordToolResult(qint64 callIndex, const ToolExecutionResult& result,
                                                        const std::vector<AgentTool>& batch, const QByteArray& content);
    void logReconstructionFailure(const QString& message, size_t toolCount) const;
    void handleToolResults(const std::vector<ToolExecutionResult>& results, const std::vector<AgentTool>& batch,
                           const QByteArray& content);
    void appendToolResults(const std::vector<AgentTool>& batch, const std::vector<ToolExecutionResult>& results,
                           const Json& rawContent);
    QCoro::Task<> continueAfterToolResults();

    // End of a turn (AgentRunTurnEnd.cpp).
    QCoro::Task<std::optional<AgentFinalResponse>> finishTurn(AgentRoundResponse response);
    QCoro::Task<QStringList> takeSteering();
    void appendSteering(const QStringList& texts, bool afterToolResults);
    void sendIntegrationProbe();
    AgentFinalResponse finalResponse(const AgentRoundResponse& response) const;

    // Compaction (AgentRunCompaction.cpp).
    QCoro::Task<> compactMidTurn(CompactionReason reason);
    QCoro::Task<> applyCompaction(CompactionResult result, CompactionReason reason);
    QCoro::Task<Outcome> playSummary();
    // The summary once the run has one; none when another round follows.
    std::optional<CompactionResult> handleSummaryRound(AgentRoundResult result);

    // Sets travel as lists in ascending order.
    static QStringList sortedNames(const QSet<QString>& names);

    AgentLoop* m_loop;
    CrossThreadHandle<AgentRun> m_self;
    // What the run needs of the loop's make-up, kept so that it can finish without the loop.
    const AgentLoopSettings m_settings;
    const QString m_contextScope;
    const AIProviderRequestFormat m_requestFormat;
    const ToolLoading m_toolLoading;
    const std::shared_ptr<ProjectContextManager> m_projectContextManager;

    AgentRequest m_request;
    // Kept apart from the request's other callbacks, which go once the run is over.
    std::function<void(AgentRequestOutcome outcome)> m_completion;
    std::optional<CompactionInputs> m_compaction;
    RequestState m_state;
    CancellationToken m_cancellation;
    CheckpointDelivery m_checkpoints;
    // Pieces of a secret the turn's earlier answers cut short.
    SecretValues::CutSecrets m_cutSecrets;
    ProviderRequestSender* m_sender;
    std::unique_ptr<AgentLoop> m_compactor;
    std::optional<BatchInFlight> m_batchInFlight;

    std::optional<Outcome> m_outcome;
    bool m_completed = false;
};

} // namespace duzudevi
