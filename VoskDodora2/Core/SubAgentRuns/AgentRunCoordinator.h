#pragma once

#include "AgentLoop/AgentLoop.h"
#include "AgentRunner/AgentRunHandle.h"
#include "AgentLoop/CompactionResult.h"
#include "Providers/ModelChoice.h"
#include "Core/ToolCalls/ToolCallContext.h"
#include "Conversation/ConversationEntry.h"
#include "Foundation/BootClock.h"
#include "Foundation/CancellationToken.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Core/SubAgents/AgentDefinition.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vosk {

// Runs a sub-agent for the tool call that starts it: finds the calling chat,
// asks the definition for the brief, finds or makes the run's own thread,
// starts or resumes one request of the shared runner with the definition's
// profile, relays the request's events into the run thread and the run
// stores, keeps the pictures the sub-agent chooses, and turns the request's
// end into the call's result. The run thread is an ordinary stored chat, so
// repeating the call resumes an interrupted run. One instance for the whole
// process, made and used on the main thread.
class AgentRunCoordinator : public QObject {
    Q_OBJECT

public:
    static AgentRunCoordinator& shared();

    // Any thread; the run itself works on the main thread. Suspends until
    // the sub-agent's request ends. Cancelling the token
    // (the calling chat's request stopped) stops the run with "Stopped with
    // the chat.".
    QCoro::Task<PackToolOutcome> run(AgentDefinition definition, duzudevi::AgentTool call,
                                     duzudevi::CancellationToken cancellation);
    // A call of one of the definition's run tools; only a sub-agent's run
    // may make it. Any thread; the tool runs on the main thread.
    QCoro::Task<PackToolOutcome> runTool(
        AgentDefinition definition, duzudevi::AgentTool call, duzudevi::CancellationToken cancellation);
    // Keeps a picture for the run's report, up to the limit.
    AgentDefinition::KeepResult keep(duzudevi::ToolAttachment picture, const QString& runThreadID,
                                     std::optional<int> limit);
    // The pictures the run keeps now.
    std::vector<duzudevi::ToolAttachment> kept(const QString& runThreadID) const { return m_kept.value(runThreadID); }

    using PrepareHostedEndpoints = std::function<QCoro::Task<>()>;
    // How a run on a hosted model gets the gateway ready first; the proxy's
    // preparation unless a test puts its own endpoints in place.
    void setPrepareHostedEndpoints(PrepareHostedEndpoints prepare) { m_prepareHostedEndpoints = std::move(prepare); }
    // The monotonic clock that times a run for its analytics; the boot clock
    // unless a test moves one by hand.
    void setClock(duzudevi::BootClock::Source clock) { m_clock = std::move(clock); }

    // The first sub-agent the packs offer whose profile has exactly this name.
    static std::optional<AgentDefinition> definition(const QString& agentName);
    // The status line of a sub-agent call: "<name>: <title>..." while it
    // runs, "<name> finished: <title>" after.
    static QString finishedLine(const duzudevi::AgentTool& call, const AgentDefinition& definition, bool completed);
    // The text of the successful result that carries the report.
    static QString reportText(const QString& report, const QString& agentName, qsizetype keptCount);
    // The calling chat's newest user prompt, trimmed; none when blank.
    static std::optional<QString> latestUserMessage(const QString& chatThreadID);
    // Writes a compaction that happened during a run into the run thread:
    // first the stretch before it (from the stored checkpoint), so the trace
    // still shows it, then the summary. A thread without a model gets nothing.
    static void recordCompaction(const duzudevi::CompactionResult& result, const QString& runThreadID);

private:
    // Where a run starts from: a new run or the stored request of an earlier one.
    struct Start {
        QString runThreadID;
        QString prompt;
        std::vector<duzudevi::ConversationEntry> history;
        std::optional<duzudevi::AgentLoopCheckpoint> checkpoint;
        bool resumed = false;
    };

    using AgentRequestOutcome = duzudevi::AgentRequestOutcome;

    QCoro::Task<PackToolOutcome> runHere(AgentDefinition definition, duzudevi::AgentTool call,
                                         duzudevi::CancellationToken cancellation);
    QCoro::Task<PackToolOutcome> runToolHere(
        AgentDefinition definition, duzudevi::AgentTool call, duzudevi::CancellationToken cancellation);
    std::optional<PackToolOutcome> repeatedOutcome(const AgentDefinition& definition, const QString& runThreadID);
    Start startNewRun(const AgentDefinition& definition, const duzudevi::AgentTool& call, const ToolCallContext& context,
                      const std::optional<AgentDefinition::OpenPage>& openPage, const QString& brief);
    QCoro::Task<AgentRequestOutcome> execute(AgentDefinition definition, Start start, duzudevi::ModelChoice choice,
                                             ToolCallContext runContext, QString invocationID);
    duzudevi::AgentRequest request(const AgentDefinition& definition, const Start& start,
                                   const ToolCallContext& runContext);
    PackToolOutcome finish(const AgentDefinition& definition, const ToolCallContext& runContext,
                           const AgentRequestOutcome& outcome, const QVariantMap& baseProperties, qint64 seconds,
                           const duzudevi::ModelChoice& choice);
    void stop(const QString& invocationID);

    // By the calling call's invocation id, from the moment the runner hands it out.
    QHash<QString, std::shared_ptr<duzudevi::AgentRunHandle>> m_handles;
    // Stops that came before the runner handed out the handle.
    QSet<QString> m_stopsBeforeHandle;
    // By run thread id, in the order kept.
    QHash<QString, std::vector<duzudevi::ToolAttachment>> m_kept;
    // By run thread id: the highest round seen while the run works.
    QHash<QString, qint64> m_toolRounds;
    PrepareHostedEndpoints m_prepareHostedEndpoints;
    duzudevi::BootClock::Source m_clock = duzudevi::BootClock::now;
};

} // namespace vosk
