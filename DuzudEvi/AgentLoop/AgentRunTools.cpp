// Running the tool calls of a round and returning their results to the conversation.
#include "AgentLoop/AgentRun.h"


#include "AgentLoop/CompletedToolRecords.h"
#include "AgentLoop/SteeringMessages.h"
#include "AgentLoop/ToolResultMessages.h"
#include "AgentLoop/ToolStatusLines.h"
#include "Configuration/Vidiv.h"
#include "Foundation/CancellableWait.h"
#include "Json/StrictJsonText.h"
#include "Json/UntypedJson.h"
#include "Logging/ConsoleLine.h"
#include "WireFormats/LoopMessages.h"

namespace duzudevi {

// Runs the calls of one reply that have no record yet and puts the results into the conversation.
// The path is checkpoint, runPendingTools, handleToolResults and then continueAfterToolResults.
QCoro::Task<> AgentRun::executeTools(std::vector<AgentTool> tools, Json rawAssistantContent,
                                     std::vector<CompletedToolInvocation> records)
{
    writeConsoleLine(QStringLiteral("Executing %1 tools").arg(tools.size()));
    // The steps below work on these bytes and decode them again. Content that cannot be written
    // out ends the request here, before a tool has changed anything.
    auto serialized = StrictJsonText::compact(rawAssistantContent);
    if (!std::holds_alternative<QByteArray>(serialized)) {
        Vidiv::logger()->log(VidivLogLevel::error,
                             QStringLiteral("Failed to serialize raw assistant content before tool execution"),
                             {{QStringLiteral("action"), QStringLiteral("serialize_assistant_content")},
                              {QStringLiteral("trace_id"), m_settings.traceID},
                              {QStringLiteral("round"), m_state.round},
                              {QStringLiteral("tool_count"), qint64(tools.size())}});
        throw VidivError::invalidResponse();
    }
    const QByteArray content = std::get<QByteArray>(serialized);
    // Records handed in are matched with these calls first, so a call that has already completed
    // is not run a second time.
    m_state.completedToolInvocations = CompletedToolRecords::matchCompletedInvocations(records, tools);
    std::optional<AgentLoopCheckpoint> checkpoint = checkpointOrWarn(
        AgentLoopCheckpointStage::executingTools, tools, rawAssistantContent, m_state.completedToolInvocations);
    // Awaited before the first tool starts, so the checkpoint that names the calls comes before
    // their effects.
    co_await deliverCheckpoint(std::move(checkpoint));

    const std::vector<ToolExecutionResult> results = co_await runPendingTools(tools, content);
    handleToolResults(results, tools, content);
    co_await continueAfterToolResults();
}

// Returns one list of results for the whole batch, whether a call was completed earlier, refused
// as not offered or run now. Indices here count into the whole batch.
QCoro::Task<std::vector<ToolExecutionResult>> AgentRun::runPendingTools(std::vector<AgentTool> batch,
                                                                        QByteArray content)
{
    std::vector<qint64> pending = CompletedToolRecords::pendingToolIndices(batch, m_state.completedToolInvocations);
    // Calls to tools the model was not offered are answered first, without running.
    std::vector<qint64> unavailable;
    // Collected first and answered in a second loop, because each answer changes the records that
    // the pending list was made from.
    for (qint64 index : pending)
        if (!CompletedToolRecords::isToolOffered(batch[size_t(index)].name, loop().m_advertisedToolNames,
                                                 m_settings.profile))
            unavailable.push_back(index);
    for (qint64 index : unavailable) {
        const AgentTool& call = batch[size_t(index)];
        Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("Answering a call to a tool that is not offered"),
                             {{QStringLiteral("action"), QStringLiteral("answer_unavailable_tool")},
                              {QStringLiteral("trace_id"), m_settings.traceID},
                              {QStringLiteral("round"), m_state.round},
                              {QStringLiteral("tool_name"), call.name}});
        std::optional<AgentLoopCheckpoint> checkpoint =
            recordToolResult(index, CompletedToolRecords::unavailableToolResult(call), batch, content);
        co_await deliverCheckpoint(std::move(checkpoint));
    }
    // The answered calls now have records, so the list is made again to leave them out of the
    // batch that is really run.
    if (!unavailable.empty())
        pending = CompletedToolRecords::pendingToolIndices(batch, m_state.completedToolInvocations);

    // This text stays when nothing had to be run, so the log tells a failure on recorded results
    // from one after execution.
    QString failure = QStringLiteral("Failed to reconstruct completed tool results from checkpoint");
    if (!pending.empty()) {
        const ToolBatchOutcome outcome = co_await runToolBatch(batch, content, pending);
        if (const auto* stopped = std::get_if<ToolBatchFailure>(&outcome))
            throw VidivError::executionError(stopped->description);
        failure = QStringLiteral("Failed to reconstruct tool results after execution");
    }
    // Built from the records and not from the batch outcome. The model therefore gets the messages
    // as masked by recordToolResult, and earlier results take their place beside new ones.
    std::optional<std::vector<ToolExecutionResult>> results =
        CompletedToolRecords::reconstructToolResults(batch, m_state.completedToolInvocations);
    if (!results) {
        logReconstructionFailure(failure, batch.size());
        throw VidivError::invalidResponse();
    }
    co_return std::move(*results);
}

void AgentRun::logReconstructionFailure(const QString& message, size_t toolCount) const
{
    Vidiv::logger()->log(VidivLogLevel::error, message,
                         {{QStringLiteral("action"), QStringLiteral("reconstruct_tool_results")},
                          {QStringLiteral("trace_id"), m_settings.traceID},
                          {QStringLiteral("round"), m_state.round},
                          {QStringLiteral("tool_count"), qint64(toolCount)}});
}

// Hands the pending calls to the tool manager and waits. The manager counts positions in the list
// it gets, not in the batch: with pending indices 1 and 3, position 0 is call 1 and position 1 is
// call 3.
QCoro::Task<ToolBatchOutcome> AgentRun::runToolBatch(std::vector<AgentTool> batch, QByteArray content,
                                                     std::vector<qint64> pendingIndices)
{
    std::vector<AgentTool> calls;
    for (qint64 index : pendingIndices)
        calls.push_back(batch[size_t(index)]);
    const std::shared_ptr<ToolManagerProtocol> manager = m_settings.toolManager;
    notify(m_request.onToolsStarted, m_state.round, runningStatusLines(calls, *manager));
    // The caller may end the request from its callback, and then no tool may start.
    throwIfEnded();

    // Settled from any thread by the manager; a manager that lets the
    // completion go without calling it fails the batch instead of leaving it waiting.
    auto finished = std::make_shared<FirstOutcome<ToolBatchOutcome>>();
    // Taken before the pointer moves into the completion. Holding only the future is also what
    // lets a dropped completion be noticed.
    const QFuture<ToolBatchOutcome> outcome = finished->future();
    ToolManagerProtocol::BatchCompletion completion = [finished = std::move(finished)](ToolBatchOutcome result) {
        finished->settle(std::move(result));
    };
    std::optional<ToolBatchOutcome> result;
    // A manager of this kind reports each call as it finishes; with others the results are
    // recorded together after the wait.
    auto* incremental = dynamic_cast<IncrementalToolManagerProtocol*>(manager.get());
    {
        // A pause stops the calls in flight at once.
        std::function<void()> stopCalls = [manager, calls] { manager->cancel(calls); };
        // Registered before the calls start, so a cancellation during the start reaches them, and
        // dropped at the end of the block, once there is nothing left to stop.
        const CancellationRegistration stopping(m_cancellation, std::move(stopCalls));
        if (incremental) {
            // Set before the start, because recordReport turns away reports while no batch is in
            // flight.
            m_batchInFlight = BatchInFlight{batch, content, pendingIndices};
            incremental->executeTools(calls, *m_state.scope, toolReport(), std::move(completion));
        } else {
            manager->executeTools(calls, *m_state.scope, std::move(completion));
        }
        try {
            result = co_await untilCancelled(outcome, m_cancellation);
        } catch (...) {
            // Reports that come in after a cancelled wait must find no batch, or they would be
            // recorded for a run that has moved on.
            m_batchInFlight.reset();
            throw;
        }
    }
    m_batchInFlight.reset();
    // An incremental manager's results were recorded through its reports, so recording them here
    // would do it twice and send the completion lines again.
    if (!incremental)
        co_await recordBatchResults(*result, batch, content, pendingIndices);
    co_return std::move(*result);
}

// Makes the function through which a manager hands over a single result. The future it returns
// lets the manager wait until the report has been dealt with.
IncrementalToolManagerProtocol::ToolCompletionReport AgentRun::toolReport() const
{
    // Called on the manager's thread; the report is recorded on the run's.
    return [run = m_self](int position, ToolExecutionResult result) {
        auto recorded = std::make_shared<FirstOutcome<void>>();
        // Taken before the pointer moves into the call that is passed to the run.
        QFuture<void> future = recorded->future();
        run.invoke([position, result = std::move(result), recorded = std::move(recorded)](AgentRun& target) {
            target.recordReport(position, result, recorded);
        });
        return future;
    };
}

// Records one reported result and sees to it that the waiting future is settled, whether the
// report is refused, cannot be recorded or leads to a checkpoint.
void AgentRun::recordReport(int position, ToolExecutionResult result, std::shared_ptr<FirstOutcome<void>> recorded)
{
    const bool expected = m_batchInFlight && !isEnded() && position >= 0
                          && size_t(position) < m_batchInFlight->pendingIndices.size();
    if (!expected) {
        // A report of a batch this run no longer waits for is not recorded.
        recorded->settle();
        return;
    }
    // A copy, because the callback below may end the request, and the batch in flight could then
    // be reset while it is still in use.
    const BatchInFlight batch = *m_batchInFlight;
    const qint64 callIndex = batch.pendingIndices[size_t(position)];
    const std::vector<AgentToolStatusLine> lines =
        completedStatusLines({batch.batch[size_t(callIndex)]}, *m_settings.toolManager);
    if (!lines.empty())
        notify(m_request.onToolsCompleted, m_state.round, lines);
    // Asked again after the callback, which may have ended the run since the first check; nothing
    // is recorded in that case.
    std::optional<AgentLoopCheckpoint> checkpoint =
        isEnded() ? std::nullopt : recordToolResult(callIndex, result, batch.batch, batch.content);
    if (!checkpoint) {
        recorded->settle();
        return;
    }
    // The promise goes along with the checkpoint, so the manager's future is left to the
    // checkpoint queue to settle and not settled here.
    m_checkpoints.post(std::move(*checkpoint), std::move(recorded));
}

// The counterpart of recordReport for managers that return their results all at once: one
// checkpoint per result, but a single completion notice for all calls.
QCoro::Task<> AgentRun::recordBatchResults(ToolBatchOutcome outcome, std::vector<AgentTool> batch, QByteArray content,
                                           std::vector<qint64> pendingIndices)
{
    // A failed batch brings no results to record; runPendingTools turns the failure into an
    // exception.
    auto* results = std::get_if<std::vector<ToolExecutionResult>>(&outcome);
    if (!results)
        co_return;
    // Bounded by both lists, since the manager may return fewer or more results than calls. Three
    // calls and two results record the first two.
    for (size_t position = 0; position < results->size() && position < pendingIndices.size(); ++position) {
        std::optional<AgentLoopCheckpoint> checkpoint =
            recordToolResult(pendingIndices[position], (*results)[position], batch, content);
        co_await deliverCheckpoint(std::move(checkpoint));
    }
    std::vector<AgentTool> calls;
    for (qint64 index : pendingIndices)
        calls.push_back(batch[size_t(index)]);
    const std::vector<AgentToolStatusLine> lines = completedStatusLines(calls, *m_settings.toolManager);
    if (!lines.empty())
        notify(m_request.onToolsCompleted, m_state.round, lines);
}

// Stores one result, with its message masked, and returns a checkpoint of the batch so far.
// Returns nothing when the index or the content is unusable, and the records are then unchanged.
std::optional<AgentLoopCheckpoint> AgentRun::recordToolResult(qint64 callIndex, const ToolExecutionResult& result,
                                                              const std::vector<AgentTool>& batch,
                                                              const QByteArray& content)
{
    const std::optional<Json> rawContent = UntypedJson::arrayOfObjects(content);
    if (callIndex < 0 || callIndex >= qint64(batch.size()) || !rawContent) {
        Vidiv::logger()->log(
            VidivLogLevel::warning,
            QStringLiteral("Skipping completed tool invocation record; index out of range or assistant content undecodable"),
            {{QStringLiteral("action"), QStringLiteral("record_completed_tool_invocation")},
             {QStringLiteral("trace_id"), m_settings.traceID},
             {QStringLiteral("round"), m_state.round},
             {QStringLiteral("tool_index"), callIndex},
             {QStringLiteral("tool_count"), qint64(batch.size())}});
        return std::nullopt;
    }
    // No secret the app holds reaches the model or the chat's files, however
    // a tool came by it (a server that repeats the key it was sent).
    ToolExecutionResult shown = result;
    shown.message = m_cutSecrets.masked(result.message);
    // When no record can be made the list stays as it is, but a checkpoint of it is still
    // returned.
    if (std::optional<CompletedToolInvocation> record = CompletedToolRecords::recordFor(callIndex, shown, batch))
        CompletedToolRecords::insertRecord(m_state.completedToolInvocations, std::move(*record));
    return checkpointOrWarn(AgentLoopCheckpointStage::executingTools, batch, rawContent,
                            m_state.completedToolInvocations);
}

// Carries the results over into the run's state and messages. The content is decoded first, so a
// failure throws before any of that state has changed.
void AgentRun::handleToolResults(const std::vector<ToolExecutionResult>& results, const std::vector<AgentTool>& batch,
                                 const QByteArray& content)
{
    const std::optional<Json> rawContent = UntypedJson::arrayOfObjects(content);
    if (!rawContent) {
        Vidiv::logger()->log(VidivLogLevel::error,
                             QStringLiteral("Failed to decode raw assistant content while handling tool results"),
                             {{QStringLiteral("action"), QStringLiteral("decode_assistant_content")},
                              {QStringLiteral("trace_id"), m_settings.traceID},
                              {QStringLiteral("round"), m_state.round}});
        throw VidivError::invalidResponse();
    }
    // The cards are kept over the rounds; parseRoundBody tells the parser whether there are any.
    for (Card& card : ToolResultMessages::collectFormCards(batch, results))
        m_state.pendingFormCards.push_back(std::move(card));
    ToolResultMessages::recordRunSignals(batch, results, m_state.scope, m_state.executedToolNames,
                                         m_state.changedFilePaths);
    appendToolResults(batch, results, *rawContent);
    // The results are in the messages now, so later checkpoints need not carry them as records as
    // well.
    m_state.completedToolInvocations.clear();
}

// Appends the model's reply and, after it, one user-side message with the results. The order is
// needed because a result refers to a call that must already be in the conversation.
void AgentRun::appendToolResults(const std::vector<AgentTool>& batch, const std::vector<ToolExecutionResult>& results,
                                 const Json& rawContent)
{
    const AgentLoop& owner = loop();
    LoopMessages::appendAssistantMessage(m_state.messages, rawContent);
    // Read after the tools have run, so the tree shows their changes. A batch that leaves the tree
    // alone saves the reading and sends no tree text.
    std::optional<QString> treeText;
    if (ToolResultMessages::anyChangesProjectFileTree(batch))
        treeText = m_projectContextManager->fileTree(*m_state.scope);
    ToolResultMessages::ToolResultContext context;
    context.acceptsImages = LoopMessages::modelAcceptsImages(m_settings.provider, m_settings.model);
    context.toolLoading = m_toolLoading;
    context.requestFormat = m_requestFormat;
    context.advertisedToolNames = owner.m_advertisedToolNames;
    context.deferredTools = owner.m_deferredTools;
    m_state.messages.push_back(ToolResultMessages::toolResultMessage(results, treeText, context));
}

// Adds what the person sent in the meantime after the tool results, and takes the checkpoint last
// so that it covers both.
QCoro::Task<> AgentRun::continueAfterToolResults()
{
    const QStringList steering = co_await takeSteering();
    appendSteering(steering, true);
    co_await deliverReadyCheckpoint();
}

} // namespace duzudevi
