/*
 * Takes one agent call from its raw parameters to an outcome. The tool name is looked up, the
 * arguments are decoded and checked against the tool's schema, approval is asked where needed, and
 * only then is a Dispatch filled and run by the integration's kind. Handlers leave the reason for
 * a failure in the Dispatch's shared note, which the analytics event reads after the run. A call
 * turned down before dispatch returns its failure without sending an event.
 */
#include "Core/Integrations/Calls/IntegrationToolCall.h"

#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Core/Integrations/Calls/IntegrationOutcomeRecorder.h"
#include "Core/Integrations/Calls/LongResultKeeping.h"
#include "Core/Integrations/Calls/MCPToolCall.h"
#include "Core/Integrations/Calls/ResourceToolCall.h"
#include "Core/Integrations/IntegrationAddAttempt.h"
#include "Core/Integrations/IntegrationAnalytics.h"
#include "Core/Integrations/Offers/IntegrationApproval.h"
#include "Core/Integrations/ToolArgumentValidation.h"
#include "Core/Integrations/WebAPI/HTTPIntegrationCall.h"
#include "Core/Shell/ShellToolArguments.h"
#include "IntegrationConnections/MCPConnections.h"
#include "Json/JsonText.h"
#include "MCP/IntegrationCredentials.h"

#include <chrono>

namespace vosk::IntegrationTools {

namespace {

using duzudevi::CatalogTool;
using duzudevi::JSONValue;
using Clock = std::chrono::steady_clock;

// The tool a name stands for in the project, or the sentence why there is none.
struct FoundTool {
    // Set only when the tool was found; otherwise refusal holds the sentence for the agent and
    // tool is a blank default.
    std::optional<Entry> entry;
    CatalogTool tool;
    QString refusal;
};

// Searches the project's entries first. The whole store is consulted only after that fails, and
// only to word the refusal: a tool found there is still not run.
FoundTool findTool(const QString& name, const std::vector<Entry>& entries, duzudevi::IntegrationStore& store,
                   const QString& searchToolName)
{
    for (const Entry& entry : entries) {
        // A matching prefix does not end the search when the entry lacks the tool. With slugs "a"
        // and "a__b", the name "a__b__c" fits both prefixes, and the second entry still gets its
        // turn if the first has no such tool.
        if (!name.startsWith(entry.integration.slug + "__"))
            continue;
        if (const CatalogTool* tool = toolNamed(entry, name))
            return {entry, *tool, {}};
    }
    const std::optional<ResolvedTool> resolved = resolve(name, store);
    if (!resolved)
        return {std::nullopt, {}, "No integration tool is named " + name + ". Find it with " + searchToolName + "."};
    // The Enabled switch on the integration's own page, not the project's, is what keeps it off.
    if (!resolved->integration.isOn)
        return {std::nullopt, {},
                resolved->integration.name
                    + " is switched off on its page in the Integrations tab, where the user can switch Enabled on, "
                      "so its tools cannot be used here."};
    // Reached when the integration itself is on but the project's entries did not offer the tool.
    return {std::nullopt, {},
            resolved->integration.name
                + " is switched off for this project, in its Project Details → Integrations, so its tools cannot be "
                  "used here."};
}

// True for a web API's general tool, where the method comes from the arguments because the tool
// carries no HTTP description of its own.
bool isPlainWebRequest(const duzudevi::Integration& integration, const CatalogTool& tool)
{
    return integration.kind.httpAPI() && !tool.http && tool.name == u"request";
}

// The inputs and running values of one dispatched call.
struct Dispatch {
    duzudevi::AgentTool call;
    duzudevi::AgentScope scope;
    // Empty when the chat behind the call is not known; such a call can still run if it needs no
    // approval.
    std::optional<ToolCallContext> context;
    std::shared_ptr<IntegrationServices> services;
    duzudevi::CancellationToken cancellation;
    Entry entry;
    CatalogTool tool;
    JSONValue arguments;
    // Copies of a Dispatch share this one slot. The handlers get their Dispatch by value, and what
    // they write here is still seen by recordCall through the caller's copy.
    OutcomeSlot note = std::make_shared<std::optional<OutcomeNote>>();
};

// Checks access before running, so that a missing permission is reported to analytics as
// not_allowed and not as a general tool error.
QCoro::Task<PackToolOutcome> runDeviceTool(Dispatch dispatch, duzudevi::DeviceIntegrationKind kind)
{
    const DeviceToolRunner& devices = dispatch.services->devices();
    const DeviceAccess access = devices.access(kind);
    // Just these two states refuse; with any other the runner is called.
    if (access == DeviceAccess::notDetermined || access == DeviceAccess::denied) {
        *dispatch.note = OutcomeNote{QStringLiteral("not_allowed"), std::nullopt};
        co_return PackToolOutcome::failure(DeviceToolRunner::refusalMessage(kind));
    }
    co_return co_await devices.run(kind, dispatch.tool.name, dispatch.arguments.toJson(), dispatch.scope,
                                   dispatch.cancellation);
}

// The api is taken by value, so the coroutine holds its own copy while it is suspended.
QCoro::Task<PackToolOutcome> runWebAPITool(Dispatch dispatch, duzudevi::HTTPAPI api)
{
    std::shared_ptr<duzudevi::MCPCredentials> credentials = duzudevi::IntegrationCredentials::credentials(
        dispatch.entry.integration, &dispatch.services->tokenRefresher(), &dispatch.services->session());
    co_return co_await HTTPIntegrations::call(dispatch.tool, dispatch.arguments, dispatch.entry, std::move(api),
                                              std::move(credentials), &dispatch.services->session(),
                                              duzudevi::MCPConnections::timeouts, outcomeRecorder(dispatch.note),
                                              dispatch.services->statesHandle(), dispatch.cancellation);
}

// The tool run by its integration's kind; device and web API results are kept aside here.
QCoro::Task<PackToolOutcome> dispatched(Dispatch dispatch, QString label)
{
    // Refers into this coroutine's own Dispatch, so it stays valid across the awaits below.
    const duzudevi::IntegrationKind& kind = dispatch.entry.integration.kind;
    if (kind.mcpServer()) {
        // An MCP server's resource tools share its tool list but run through a handler of their
        // own, so they are told apart by name before the ordinary tool call. Both branches return
        // directly and skip the keeping aside at the end.
        if (dispatch.entry.resourceToolNames.contains(dispatch.tool.name))
            co_return co_await callResourceTool(dispatch.entry, dispatch.tool, dispatch.arguments, dispatch.context,
                                                dispatch.services, outcomeRecorder(dispatch.note),
                                                dispatch.cancellation);
        co_return co_await callMCPTool(dispatch.entry, dispatch.tool, dispatch.arguments, dispatch.call.invocationID,
                                       dispatch.context, dispatch.services, outcomeRecorder(dispatch.note),
                                       dispatch.cancellation);
    }
    PackToolOutcome outcome;
    if (const std::optional<duzudevi::DeviceIntegrationKind> device = kind.deviceKind())
        outcome = co_await runDeviceTool(dispatch, *device);
    else if (const duzudevi::HTTPAPI* api = kind.httpAPI())
        outcome = co_await runWebAPITool(dispatch, *api);
    co_return keptAsideWhenLong(std::move(outcome), dispatch.context, label);
}

// Builds the event from the integration's own properties plus the result of this run. The reason
// and detail are added only for a failure.
void recordCall(const Dispatch& dispatch, const PackToolOutcome& outcome, Clock::duration elapsed)
{
    QVariantMap properties = IntegrationAnalytics::analyticsProperties(dispatch.entry.integration);
    properties.insert(QStringLiteral("read_only"),
                      countsAsReadOnly(dispatch.entry.integration, dispatch.tool, dispatch.arguments));
    properties.insert(QStringLiteral("success"), outcome.success);
    properties.insert(QStringLiteral("latency_ms"),
                      qint64(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
    if (!outcome.success) {
        // The fallback reason depends on whether the call was cancelled, but a note left by a
        // handler replaces it. A cancelled call whose handler noted not_allowed is therefore
        // reported as not_allowed.
        OutcomeNote note{dispatch.cancellation.isCancelled() ? QStringLiteral("cancelled") : QStringLiteral("tool_error"),
                         std::nullopt};
        if (*dispatch.note)
            note = **dispatch.note;
        properties.insert(IntegrationAddAttempt::reasonProperties(note.reason, note.detail));
    }
    const std::optional<QString> chatID
        = dispatch.context ? std::optional(dispatch.context->chatThreadID) : std::nullopt;
    IntegrationAnalytics::captureForChat(AnalyticsEvent::integrationToolCalled, std::move(properties), chatID);
}

} // namespace

JSONValue callArguments(const duzudevi::Json& parameters)
{
    // Parameters that are not an object get the end iterator, so they meet the same test as a
    // missing key.
    const auto raw = parameters.is_object() ? parameters.find("arguments") : parameters.end();
    if (raw == parameters.end() || raw->is_null())
        return JSONValue(JSONValue::Object());
    if (raw->is_string()) {
        const std::string& text = raw->get_ref<const std::string&>();
        // The text {"id":3} becomes an object with id 3, while the text hello does not parse and
        // goes on below as a plain string. The schema check then decides whether a string is
        // acceptable.
        if (const std::optional<duzudevi::Json> decoded = duzudevi::JsonText::parseObject(text))
            return JSONValue::fromAny(*decoded);
    }
    return JSONValue::fromAny(*raw);
}

// The hint is enough by itself. Without it, only the plain web request can still count, judged by
// the method in its arguments; every other tool without the hint counts as writing.
bool countsAsReadOnly(const duzudevi::Integration& integration, const CatalogTool& tool, const JSONValue& arguments)
{
    if (isReadOnly(tool))
        return true;
    if (!isPlainWebRequest(integration, tool))
        return false;
    const QString method = requestMethod(arguments);
    return method == u"GET" || method == u"HEAD" || method == u"OPTIONS";
}

// Puts each complaint on its own line. For the name notes__search and the complaint "query is
// missing", the second line reads "- query is missing", and the schema follows as JSON, so the
// agent has what it needs to correct the call.
QString schemaMismatchMessage(const QString& name, const QStringList& complaints, const JSONValue& schema)
{
    QStringList lines;
    for (const QString& complaint : complaints)
        lines.append("- " + complaint);
    return "The arguments do not fit " + name + "'s input schema:\n" + lines.join('\n') + "\nIts schema: "
        + schema.jsonString();
}

QCoro::Task<PackToolOutcome> runIntegrationToolCall(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                                    std::optional<ToolCallContext> context,
                                                    std::shared_ptr<IntegrationServices> services,
                                                    std::optional<QString> stateRoot, QString searchToolName,
                                                    duzudevi::CancellationToken cancellation)
{
    // Trimmed, so spaces around the name do not spoil the lookup.
    const std::optional<QString> name = ShellSessions::trimmedStringArgument(call.parameters, "tool");
    if (!name)
        co_return PackToolOutcome::failure(QStringLiteral("tool is required: the name search_integration_tools gave."));
    const std::vector<Entry> projectEntries = entries(scope.root(), services->store(), stateRoot);
    FoundTool found = findTool(*name, projectEntries, services->store(), searchToolName);
    if (!found.entry)
        co_return PackToolOutcome::failure(found.refusal);

    // This one value is validated, shown for approval and run. Decoding it again at a later step
    // could let what runs differ from what was approved.
    const JSONValue arguments = callArguments(call.parameters);
    QStringList complaints;
    validateToolArguments(arguments, found.tool.inputSchema, QString(), complaints);
    // Comes before the approval step, so the person is not asked about a call that would be
    // refused anyway.
    if (!complaints.isEmpty())
        co_return PackToolOutcome::failure(schemaMismatchMessage(*name, complaints, found.tool.inputSchema));

    if (needsApproval(*found.entry, found.tool, arguments)) {
        // Without a chat there is nowhere to put the question, so the call fails instead of
        // running unapproved.
        if (!context)
            co_return PackToolOutcome::failure(QStringLiteral(
                "The chat that made this call could not be found, so the user could not be asked to allow it."));
        const ApprovalSummary summary = approvalSummary(*name, found.tool, *found.entry, arguments);
        ApprovalServices approvals = ApprovalServices::application(services->model());
        std::optional<PackToolOutcome> refusal = co_await askApproval(
            context->chatThreadID, summary.key, summary.title, *found.entry, arguments, cancellation, approvals);
        // An empty refusal means the call may go ahead.
        if (refusal)
            co_return std::move(*refusal);
    }

    // Has to be built before the entry and tool are moved into the Dispatch.
    const QString label = callLabel(found.entry->integration.name, found.tool.displayTitle());
    Dispatch dispatch;
    dispatch.call = std::move(call);
    dispatch.scope = std::move(scope);
    dispatch.context = std::move(context);
    dispatch.services = std::move(services);
    dispatch.cancellation = cancellation;
    dispatch.entry = std::move(*found.entry);
    dispatch.tool = std::move(found.tool);
    dispatch.arguments = arguments;
    // Started after the approval, so the reported latency leaves out the time the person took to
    // answer. The steady clock keeps it unaffected by changes to the system time.
    const Clock::time_point start = Clock::now();
    // Passed as a copy, because recordCall still needs the Dispatch afterwards.
    PackToolOutcome outcome = co_await dispatched(dispatch, label);
    recordCall(dispatch, outcome, Clock::now() - start);
    co_return outcome;
}

} // namespace vosk::IntegrationTools
