/*
 * Routes a tool call to the code that owns it and shapes the answer into a ToolExecutionResult.
 * runAppTool times the call and hands it to runWithOwner, which tries integrations, shared tools,
 * agents, the agents' run tools and the packs in that order, the first match winning. The answer
 * also says whether the run is to be reported, and logToolRun then captures the event. Owners may
 * throw: runAppTool turns a standard exception into a failed outcome.
 */
#include "Core/AppTools/AppToolManager.h"

#include "Core/Analytics/ChatAnalytics.h"
#include "Foundation/UserFacingError.h"
#include "Core/ToolCalls/ToolCallThreads.h"
#include "Core/Integrations/IntegrationTools.h"
#include "Core/Packs/CapabilityPack.h"
#include "Core/Packs/SharedTool.h"
#include "Core/SubAgentRuns/AgentRunCoordinator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <chrono>

namespace vosk {

namespace {

using duzudevi::AgentScope;
using duzudevi::AgentTool;
using duzudevi::CancellationToken;
using duzudevi::Json;
using duzudevi::ToolExecutionResult;
using Clock = std::chrono::steady_clock;

// Tools whose own subsystems report their runs.
bool recordsNoEvent(const QString& name)
{
    // Checked after the owner has asked for an event, so a name listed here overrides that wish.
    static const QSet<QString> names{QStringLiteral("xcode_build"), QStringLiteral("xcode_run_command"),
                                     QStringLiteral("generate_mockup"), QStringLiteral("create_device_install_link")};
    return names.contains(name);
}

// Of the packs that serve every chat, only the shell tools report their runs.
bool recordsEventForEveryChatPack(const QString& name)
{
    return name == u"bash" || name == u"background_process";
}

QVariant variantOf(const Json& value)
{
    // QJsonDocument takes only an array or an object at its root, so the value travels in an array
    // of one: 3 becomes [3] and is taken out again at index 0.
    return QJsonDocument::fromJson(QByteArray::fromStdString(Json::array({value}).dump())).array().at(0).toVariant();
}

// An integration's own tool goes through "call_integration_tool" under its model-facing name.
AgentTool asIntegrationCall(const AgentTool& call)
{
    // A call to notes__search with {"q": "tea"} becomes call_integration_tool with {"tool":
    // "notes__search", "arguments": {"q": "tea"}}. The copy keeps the remaining fields, such as
    // the invocation ID.
    AgentTool rewritten = call;
    rewritten.name = QStringLiteral("call_integration_tool");
    rewritten.parameters = {{"tool", call.name.toStdString()}, {"arguments", call.parameters}};
    return rewritten;
}

// The searches see what the calls can reach: the services' integrations.
std::vector<IntegrationTools::Entry> searchedEntries(const AgentScope& scope,
                                                     const std::shared_ptr<IntegrationServices>& integrations)
{
    // Without the services a search runs over no entries instead of failing.
    if (!integrations)
        return {};
    return IntegrationTools::entries(scope.root(), integrations->store());
}

QCoro::Task<PackToolOutcome> runIntegrationTool(AgentTool call, AgentScope scope, CancellationToken cancellation,
                                                std::shared_ptr<IntegrationServices> integrations)
{
    // Looked up first because several branches below move the call away.
    const std::optional<ToolCallContext> context = ToolCallThreads::context(call.invocationID);
    if (call.name == u"search_integration_tools")
        co_return IntegrationTools::search(call, searchedEntries(scope, integrations));
    if (call.name == u"tool_search")
        co_return IntegrationTools::searchAndLoad(call, searchedEntries(scope, integrations));
    if (call.name == u"call_integration_tool")
        co_return co_await IntegrationTools::callIntegrationTool(std::move(call), std::move(scope), context,
                                                                 std::move(integrations),
                                                                 QStringLiteral("search_integration_tools"),
                                                                 std::move(cancellation));
    if (call.name == u"read_integration_output") {
        const std::optional<QString> threadID = context ? std::optional(context->threadID) : std::nullopt;
        co_return IntegrationTools::readOutput(call, threadID);
    }
    if (call.name == u"add_integration")
        co_return co_await IntegrationTools::addIntegration(std::move(call), std::move(scope), context,
                                                            std::move(cancellation));
    // A name without a branch above is taken for an integration's own tool. It passes on
    // tool_search as the search tool's name, where the explicit call passes
    // search_integration_tools.
    AgentTool rewritten = asIntegrationCall(call);
    co_return co_await IntegrationTools::callIntegrationTool(std::move(rewritten), std::move(scope), context,
                                                             std::move(integrations), QStringLiteral("tool_search"),
                                                             std::move(cancellation));
}

// What the call's owner answered, and whether the run is reported as "app_tool_completed".
struct OwnerAnswer {
    PackToolOutcome outcome;
    // Stays false for integrations, agents, their run tools and unknown names.
    bool recordsEvent = false;
};

QCoro::Task<OwnerAnswer> runWithOwner(AgentTool call, AgentScope scope, CancellationToken cancellation,
                                      std::shared_ptr<IntegrationServices> integrations)
{
    OwnerAnswer answer;
    // Two underscores in a row anywhere in the name claim the call for the integrations before
    // shared tools, agents or packs are asked, so a tool of those must not have them in its name.
    if (IntegrationTools::metaToolNames().contains(call.name) || call.name == u"tool_search"
        || call.name.contains(QStringLiteral("__"))) {
        answer.outcome = co_await runIntegrationTool(std::move(call), std::move(scope), std::move(cancellation),
                                                     std::move(integrations));
    } else if (AppToolManager::sharedToolNames().contains(call.name)) {
        answer.outcome = co_await SharedTools::run(std::move(call), std::move(scope), std::move(cancellation));
        answer.recordsEvent = true;
    } else if (const AgentDefinition* agent = CapabilityPack::agentForTool(call.name)) {
        answer.outcome = co_await AgentRunCoordinator::shared().run(*agent, std::move(call), std::move(cancellation));
    } else if (const AgentDefinition* owner = CapabilityPack::agentForRunTool(call.name)) {
        answer.outcome
            = co_await AgentRunCoordinator::shared().runTool(*owner, std::move(call), std::move(cancellation));
    } else if (const auto pack = CapabilityPack::packForTool(call.name)) {
        // Decided before the call is moved into run, since its name is needed here. A pack that
        // does not serve every chat reports each of its tools; one that does reports just the two
        // shell tools.
        answer.recordsEvent = !pack->scope().isAlways() || recordsEventForEveryChatPack(call.name);
        answer.outcome = co_await pack->run(std::move(call), std::move(scope), std::move(cancellation));
    } else {
        answer.outcome = PackToolOutcome::unknownTool(call.name);
    }
    co_return answer;
}

ToolExecutionResult resultOf(const AgentTool& call, PackToolOutcome outcome)
{
    ToolExecutionResult result;
    // Name and use ID come from the call as the model made it, so a call rewritten for an
    // integration still answers under its own name.
    result.toolName = call.name;
    result.success = outcome.success;
    result.message = std::move(outcome.message);
    result.toolUseId = call.toolUseId;
    result.affectedFilePath = std::move(outcome.affectedFilePath);
    result.attachments = std::move(outcome.attachments);
    result.loadedToolNames = std::move(outcome.loadedToolNames);
    return result;
}

} // namespace

void AppToolManager::logToolRun(const AgentTool& call, const PackToolOutcome& outcome, Clock::duration elapsed, bool cancelled)
{
    // The latency is cut to whole milliseconds, so 1,999 microseconds count as 1.
    QVariantMap properties{
        {QStringLiteral("tool"), call.name},
        {QStringLiteral("success"), outcome.success},
        {QStringLiteral("latency_ms"), qint64(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count())},
        {QStringLiteral("cancelled"), cancelled},
    };
    // Added after the four properties above, so a tool's own entry replaces one of the same name.
    // Analytics that are not an object are skipped.
    if (outcome.analytics.is_object()) {
        for (const auto& [key, value] : outcome.analytics.items())
            properties.insert(QString::fromStdString(key), variantOf(value));
    }
    const std::optional<ToolCallContext> context = ToolCallThreads::context(call.invocationID);
    ChatAnalytics::captureLater(AnalyticsEvent::appToolCompleted, std::move(properties),
                                context ? std::optional(context->chatThreadID) : std::nullopt);
}

QCoro::Task<ToolExecutionResult> AppToolManager::runAppTool(AgentTool call, AgentScope scope,
                                                            CancellationToken cancellation,
                                                            std::shared_ptr<IntegrationServices> integrations)
{
    // A steady clock keeps the latency right when the system time is changed during the run.
    const Clock::time_point start = Clock::now();
    OwnerAnswer answer;
    try {
        // The call and the cancellation are copied, not moved, because the event and the result
        // below still read them. When the owner throws, recordsEvent keeps its default and no
        // event is sent.
        answer = co_await runWithOwner(call, std::move(scope), cancellation, std::move(integrations));
    } catch (const std::exception& error) {
        // A tool that fails in a way it did not word itself still answers the model.
        answer.outcome = PackToolOutcome::failure(duzudevi::UserFacingError::descriptionOf(error));
    }
    // Has to come before the return, which moves the outcome into the result.
    if (answer.recordsEvent && !recordsNoEvent(call.name))
        logToolRun(call, answer.outcome, Clock::now() - start, cancellation.isCancelled());
    co_return resultOf(call, std::move(answer.outcome));
}

} // namespace vosk
