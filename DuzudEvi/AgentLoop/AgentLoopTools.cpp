// Running the tool calls of a round and returning their results to the conversation.
#include "AgentLoop/AgentLoop.h"

#include "AgentLoop/CompletedToolRecords.h"
#include "AgentLoop/ConsoleLine.h"
#include "AgentLoop/LoopMessages.h"
#include "AgentLoop/SteeringMessages.h"
#include "Json/StrictJsonText.h"
#include "AgentLoop/ToolResultMessages.h"
#include "AgentLoop/ToolStatusLines.h"
#include "Json/UntypedJson.h"
#include "Configuration/Vidiv.h"
#include "Foundation/FirstOutcome.h"
#include "Json/JsonText.h"
#include "Foundation/TaskLauncher.h"

#include <QCoroFuture>
#include <QPromise>

namespace duzudevi {

void AgentLoop::executeTools(std::vector<AgentTool> tools, Json rawAssistantContent,
                             const std::vector<CompletedToolInvocation>& records)
{
    writeConsoleLine(QStringLiteral("Executing %1 tools").arg(tools.size()));
    auto serialized = StrictJsonText::compact(rawAssistantContent);
    if (!std::holds_alternative<QByteArray>(serialized)) {
        Vidiv::logger()->log(VidivLogLevel::error,
                             QStringLiteral("Failed to serialize raw assistant content before tool execution"),
                             {{QStringLiteral("action"), QStringLiteral("serialize_assistant_content")},
                              {QStringLiteral("trace_id"), m_settings.traceID},
                              {QStringLiteral("round"), m_request.round},
                              {QStringLiteral("tool_count"), qint64(tools.size())}});
        fail(VidivError::invalidResponse());
        return;
    }
    const QByteArray content = std::get<QByteArray>(serialized);
    m_request.completedToolInvocations = CompletedToolRecords::matchCompletedInvocations(records, tools);
    std::optional<AgentLoopCheckpoint> checkpoint = checkpointOrWarn(
        AgentLoopCheckpointStage::executingTools, tools, rawAssistantContent, m_request.completedToolInvocations);
    launchTask(this, QStringLiteral("execute_tools"),
               [this, tools = std::move(tools), content, checkpoint = std::move(checkpoint)] {
                   return checkpointThenRunTools(tools, content, checkpoint);
               });
}

QCoro::Task<> AgentLoop::checkpointThenRunTools(std::vector<AgentTool> tools, QByteArray content,
                                                std::optional<AgentLoopCheckpoint> checkpoint)
{
    QPointer<AgentLoop> self(this);
    co_await deliverCheckpoint(std::move(checkpoint));
    if (!self || isCancellationRequested())
        co_return;
    co_await runPendingTools(std::move(tools), std::move(content));
}

QCoro::Task<> AgentLoop::runPendingTools(std::vector<AgentTool> batch, QByteArray content)
{
    const std::vector<qint64> pending =
        CompletedToolRecords::pendingToolIndices(batch, m_request.completedToolInvocations);
    if (pending.empty()) {
        std::optional<std::vector<ToolExecutionResult>> results =
            CompletedToolRecords::reconstructToolResults(batch, m_request.completedToolInvocations);
        if (!results) {
            logReconstructionFailure(QStringLiteral("Failed to reconstruct completed tool results from checkpoint"),
                                     batch.size());
            fail(VidivError::invalidResponse());
            co_return;
        }
        handleToolResults(std::move(*results), batch, content);
        co_return;
    }

    std::vector<qint64> unavailable;
    for (qint64 index : pending)
        if (!CompletedToolRecords::isToolOffered(batch[size_t(index)].name, m_advertisedToolNames, m_settings.profile))
            unavailable.push_back(index);
    if (!unavailable.empty()) {
        co_await answerUnavailableTools(std::move(batch), std::move(content), std::move(unavailable));
        co_return;
    }
    co_await runToolBatch(std::move(batch), std::move(content), pending);
}

void AgentLoop::logReconstructionFailure(const QString& message, size_t toolCount) const
{
    Vidiv::logger()->log(VidivLogLevel::error, message,
                         {{QStringLiteral("action"), QStringLiteral("reconstruct_tool_results")},
                          {QStringLiteral("trace_id"), m_settings.traceID},
                          {QStringLiteral("round"), m_request.round},
                          {QStringLiteral("tool_count"), qint64(toolCount)}});
}

QCoro::Task<> AgentLoop::answerUnavailableTools(std::vector<AgentTool> batch, QByteArray content,
                                                std::vector<qint64> unavailable)
{
    QPointer<AgentLoop> self(this);
    for (qint64 index : unavailable) {
        const AgentTool& call = batch[size_t(index)];
        Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("Answering a call to a tool that is not offered"),
                             {{QStringLiteral("action"), QStringLiteral("answer_unavailable_tool")},
                              {QStringLiteral("trace_id"), m_settings.traceID},
                              {QStringLiteral("round"), m_request.round},
                              {QStringLiteral("tool_name"), call.name}});
        ToolExecutionResult result = CompletedToolRecords::unavailableToolResult(call);
        co_await recordCompletedToolInvocation(index, std::move(result), batch, content);
        if (!self)
            co_return;
    }
    if (isCancellationRequested())
        co_return;
    co_await runPendingTools(std::move(batch), std::move(content));
}

QCoro::Task<> AgentLoop::runToolBatch(std::vector<AgentTool> batch, QByteArray content, std::vector<qint64> pendingIndices)
{
    QPointer<AgentLoop> self(this);
    std::vector<AgentTool> calls;
    for (qint64 index : pendingIndices)
        calls.push_back(batch[size_t(index)]);
    setToolsInFlight(calls);
    // A pause from another thread may have come just before the calls were in
    // flight, when it had nothing to stop; then they must not start at all.
    if (isCancellationRequested()) {
        takeToolsInFlight();
        co_return;
    }
    if (m_request.callbacks.onToolsStarted)
        m_request.callbacks.onToolsStarted(m_request.round,
                                           runningStatusLines(calls, *m_settings.toolManager));

    const quint64 generation = m_requestGeneration.load();
    auto finished = std::make_shared<FirstOutcome<ToolBatchOutcome>>();
    ToolManagerProtocol::BatchCompletion completion = [finished](ToolBatchOutcome outcome) {
        finished->settle(std::move(outcome));
    };
    auto* incremental = dynamic_cast<IncrementalToolManagerProtocol*>(m_settings.toolManager.get());
    if (incremental) {
        // Each report is recorded on this loop's thread; the manager waits for it.
        IncrementalToolManagerProtocol::ToolCompletionReport report =
            [self, generation, batch, content, pendingIndices](int position, ToolExecutionResult result) {
                auto recorded = std::make_shared<QPromise<void>>();
                recorded->start();
                QFuture<void> future = recorded->future();
                if (!self)
                    return future;
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, generation, batch, content, pendingIndices, position, result, recorded] {
                        if (!self || !self->isCurrentRequest(generation)) {
                            recorded->finish();
                            return;
                        }
                        launchTask(self.data(), QStringLiteral("record_tool_result"),
                                   [self, batch, content, pendingIndices, position, result, recorded]() -> QCoro::Task<> {
                                       return self->handleToolCompleted(batch, content, pendingIndices, position,
                                                                        result, recorded);
                                   });
                    },
                    Qt::QueuedConnection);
                return future;
            };
        incremental->executeTools(calls, *m_request.scope, std::move(report), std::move(completion));
    } else {
        m_settings.toolManager->executeTools(calls, *m_request.scope, std::move(completion));
    }

    const ToolBatchOutcome outcome = co_await finished->future();
    if (!self || !isCurrentRequest(generation) || isCancellationRequested())
        co_return;
    if (!incremental) {
        co_await recordBatchResults(outcome, batch, content, pendingIndices);
        if (!self || isCancellationRequested())
            co_return;
    }
    finishToolBatch(outcome, batch, content);
}

QCoro::Task<> AgentLoop::handleToolCompleted(std::vector<AgentTool> batch, QByteArray content,
                                             std::vector<qint64> pendingIndices, int position, ToolExecutionResult result,
                                             std::shared_ptr<QPromise<void>> recorded)
{
    QPointer<AgentLoop> self(this);
    const bool withinPending = position >= 0 && size_t(position) < pendingIndices.size();
    if (withinPending) {
        const AgentTool& call = batch[size_t(pendingIndices[size_t(position)])];
        const std::vector<AgentToolStatusLine> lines = completedStatusLines({call}, *m_settings.toolManager);
        if (!lines.empty() && m_request.callbacks.onToolsCompleted)
            m_request.callbacks.onToolsCompleted(m_request.round, lines);
        if (!isCancellationRequested())
            co_await recordCompletedToolInvocation(pendingIndices[size_t(position)], std::move(result), batch, content);
    }
    recorded->finish();
    Q_UNUSED(self);
}

QCoro::Task<> AgentLoop::recordBatchResults(ToolBatchOutcome outcome, std::vector<AgentTool> batch, QByteArray content,
                                            std::vector<qint64> pendingIndices)
{
    QPointer<AgentLoop> self(this);
    auto* results = std::get_if<std::vector<ToolExecutionResult>>(&outcome);
    if (!results)
        co_return;
    for (size_t position = 0; position < results->size() && position < pendingIndices.size(); ++position) {
        co_await recordCompletedToolInvocation(pendingIndices[position], (*results)[position], batch, content);
        if (!self || isCancellationRequested())
            co_return;
    }
    std::vector<AgentTool> calls;
    for (qint64 index : pendingIndices)
        calls.push_back(batch[size_t(index)]);
    const std::vector<AgentToolStatusLine> lines = completedStatusLines(calls, *m_settings.toolManager);
    if (!lines.empty() && m_request.callbacks.onToolsCompleted)
        m_request.callbacks.onToolsCompleted(m_request.round, lines);
}

QCoro::Task<> AgentLoop::recordCompletedToolInvocation(qint64 callIndex, ToolExecutionResult result,
                                                       const std::vector<AgentTool>& batch, const QByteArray& content)
{
    if (isCancellationRequested())
        co_return;
    const std::optional<Json> rawContent = UntypedJson::arrayOfObjects(content);
    if (callIndex < 0 || callIndex >= qint64(batch.size()) || !rawContent) {
        Vidiv::logger()->log(
            VidivLogLevel::warning,
            QStringLiteral("Skipping completed tool invocation record; index out of range or assistant content undecodable"),
            {{QStringLiteral("action"), QStringLiteral("record_completed_tool_invocation")},
             {QStringLiteral("trace_id"), m_settings.traceID},
             {QStringLiteral("round"), m_request.round},
             {QStringLiteral("tool_index"), callIndex},
             {QStringLiteral("tool_count"), qint64(batch.size())}});
        co_return;
    }
    if (std::optional<CompletedToolInvocation> record = CompletedToolRecords::recordFor(callIndex, result, batch))
        CompletedToolRecords::insertRecord(m_request.completedToolInvocations, std::move(*record));
    std::optional<AgentLoopCheckpoint> checkpoint = checkpointOrWarn(
        AgentLoopCheckpointStage::executingTools, batch, rawContent, m_request.completedToolInvocations);
    co_await deliverCheckpoint(std::move(checkpoint));
}

void AgentLoop::finishToolBatch(const ToolBatchOutcome& outcome, const std::vector<AgentTool>& batch,
                                const QByteArray& content)
{
    setToolsInFlight({});
    if (isCancellationRequested())
        return;
    if (const auto* failure = std::get_if<ToolBatchFailure>(&outcome)) {
        handleToolResults(VidivError::executionError(failure->description), batch, content);
        return;
    }
    std::optional<std::vector<ToolExecutionResult>> results =
        CompletedToolRecords::reconstructToolResults(batch, m_request.completedToolInvocations);
    if (!results) {
        logReconstructionFailure(QStringLiteral("Failed to reconstruct tool results after execution"), batch.size());
        fail(VidivError::invalidResponse());
        return;
    }
    handleToolResults(std::move(*results), batch, content);
}

void AgentLoop::handleToolResults(const std::variant<std::vector<ToolExecutionResult>, VidivError>& outcome,
                                  const std::vector<AgentTool>& batch, const QByteArray& content)
{
    if (isCancellationRequested())
        return;
    if (const auto* error = std::get_if<VidivError>(&outcome)) {
        fail(*error);
        return;
    }
    const std::optional<Json> rawContent = UntypedJson::arrayOfObjects(content);
    if (!rawContent) {
        Vidiv::logger()->log(VidivLogLevel::error,
                             QStringLiteral("Failed to decode raw assistant content while handling tool results"),
                             {{QStringLiteral("action"), QStringLiteral("decode_assistant_content")},
                              {QStringLiteral("trace_id"), m_settings.traceID},
                              {QStringLiteral("round"), m_request.round}});
        fail(VidivError::invalidResponse());
        return;
    }
    const auto& results = std::get<std::vector<ToolExecutionResult>>(outcome);
    for (Card& card : ToolResultMessages::collectFormCards(batch, results))
        m_request.pendingFormCards.push_back(std::move(card));
    ToolResultMessages::recordRunSignals(batch, results, m_request.scope, m_request.executedToolNames,
                                         m_request.changedFilePaths);
    appendToolResults(batch, results, *rawContent);
    m_request.completedToolInvocations.clear();
    launchTask(this, QStringLiteral("continue_after_tool_results"), [this] { return continueAfterToolResults(); });
}

void AgentLoop::appendToolResults(const std::vector<AgentTool>& batch, const std::vector<ToolExecutionResult>& results,
                                  const Json& rawContent)
{
    if (!m_request.scope) {
        Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Missing scope while updating messages with tool results"),
                             {{QStringLiteral("action"), QStringLiteral("update_messages_with_tool_results")},
                              {QStringLiteral("trace_id"), m_settings.traceID},
                              {QStringLiteral("round"), m_request.round}});
        return;
    }
    LoopMessages::appendAssistantMessage(m_request.messages, rawContent);
    std::optional<QString> treeText;
    if (ToolResultMessages::anyChangesProjectFileTree(batch))
        treeText = m_projectContextManager->fileTree(*m_request.scope);
    ToolResultMessages::ToolResultContext context;
    context.acceptsImages = LoopMessages::modelAcceptsImages(m_settings.provider, m_settings.model);
    context.toolLoading = m_toolLoading;
    context.requestFormat = m_requestFormat;
    context.advertisedToolNames = m_advertisedToolNames;
    context.deferredTools = m_deferredTools;
    m_request.messages.push_back(ToolResultMessages::toolResultMessage(results, treeText, context));
}

QCoro::Task<> AgentLoop::continueAfterToolResults()
{
    QPointer<AgentLoop> self(this);
    if (isCancellationRequested())
        co_return;
    QStringList steering;
    if (m_request.callbacks.takeSteering) {
        auto takeSteering = m_request.callbacks.takeSteering;
        steering = co_await takeSteering();
        if (!self || isCancellationRequested())
            co_return;
    }
    appendSteering(steering, true);
    co_await checkpointThenRunNextRound();
}

} // namespace duzudevi
