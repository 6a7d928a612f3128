/*
 * Makes one tools/call over an integration's MCP connection and turns whatever comes back into a
 * PackToolOutcome. callMCPTool gathers everything into an MCPCall, which the other steps share:
 * send makes the request and returns either a result or a sorted failure, succeeded and failed are
 * the usual endings, and retryAfterToolListChange stands between them for a single repeat. When
 * the tool has a page and the call a chat, a view is saved as running before the request, and each
 * ending closes it through finishView.
 */
#include "Core/Integrations/Calls/MCPToolCall.h"

#include "Core/Integrations/Calls/FailureOutcome.h"
#include "Core/Integrations/Calls/IntegrationCallFailure.h"
#include "Core/Integrations/Calls/IntegrationCallbacks.h"
#include "Core/Integrations/Calls/LongResultKeeping.h"
#include "Core/Integrations/Calls/ResultRendering.h"
#include "Integrations/IntegrationStore.h"
#include "IntegrationConnections/MCPConnections.h"
#include "MCP/MCPConnection.h"
#include "MCP/MCPParameterHeaders.h"

#include <QPointer>
#include <QUuid>

namespace vosk::IntegrationTools {

namespace {

using duzudevi::CatalogTool;
using duzudevi::JSONValue;
using duzudevi::MCPToolResult;

const QString pageSentence = QStringLiteral("\n\n(Its page shows in the chat under this call, for the user to use.)");

// What stays the same across the first call and its one repeat.
struct MCPCall {
    Entry entry;
    CatalogTool tool;
    JSONValue arguments;
    QString invocationID;
    // Absent for a call outside a chat, which then gets no questions, no page view and no keeping
    // aside.
    std::optional<ToolCallContext> context;
    std::shared_ptr<IntegrationServices> services;
    OutcomeRecorder recorder;
    duzudevi::CancellationToken cancellation;
    std::shared_ptr<duzudevi::MCPConnection> connection;
    duzudevi::MCPElicitationHandler questions;
    // Worked out once by mayResend from the first tool definition, and used for the repeat as
    // well.
    bool resend = false;
    QString label;
    // The saved page view of this call, when it has one.
    std::optional<QString> viewID;

    const duzudevi::Integration& integration() const { return entry.integration; }
};

duzudevi::MCPParameterHeaders::Annotations headerAnnotations(const JSONValue& inputSchema)
{
    auto marks = duzudevi::MCPParameterHeaders::annotations(inputSchema);
    if (auto* annotations = std::get_if<duzudevi::MCPParameterHeaders::Annotations>(&marks))
        return std::move(*annotations);
    // A schema that yields anything but annotations sends the call with no parameter headers
    // instead of failing it.
    return {};
}

PackToolOutcome withMessage(const PackToolOutcome& outcome, QString message)
{
    // Starts from a fresh outcome, so only success, message and attachments carry over.
    PackToolOutcome rebuilt;
    rebuilt.success = outcome.success;
    rebuilt.message = std::move(message);
    rebuilt.attachments = outcome.attachments;
    return rebuilt;
}

void finishView(const MCPCall& call, const std::optional<JSONValue>& result)
{
    // A view ID is set only where a context exists, so the context is read here without a check. A
    // nullopt result stands for a call that ended without an answer.
    if (call.viewID)
        duzudevi::ToolViewRecord::finish(call.context->threadID, *call.viewID, result);
}

// The stored catalog follows the protocol the last successful call settled.
void rememberConnection(const MCPCall& call)
{
    const std::optional<duzudevi::MCPConnectionInfo> info = call.connection->connectionInfo();
    if (!info)
        return;
    duzudevi::IntegrationStore& store = call.services->store();
    const QString id = call.integration().id;
    try {
        std::optional<duzudevi::IntegrationCatalog> stored
            = store.withLock([&id](duzudevi::IntegrationStore::Locked& locked) { return locked.readCatalog(id); });
        // The catalog is written only when the connection details differ from the stored ones; an
        // integration with no stored catalog gets none here.
        if (!stored || stored->connection == info)
            return;
        stored->connection = info;
        store.updateCatalog(*stored, id);
    } catch (const std::exception&) {
        // The store logs its own failures; the call's answer stands.
    }
}

PackToolOutcome succeeded(const MCPCall& call, const MCPToolResult& result)
{
    rememberConnection(call);
    // The server answered, so the integration counts as ready even when result.isError says that
    // the tool itself failed.
    call.services->connections().publishState(duzudevi::IntegrationState::ready(), call.integration().id);
    finishView(call, result.raw);
    PackToolOutcome outcome = renderResult(result.content, result.structuredContent, result.isError, call.label);
    // The long text is put aside before the page sentence is added; the other way round, the
    // sentence could end up in the kept text and be missing from the message the agent reads.
    outcome = keptAsideWhenLong(std::move(outcome), call.context, call.label);
    if (call.viewID)
        outcome = withMessage(outcome, outcome.message + pageSentence);
    return outcome;
}

QCoro::Task<PackToolOutcome> failed(MCPCall call, IntegrationCallFailure failure)
{
    finishView(call, std::nullopt);
    switch (failure.kind) {
    case IntegrationCallFailure::Kind::cancelled:
        // A cancelled call says nothing about the server, so no state is published here.
        call.recorder(QStringLiteral("cancelled"), std::nullopt);
        co_return PackToolOutcome::failure(QStringLiteral("Stopped."));
    case IntegrationCallFailure::Kind::mcp: {
        call.recorder(failure.reason, failure.detail);
        // failureOutcome may suspend, and a QPointer turns null if the connections object is
        // destroyed in the meantime, where a plain pointer would dangle.
        QPointer<duzudevi::MCPConnections> connections(&call.services->connections());
        co_return co_await failureOutcome(*failure.mcpError, call.entry, call.tool, &call.services->store(),
                                          connections);
    }
    case IntegrationCallFailure::Kind::other:
        break;
    }
    call.recorder(failure.reason, failure.detail);
    call.services->connections().publishState(duzudevi::IntegrationState::unreachable(failure.description),
                                              call.integration().id);
    co_return PackToolOutcome::failure(call.label + " failed: " + failure.description);
}

// One tools/call; a failure comes back sorted, never thrown.
QCoro::Task<std::variant<MCPToolResult, IntegrationCallFailure>> send(MCPCall call,
                                                                     duzudevi::MCPParameterHeaders::Annotations headers)
{
    duzudevi::MCPConnection::ProgressHandler progress
        = progressHandler(call.invocationID, call.integration().name + ": ");
    std::exception_ptr failure;
    try {
        co_return co_await call.connection->callTool(call.tool.name, call.arguments, std::move(headers), call.resend,
                                                     call.questions, std::move(progress), call.cancellation);
    } catch (...) {
        failure = std::current_exception();
    }
    co_return IntegrationCallFailure::of(failure, usesKeyHeaders(call.integration()));
}

// After -32020: the tool list read again, and the call made once more when the tool is still there.
QCoro::Task<PackToolOutcome> retryAfterToolListChange(MCPCall call)
{
    std::optional<duzudevi::IntegrationCatalog> catalog;
    std::exception_ptr readFailure;
    try {
        catalog = co_await call.services->connections().refreshCatalog(call.integration(), &call.services->store());
    } catch (...) {
        // The exception is carried out of the catch block because C++ allows no co_await inside a
        // handler, and failed has to be awaited.
        readFailure = std::current_exception();
    }
    if (readFailure)
        co_return co_await failed(call, IntegrationCallFailure::of(readFailure, usesKeyHeaders(call.integration())));
    // Points into catalog, which therefore has to stay alive while current is used.
    const CatalogTool* current = catalog->tool(call.tool.name);
    if (!current) {
        // Like every other failure, the page view ends cancelled rather than running for ever.
        finishView(call, std::nullopt);
        call.recorder(QStringLiteral("tool_missing"), std::nullopt);
        co_return PackToolOutcome::failure(call.integration().name + " no longer has " + call.tool.displayTitle()
                                           + "; its tools were read again.");
    }
    // Only the headers follow the fresh schema; the name, arguments and resend flag are those of
    // the first call.
    duzudevi::MCPParameterHeaders::Annotations headers = headerAnnotations(current->inputSchema);
    std::variant<MCPToolResult, IntegrationCallFailure> answer = co_await send(call, std::move(headers));
    if (auto* result = std::get_if<MCPToolResult>(&answer))
        co_return succeeded(call, *result);
    // A second tool list change is not looked for and ends here as a failure, so there are two
    // sends at most.
    co_return co_await failed(call, std::get<IntegrationCallFailure>(std::move(answer)));
}

} // namespace

bool mayResend(const CatalogTool& tool)
{
    if (!tool.annotations)
        return false;
    // A hint the server left out counts as false: readOnlyHint absent with idempotentHint true
    // gives true, both absent gives false.
    return tool.annotations->readOnlyHint.value_or(false) || tool.annotations->idempotentHint.value_or(false);
}

duzudevi::ToolViewRecord toolViewRecord(const duzudevi::Integration& integration, const CatalogTool& tool,
                                        const JSONValue& arguments)
{
    // Name and schema are there for every tool; title and description are left out, not set to
    // null, when the tool has none.
    JSONValue::Object description{{QStringLiteral("name"), tool.name},
                                  {QStringLiteral("inputSchema"), tool.inputSchema}};
    if (tool.title)
        description.emplace(QStringLiteral("title"), *tool.title);
    if (tool.description)
        description.emplace(QStringLiteral("description"), *tool.description);
    duzudevi::ToolViewRecord record;
    record.viewID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    record.integrationID = integration.id;
    record.toolName = tool.name;
    record.toolTitle = tool.displayTitle();
    record.resourceURI = tool.uiResourceURI.value_or(QString());
    record.tool = JSONValue(std::move(description));
    record.arguments = arguments;
    record.status = duzudevi::ToolViewRecord::Status::running;
    record.createdAt = duzudevi::Date::now();
    return record;
}

QCoro::Task<PackToolOutcome> callMCPTool(Entry entry, CatalogTool tool, JSONValue arguments, QString invocationID,
                                         std::optional<ToolCallContext> context,
                                         std::shared_ptr<IntegrationServices> services, OutcomeRecorder recorder,
                                         duzudevi::CancellationToken cancellation)
{
    // The parameters are taken by value so that they live in the coroutine frame across every
    // suspension. Below they are moved from, and only call holds their values.
    MCPCall call;
    call.entry = std::move(entry);
    call.tool = std::move(tool);
    call.arguments = std::move(arguments);
    call.invocationID = std::move(invocationID);
    call.context = std::move(context);
    call.services = std::move(services);
    call.recorder = std::move(recorder);
    call.cancellation = std::move(cancellation);
    call.connection = call.services->connections().connection(call.integration(), call.entry.catalog);
    if (call.context)
        call.questions = questionHandler(*call.context, call.integration(), call.cancellation);
    call.resend = mayResend(call.tool);
    call.label = callLabel(call.integration().name, call.tool.displayTitle());
    if (call.tool.uiResourceURI && call.context) {
        const duzudevi::ToolViewRecord record = toolViewRecord(call.integration(), call.tool, call.arguments);
        // Saved before the chat is told, so the reference it gets names a record that was already
        // stored.
        duzudevi::ToolViewRecord::save(record, call.context->threadID);
        // Once this is set, every way out has to pass finishView, or the view stays running.
        call.viewID = record.viewID;
        showToolView(*call.context, duzudevi::ToolViewReference{record.viewID, call.integration().name, record.toolTitle},
                     call.integration());
    }
    duzudevi::MCPParameterHeaders::Annotations headers = headerAnnotations(call.tool.inputSchema);
    std::variant<MCPToolResult, IntegrationCallFailure> answer = co_await send(call, std::move(headers));
    if (auto* result = std::get_if<MCPToolResult>(&answer))
        co_return succeeded(call, *result);
    IntegrationCallFailure failure = std::get<IntegrationCallFailure>(std::move(answer));
    // The view is left running here, since the repeat may still give it a result.
    if (failure.isToolListChange())
        co_return co_await retryAfterToolListChange(std::move(call));
    co_return co_await failed(std::move(call), std::move(failure));
}

} // namespace vosk::IntegrationTools
