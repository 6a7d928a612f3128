#pragma once

#include "AgentLoop/AgentLoop.h"
#include "AgentLoop/CompactionResult.h"
#include "AgentRunner/AgentRunHandle.h"
#include "AgentRunner/ProviderRequestConfig.h"
#include "Agents/AgentProfile.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/CrossThreadHandle.h"
#include "Providers/ModelChoice.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace duzudevi {

// The one entry through which the application starts agent requests and
// compacts chats on request. For each request it hands out a handle at
// once, then, in a task of its own: checks the chat's folder, resolves how
// to reach the model, makes a loop for the request and keeps it while it
// runs. Every request's completion is called exactly once, on the runner's
// thread (which runs a Qt event loop); loops live and die on that thread.
class AgentRunner : public QObject {
    Q_OBJECT

public:
    // The output-token limit of every loop the runner makes.
    static constexpr qint64 maxApiTokens = 128'000;

    explicit AgentRunner(QObject* parent = nullptr);
    ~AgentRunner() override;

    // Made on first use, on the thread that first asks: the GUI thread.
    static AgentRunner& shared();

    // Replaces any tool manager given before. Safe from any thread.
    void configure(std::shared_ptr<ToolManagerProtocol> toolManager);

    // Starts one request and returns its handle without waiting. Safe from
    // any thread. Without a tool manager the completion has been called with
    // a configuration error when this returns. A null prompt marks a request
    // that continues after answered question cards. Without a model choice
    // the provider settings' selected provider and model are used.
    std::shared_ptr<AgentRunHandle> processPrompt(AgentRequest request, std::optional<AgentProfile> profile = std::nullopt,
                                                  std::optional<ModelChoice> modelChoice = std::nullopt);

    // The person-facing status line of a tool call, for traces shown
    // outside a running loop. Safe from any thread.
    std::optional<QString> statusText(const AgentTool& tool, bool completed) const;

    // Summarises the history into handover notes with the chosen model.
    // Cancelling the token ends it with a pause ("Compaction cancelled.").
    // On the runner's thread.
    QCoro::Task<CompactionResult> compactConversation(std::vector<ConversationEntry> history, AgentScope scope,
                                                      std::optional<QString> conversationID,
                                                      std::optional<QString> focus,
                                                      std::optional<ModelChoice> modelChoice,
                                                      CancellationToken cancellation = CancellationToken());

    // How requests for this provider and model reach it now. Throws
    // VidivError with the text the person reads when it cannot be reached.
    static QCoro::Task<ProviderRequestConfig> resolveProviderConfig(AIProvider provider, QString model);

    // The trace ids of the loops running now.
    QStringList activeTraceIDs() const;

    // 8 lowercase hexadecimal digits of a new random UUID.
    static QString makeTraceID();

private:
    struct Start;

    static QCoro::Task<> runRequest(std::shared_ptr<Start> start);
    static void failStart(Start& start, std::exception_ptr failure);
    void startLoop(std::shared_ptr<Start> start, ProviderRequestConfig config);
    static ModelChoice chosenModel(const std::optional<ModelChoice>& choice);

    std::shared_ptr<ToolManagerProtocol> toolManager() const;
    std::shared_ptr<AgentLoop> makeLoop(const ProviderRequestConfig& config, const QString& traceID,
                                        std::shared_ptr<ToolManagerProtocol> toolManager,
                                        std::optional<AgentProfile> profile) const;
    void addLoop(const QString& traceID, std::shared_ptr<AgentLoop> loop);
    void removeLoop(const QString& traceID);

    // Guards the tool manager and the table; never held while calling out.
    mutable std::mutex m_lock;
    std::shared_ptr<ToolManagerProtocol> m_toolManager;
    std::map<QString, std::shared_ptr<AgentLoop>> m_activeLoops;
    CrossThreadHandle<AgentRunner> m_self;
};

} // namespace duzudevi
