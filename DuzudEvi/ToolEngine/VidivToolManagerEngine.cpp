// The engine's batches: calls run one after another, each reported before
// the next starts, and the completion hears every result in call order.
#include "ToolEngine/VidivToolManager.h"

#include "AgentRunner/VidivSystemPrompt.h"
#include "Logging/ConsoleLine.h"
#include "ToolEngine/BatchThreads.h"
#include "ToolEngine/VidivToolDefinitions.h"
#include "ToolEngine/WebTools.h"

#include <QCoreApplication>
#include <QCoroFuture>

namespace duzudevi {

// What a batch remembers of its earlier calls, to skip repeats.
struct VidivToolManager::BatchMemory {
    // An id is kept from its first use, whether or not that call then succeeds.
    std::set<QString> toolUseIds;
    // Each create_file path text with the content its call wrote, once the
    // call succeeded: only a repeat of a successful call is skipped.
    std::map<QString, Json> createdFiles;
};

namespace {

const QString toolManagerCategory = QStringLiteral("tool_manager");

QString successText(bool success)
{
    return success ? QStringLiteral("true") : QStringLiteral("false");
}

QString toolUseIdText(const AgentTool& call)
{
    return call.toolUseId.value_or(QStringLiteral("<nil>"));
}

// The model sees at most one image per call, without caption.
ToolExecutionResult shaped(ToolExecutionResult result)
{
    // The image has to be taken out before the attachments are cleared, then goes back alone.
    std::optional<QByteArray> image = result.image();
    result.attachments.clear();
    if (image)
        result.attachments.push_back(ToolAttachment::image(std::move(*image)));
    result.loadedToolNames.clear();
    return result;
}

// The path text as the model wrote it, not resolved: "a.txt" and "./a.txt" count as different
// files here, and the second call then reaches the tool.
std::optional<QString> createdPathText(const AgentTool& call)
{
    if (call.name != QStringLiteral("create_file") || !call.parameters.is_object())
        return std::nullopt;
    const auto path = call.parameters.find("file_path");
    if (path == call.parameters.end() || !path->is_string())
        return std::nullopt;
    return QString::fromStdString(path->get<std::string>());
}

// Needs parameters that are an object, which holds for calls where createdPathText gave a path.
// Missing content becomes a JSON null, so it can still be compared.
Json createdContent(const AgentTool& call)
{
    const auto content = call.parameters.find("content");
    return content == call.parameters.end() ? Json() : *content;
}

// Hands the results to the application's thread by way of its event loop. The lambda is mutable
// because it moves the results out, so it can deliver them only once.
void completeOnMainThread(ToolManagerProtocol::BatchCompletion completion, std::vector<ToolExecutionResult> results)
{
    std::function<void()> deliver = [completion = std::move(completion), results = std::move(results)]() mutable {
        completion(std::move(results));
    };
    QCoreApplication* application = QCoreApplication::instance();
    // With no application there is no event loop to post to, so the completion runs at once on the
    // current thread.
    if (!application) {
        deliver();
        return;
    }
    QMetaObject::invokeMethod(application, std::move(deliver), Qt::QueuedConnection);
}

} // namespace

// Both dispatch and cancel go by this set: the first registers a token for these tools, the second
// passes over all others. A tool added here therefore also skips the write checks in dispatch.
const std::set<ToolType>& VidivToolManager::cancellableTools()
{
    static const std::set<ToolType> tools{ToolType::gitFetch, ToolType::gitPull,      ToolType::gitPush,
                                          ToolType::githubPR, ToolType::githubChecks, ToolType::githubRepo};
    return tools;
}

// A null webTools is replaced with a default one, since runTool uses it without a test. A null
// outsideWriteApproval is kept and means that outside writes are refused.
VidivToolManager::VidivToolManager(std::shared_ptr<VidivLogger> logger,
                                   std::shared_ptr<OutsideWriteApproval> outsideWriteApproval,
                                   std::shared_ptr<const WebTools> webTools)
    : m_logger(std::move(logger))
    , m_outsideWriteApproval(std::move(outsideWriteApproval))
    , m_webTools(webTools ? std::move(webTools) : std::make_shared<const WebTools>())
    , m_batchThreads(std::make_unique<BatchThreads>())
{
}

// The threads go first, while the mutex, the maps and the tools that running calls use are all
// still there.
VidivToolManager::~VidivToolManager()
{
    // The batches use this engine until their last call has ended.
    m_batchThreads.reset();
}

void VidivToolManager::executeTools(std::vector<AgentTool> tools, AgentScope scope, BatchCompletion completion)
{
    executeTools(std::move(tools), std::move(scope), ToolCompletionReport(), std::move(completion));
}

// Returns once the batch has been handed to its threads; results come through the report and the
// completion.
void VidivToolManager::executeTools(std::vector<AgentTool> tools, AgentScope scope,
                                    ToolCompletionReport onToolCompleted, BatchCompletion completion)
{
    m_logger->breadcrumb(QStringLiteral("executeTools called with %1 tools").arg(tools.size()), toolManagerCategory,
                         VidivLogLevel::info, std::nullopt);
    // The lambda owns everything the batch needs, as the caller's variables are gone by the time
    // it runs. runBatch then takes its own copies by value.
    std::function<QCoro::Task<>()> batch = [this, tools = std::move(tools), scope = std::move(scope),
                                            onToolCompleted = std::move(onToolCompleted),
                                            completion = std::move(completion)]() {
        return runBatch(tools, scope, onToolCompleted, completion);
    };
    m_batchThreads->start(std::move(batch));
}

QCoro::Task<> VidivToolManager::runBatch(std::vector<AgentTool> tools, AgentScope scope,
                                         ToolCompletionReport onToolCompleted, BatchCompletion completion)
{
    // Made anew for each batch, so a repeat is noticed only within the same batch.
    auto memory = std::make_shared<BatchMemory>();
    std::vector<ToolExecutionResult> results;
    for (size_t index = 0; index < tools.size(); ++index) {
        const AgentTool& call = tools[index];
        m_logger->breadcrumb(QStringLiteral("Executing tool %1/%2: %3").arg(index + 1).arg(tools.size()).arg(call.name),
                             toolManagerCategory, VidivLogLevel::info, std::nullopt);
        ToolExecutionResult result = co_await runCall(call, scope, memory);
        // Copied here because the report below takes the result away by move, while the completion
        // needs the full list.
        results.push_back(result);
        if (!onToolCompleted)
            continue;
        try {
            QFuture<void> recorded = onToolCompleted(int(index), std::move(result));
            // Waiting for the report to be recorded keeps the next call from starting before it.
            // Errors from the call itself do not reach this try block, as the call ran above it.
            co_await recorded;
        } catch (...) {
            // The loop went away; the batch still runs every call it started with.
        }
    }
    // Once the last call has ended, marks left by a late cancel or for a call that was skipped can
    // no longer be used up by runInOwnTask, so they are dropped here.
    forgetCancellations(tools);
    completeOnMainThread(std::move(completion), std::move(results));
}

// Runs one call unless the batch has seen it before. A skipped repeat is answered as a success and
// does not reach reportFinished.
QCoro::Task<ToolExecutionResult> VidivToolManager::runCall(AgentTool call, AgentScope scope,
                                                           std::shared_ptr<BatchMemory> memory)
{
    if (call.toolUseId) {
        // insert tells in second whether the id is new. A call without an id cannot be recognised
        // this way and goes on to the next test.
        if (!memory->toolUseIds.insert(*call.toolUseId).second)
            co_return engineAnswer(call, true, QStringLiteral("Skipped duplicate tool_use id ") + *call.toolUseId);
    }
    const std::optional<QString> createdPath = createdPathText(call);
    if (createdPath) {
        const auto earlier = memory->createdFiles.find(*createdPath);
        // Path and content must both match. After a successful create of a.txt with "x", a second
        // one with "x" is skipped, while one with "y" is dispatched and left to createFile to
        // judge.
        if (earlier != memory->createdFiles.end() && earlier->second == createdContent(call))
            co_return engineAnswer(call, true, QStringLiteral("Skipped duplicate create_file for ") + *createdPath);
    }
    ToolExecutionResult result = shaped(co_await dispatchAnsweringFailures(call, scope));
    // Sets the call's id on whatever came back, so the tools need not know it.
    result.toolUseId = call.toolUseId;
    // A failed create is not remembered, so the model can send the same call again in this batch
    // and have it really tried.
    if (createdPath && result.success)
        memory->createdFiles[*createdPath] = createdContent(call);
    reportFinished(call, result);
    co_return result;
}

// The tools answer their own failures; whatever escapes one still becomes
// that call's answer, so the batch runs on and completes.
QCoro::Task<ToolExecutionResult> VidivToolManager::dispatchAnsweringFailures(AgentTool call, AgentScope scope)
{
    // Filled only by the handlers: a normal answer leaves from inside the try block, so the lines
    // after it run only when something was thrown.
    QString failure;
    try {
        co_return co_await dispatch(call, scope);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    m_logger->log(VidivLogLevel::error, QStringLiteral("Tool %1 threw").arg(call.name),
                  {{QStringLiteral("action"), QStringLiteral("run_tool")}, {QStringLiteral("error"), failure}});
    co_return engineAnswer(call, false, QStringLiteral("%1 stopped on an unexpected error: %2").arg(call.name, failure));
}

// Tool output can hold file contents, secrets among them: only a failure's
// text, which the tools and the engine write themselves, is shown in the log.
void VidivToolManager::reportFinished(const AgentTool& call, const ToolExecutionResult& result)
{
    // A successful result of 1234 characters is shown as "1234 characters", and a failure by its
    // first 200 characters. The failure entry further down keeps up to 500.
    const QString shownMessage = result.success ? QStringLiteral("%1 characters").arg(result.message.size())
                                                : result.message.left(200);
    writeConsoleLine((result.success ? QStringLiteral("✅") : QStringLiteral("❌"))
                     + QStringLiteral(" [ToolManager] Tool %1 finished — success=%2, toolUseId=%3, messagePreview=%4")
                           .arg(call.name, successText(result.success), toolUseIdText(call), shownMessage));
    m_logger->breadcrumb(QStringLiteral("Tool %1 finished: success=%2").arg(call.name, successText(result.success)),
                         toolManagerCategory, result.success ? VidivLogLevel::info : VidivLogLevel::warning,
                         LogFields{{QStringLiteral("toolUseId"), toolUseIdText(call)},
                                   {QStringLiteral("messagePreview"), shownMessage}});
    if (!result.success)
        m_logger->log(VidivLogLevel::info, QStringLiteral("Tool %1 failed").arg(call.name),
                      {{QStringLiteral("action"), QStringLiteral("run_tool")},
                       {QStringLiteral("toolUseId"), toolUseIdText(call)},
                       {QStringLiteral("messagePreview"), result.message.left(500)}});
}

// Stops the running calls among these and marks the others, so that they are answered with
// "Stopped." when their turn comes. Tools outside cancellableTools are passed over and run to
// their end.
void VidivToolManager::cancel(const std::vector<AgentTool>& tools)
{
    std::vector<CancellationToken> running;
    {
        std::lock_guard lock(m_cancellableCallsMutex);
        for (const AgentTool& call : tools) {
            const std::optional<ToolType> type = call.toolType();
            if (!type || !cancellableTools().contains(*type))
                continue;
            // A call that has already ended is not in the map either and gets a mark too;
            // forgetCancellations clears it at the end of the batch.
            const auto task = m_runningCancellableCalls.find(call.invocationID);
            if (task != m_runningCancellableCalls.end())
                running.push_back(task->second);
            else
                m_cancelledBeforeStart.insert(call.invocationID);
        }
    }
    // Cancelled after the lock is released, so that whatever a cancel sets off can take the same
    // mutex without a deadlock.
    for (const CancellationToken& token : running)
        token.cancel();
}

// Without this, marks that no call used up would pile up for as long as the engine lives.
void VidivToolManager::forgetCancellations(const std::vector<AgentTool>& tools)
{
    std::lock_guard lock(m_cancellableCallsMutex);
    for (const AgentTool& call : tools)
        m_cancelledBeforeStart.erase(call.invocationID);
}

std::vector<Json> VidivToolManager::toolDefinitions()
{
    return VidivToolDefinitions::all();
}

// The scope plays no part: every chat is offered the same tools, and dispatch refuses the calls
// that do not fit the scope.
std::vector<Json> VidivToolManager::toolDefinitions(const AgentScope&)
{
    return VidivToolDefinitions::all();
}

std::vector<Json> VidivToolManager::toolDefinitions(const AgentScope&, ToolLoading)
{
    return VidivToolDefinitions::all();
}

// Empty because the definitions above already list every tool whatever loading is asked for, so
// nothing is left to load later.
std::vector<DeferredToolGroup> VidivToolManager::deferredToolGroups(const AgentScope&)
{
    return {};
}

// This engine has no status line of its own for any call, running or finished.
std::optional<QString> VidivToolManager::statusText(const AgentTool&, bool)
{
    return std::nullopt;
}

QString VidivToolManager::systemPrompt(const AgentScope&)
{
    return VidivSystemPrompt::text();
}

// The loading mode is ignored, in step with toolDefinitions, which does not change with it either.
QString VidivToolManager::systemPrompt(const AgentScope&, ToolLoading)
{
    return VidivSystemPrompt::text();
}

// Makes a new manager at each request and keeps none, so two callers do not get the same object.
std::shared_ptr<ProjectContextManager> VidivToolManager::projectContextManager()
{
    return std::make_shared<ProjectContextManager>();
}

} // namespace duzudevi
