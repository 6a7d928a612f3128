#pragma once

#include "AgentLoop/AgentFinalResponse.h"
#include "AgentLoop/CompactionReason.h"
#include "AgentLoop/CompactionResult.h"
#include "AgentLoop/ToolManagerProtocol.h"
#include "Agents/AgentProfile.h"
#include "Conversation/AgentLoopCheckpoint.h"
#include "Conversation/ConversationEntry.h"
#include "Conversation/MessageAttachment.h"
#include "Conversation/ResumableChatPauseReason.h"
#include "Errors/VidivError.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/CrossThreadHandle.h"
#include "Json/Json.h"
#include "Projects/ProjectContextManager.h"
#include "ProviderTransport/NetworkRetryTelemetryEvent.h"
#include "ProviderTransport/ProviderSessionConfiguration.h"
#include "Providers/AIProvider.h"
#include "Providers/AIProviderRequestFormat.h"
#include "Storage/AgentScope.h"
#include "StreamDecoding/AgentStreamUpdate.h"
#include "Tools/AgentTool.h"
#include "Tools/AgentToolStatusLine.h"
#include "WireFormats/DeferredToolGroup.h"
#include "WireFormats/ToolLoading.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace duzudevi {

class AgentRun;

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
// callback runs on the loop's thread and is optional; one that throws ends
// the request with an error.
struct AgentRequest {
    // Empty for a turn that goes on from the person's answers to questions.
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
// answer, an error or a pause. Each request is an AgentRun of its own; the
// loop holds what outlives a request (its settings, tools and system prompt,
// the last context size) and points at the running one.
//
// The loop lives on the thread that made it (which runs a Qt event loop);
// every step of a request runs there. cancel() is safe from any thread.
class AgentLoop : public QObject {
    Q_OBJECT

public:
    using CompactionCompletion = std::function<void(CompactionOutcome outcome)>;

    explicit AgentLoop(AgentLoopSettings settings, QObject* parent = nullptr);
    // A request still running completes at once with a pause; checkpoints it
    // has not handed over yet are dropped.
    ~AgentLoop() override;

    // Starts a request and returns at once. A request still running is
    // ended first with a pause, and completes on its own.
    void processRequest(AgentRequest request);
    // Ends the running request with a pause carrying the reason and message.
    // Safe from any thread and any number of times: only the first counts,
    // and the completion is called on the loop's thread after every
    // checkpoint the request handed over.
    void cancel(ResumableChatPauseReason reason, const QString& message);

    // Makes this loop a run that only summarises the given conversation, and starts it.
    void startCompactionRun(std::vector<Json> messages, std::vector<Json> tools,
                            std::vector<DeferredToolGroup> deferredTools, std::optional<QString> conversationID,
                            CompactionCompletion completion);

    // For calls from other threads.
    CrossThreadHandle<AgentLoop> handle() const { return m_self; }

    // The string "name" values of the definitions.
    static QSet<QString> toolNames(const std::vector<Json>& definitions);
    // The calls of a checkpoint's pending-tools data; none when unreadable.
    static std::optional<std::vector<AgentTool>> decodePendingTools(const std::optional<QByteArray>& data);
    // The system prompt text under the loop's profile.
    QString profileSystemPrompt(const QString& baseText) const;

    // What the loop holds now, for its owner and for tests; the request's
    // part is that of the running request, empty once it completed.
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
    const std::vector<Json>& messages() const;
    qint64 round() const;
    qint64 maxRounds() const;
    std::optional<qint64> contextWindow() const;
    // Safe from any thread.
    bool isCancellationRequested() const;
    // The live compaction run, if one is running.
    const AgentLoop* compactor() const;

private:
    // A run reads and changes what the loop keeps across requests, while it
    // is the running one (AgentRun::loop()).
    friend class AgentRun;

    void setSystemPromptAndTools(const QString& baseSystemPrompt);
    void replaceSystemPromptText(const QString& text);
    void setAdvertisedToolNames();
    // Scope-dependent tools and prompt brought up to date.
    void refreshToolsForScope(const AgentScope& scope);

    // Ends the running request (if any) with the error, and makes the run current.
    void replaceRun(std::shared_ptr<AgentRun> run);
    void endRunningRequest(const VidivError& pause);

    AgentLoopSettings m_settings;
    QString m_contextScope;
    AIProviderRequestFormat m_requestFormat;
    ToolLoading m_toolLoading;
    std::shared_ptr<ProjectContextManager> m_projectContextManager;

    Json m_systemPrompt = Json::array();
    std::vector<Json> m_tools;
    std::vector<DeferredToolGroup> m_deferredTools;
    QSet<QString> m_advertisedToolNames;

    // Reported by the last round; kept across requests.
    std::optional<qint64> m_lastRoundContextTokens;
    // The server-error retry budget is spent across requests.
    int m_serverRetryCount = 0;

    std::shared_ptr<AgentRun> m_run;
    // What another thread may reach of the running request.
    mutable std::mutex m_runLock;
    CrossThreadHandle<AgentRun> m_runHandle;
    std::optional<CancellationToken> m_runCancellation;

    CrossThreadHandle<AgentLoop> m_self;
};

} // namespace duzudevi
