/*
 * Lists an MCP server's resources or reads one of them, and turns the reply into an outcome for
 * the agent. callResourceTool picks the branch by tool name and bundles what is needed after the
 * request into a ResourceCall; listResources and readResource each await the connection, catch
 * what it throws and pass the exception or the outcome to finished. From there, success publishes
 * the ready state and puts a long result aside, while an exception goes to failed, which records
 * it and words the answer.
 */
#include "Core/Integrations/Calls/ResourceToolCall.h"

#include "Core/Integrations/AgentTools/ResourceToolDefinitions.h"
#include "Core/Integrations/Calls/FailureOutcome.h"
#include "Core/Integrations/Calls/IntegrationCallFailure.h"
#include "Core/Integrations/Calls/IntegrationCallbacks.h"
#include "Core/Integrations/Calls/LongResultKeeping.h"
#include "Core/Integrations/Calls/ResultRendering.h"
#include "Integrations/IntegrationStore.h"
#include "IntegrationConnections/MCPConnections.h"
#include "MCP/MCPConnection.h"

#include <QPointer>

namespace vosk::IntegrationTools {

namespace {

using duzudevi::JSONValue;
using duzudevi::MCPConnection;
using duzudevi::MCPError;

// What a resource call needs after its request.
struct ResourceCall {
    // callResourceTool fills these fields by position, so a change of order here has to be made
    // there too.
    Entry entry;
    duzudevi::CatalogTool tool;
    std::optional<ToolCallContext> context;
    std::shared_ptr<IntegrationServices> services;
    OutcomeRecorder recorder;
    QString label;
};

std::optional<QString> stringArgument(const JSONValue& arguments, const QString& name)
{
    // Arguments that are not an object and a missing member both come back as nullopt, so callers
    // test one thing.
    if (!arguments.objectValue())
        return std::nullopt;
    const std::optional<JSONValue> member = arguments[name];
    return member ? member->stringValue() : std::nullopt;
}

JSONValue::Object withOptional(JSONValue::Object object, const QString& key, const std::optional<QString>& value)
{
    if (value)
        object.emplace(key, *value);
    return object;
}

JSONValue resourceJSON(const duzudevi::MCPResource& resource)
{
    // The URI and name are written for every resource; the other keys appear only when they have a
    // value, so none of them holds null.
    JSONValue::Object object{{QStringLiteral("uri"), resource.uri}, {QStringLiteral("name"), resource.name}};
    object = withOptional(std::move(object), QStringLiteral("title"), resource.title);
    object = withOptional(std::move(object), QStringLiteral("description"), resource.description);
    object = withOptional(std::move(object), QStringLiteral("mime_type"), resource.mimeType);
    return JSONValue(std::move(object));
}

JSONValue templateJSON(const duzudevi::MCPResourceTemplate& resourceTemplate)
{
    JSONValue::Object object{{QStringLiteral("uri_template"), resourceTemplate.uriTemplate},
                             {QStringLiteral("name"), resourceTemplate.name}};
    object = withOptional(std::move(object), QStringLiteral("description"), resourceTemplate.description);
    object = withOptional(std::move(object), QStringLiteral("mime_type"), resourceTemplate.mimeType);
    return JSONValue(std::move(object));
}

duzudevi::MCPContent contentOf(const duzudevi::MCPResourceContents& contents)
{
    if (const auto* text = std::get_if<duzudevi::MCPResourceContents::Text>(&contents.value))
        return {duzudevi::MCPContent::ResourceText{text->uri, text->mimeType, text->text}};
    // std::get throws if the contents are neither Text nor Blob; readResource builds the answer
    // inside its try block, so that too would end as a failed call.
    const auto& blob = std::get<duzudevi::MCPResourceContents::Blob>(contents.value);
    return {duzudevi::MCPContent::ResourceBlob{blob.uri, blob.mimeType, blob.data}};
}

PackToolOutcome readAnswer(const std::vector<duzudevi::MCPResourceContents>& contents, const QString& label)
{
    std::vector<duzudevi::MCPContent> items;
    items.reserve(contents.size());
    for (const duzudevi::MCPResourceContents& item : contents)
        items.push_back(contentOf(item));
    // The error flag is fixed at false because a failed read arrives as an exception, not as
    // contents.
    return renderResult(items, std::nullopt, false, label);
}

QCoro::Task<PackToolOutcome> failed(ResourceCall call, IntegrationCallFailure failure)
{
    switch (failure.kind) {
    case IntegrationCallFailure::Kind::cancelled:
        call.recorder(QStringLiteral("cancelled"), std::nullopt);
        co_return PackToolOutcome::failure(QStringLiteral("Stopped."));
    case IntegrationCallFailure::Kind::other:
        call.recorder(failure.reason, failure.detail);
        co_return PackToolOutcome::failure(call.label + " failed: " + failure.description);
    case IntegrationCallFailure::Kind::mcp:
        break;
    }
    // The reference stays valid across the co_await below because failure is a by-value parameter,
    // kept in the coroutine frame.
    const MCPError& error = *failure.mcpError;
    // The server's own JSON-RPC errors are answered here and do not reach failureOutcome. The
    // recorder gets only the code; the server's text goes into the answer alone.
    if (error.kind() == MCPError::Kind::rpc) {
        const QString code = QString::number(error.rpcCode());
        call.recorder(QStringLiteral("rpc_error"), "MCPError.rpc(" + code + ")");
        // With code -32601 and no text, the agent reads the label followed by " failed: error
        // -32601"; with a text, the code is left out of the answer.
        const QString said = error.text().isEmpty() ? "error " + code : error.text();
        co_return PackToolOutcome::failure(call.label + " failed: " + said);
    }
    call.recorder(failure.reason, failure.detail);
    QPointer<duzudevi::MCPConnections> connections(&call.services->connections());
    co_return co_await failureOutcome(error, call.entry, call.tool, &call.services->store(), connections);
}

QCoro::Task<PackToolOutcome> finished(ResourceCall call, std::exception_ptr failure, PackToolOutcome outcome)
{
    // A null exception_ptr means that the request and the making of its answer both went through;
    // otherwise outcome is dropped.
    if (failure)
        co_return co_await failed(call, IntegrationCallFailure::of(failure, usesKeyHeaders(call.entry.integration)));
    call.services->connections().publishState(duzudevi::IntegrationState::ready(), call.entry.integration.id);
    co_return keptAsideWhenLong(std::move(outcome), call.context, call.label);
}

QCoro::Task<PackToolOutcome> listResources(ResourceCall call, std::shared_ptr<MCPConnection> connection,
                                           JSONValue arguments, duzudevi::CancellationToken cancellation)
{
    const std::optional<QString> cursor = stringArgument(arguments, QStringLiteral("cursor"));
    PackToolOutcome outcome;
    std::exception_ptr failure;
    try {
        const duzudevi::MCPResourcesPage page = co_await connection->listResources(cursor, cancellation);
        outcome = PackToolOutcome::plain(true, resourceListAnswer(page));
    } catch (...) {
        // Only stored here, since a co_await is not allowed in a catch block and finished has to
        // be awaited.
        failure = std::current_exception();
    }
    co_return co_await finished(std::move(call), failure, std::move(outcome));
}

QCoro::Task<PackToolOutcome> readResource(ResourceCall call, std::shared_ptr<MCPConnection> connection,
                                          JSONValue arguments, duzudevi::CancellationToken cancellation)
{
    const std::optional<QString> uri = stringArgument(arguments, QStringLiteral("uri"));
    // A missing or empty URI is turned down before any request, so the integration's state is left
    // alone.
    if (!uri || uri->isEmpty()) {
        call.recorder(QStringLiteral("invalid_arguments"), std::nullopt);
        co_return PackToolOutcome::failure(QStringLiteral("uri is required: the resource's URI."));
    }
    duzudevi::MCPElicitationHandler questions;
    // Lets the server put questions to the chat during the read; without a chat the handler stays
    // empty.
    if (call.context)
        questions = questionHandler(*call.context, call.entry.integration, cancellation);
    PackToolOutcome outcome;
    std::exception_ptr failure;
    try {
        const std::vector<duzudevi::MCPResourceContents> contents
            = co_await connection->readResource(*uri, std::move(questions), cancellation);
        outcome = readAnswer(contents, call.label);
    } catch (...) {
        failure = std::current_exception();
    }
    co_return co_await finished(std::move(call), failure, std::move(outcome));
}

} // namespace

QString resourceListAnswer(const duzudevi::MCPResourcesPage& page)
{
    JSONValue::Array resources;
    for (const duzudevi::MCPResource& resource : page.resources)
        resources.push_back(resourceJSON(resource));
    JSONValue::Object answer{{QStringLiteral("resources"), JSONValue(std::move(resources))}};
    // The resources key is written even when the list is empty, templates is not. A page with one
    // resource and nothing else gives {"resources":[{"name":"Log","uri":"x:1"}]}.
    if (!page.resourceTemplates.empty()) {
        JSONValue::Array templates;
        for (const duzudevi::MCPResourceTemplate& resourceTemplate : page.resourceTemplates)
            templates.push_back(templateJSON(resourceTemplate));
        answer.emplace(QStringLiteral("templates"), JSONValue(std::move(templates)));
    }
    // The agent gives this value back as cursor to get the next page; a missing key means the list
    // is at its end.
    answer = withOptional(std::move(answer), QStringLiteral("next_cursor"), page.nextCursor);
    return JSONValue(std::move(answer)).jsonString();
}

QCoro::Task<PackToolOutcome> callResourceTool(Entry entry, duzudevi::CatalogTool tool, JSONValue arguments,
                                              std::optional<ToolCallContext> context,
                                              std::shared_ptr<IntegrationServices> services, OutcomeRecorder recorder,
                                              duzudevi::CancellationToken cancellation)
{
    // The connection, the label and the name test are taken first, because entry, tool and
    // services are moved into call below.
    std::shared_ptr<MCPConnection> connection = services->connections().connection(entry.integration, entry.catalog);
    const QString label = callLabel(entry.integration.name, tool.displayTitle());
    // Every other tool name is treated as a read.
    const bool lists = tool.name == listResourcesToolName;
    ResourceCall call{std::move(entry), std::move(tool), std::move(context), std::move(services), std::move(recorder),
                      label};
    if (lists)
        co_return co_await listResources(std::move(call), std::move(connection), std::move(arguments),
                                         std::move(cancellation));
    co_return co_await readResource(std::move(call), std::move(connection), std::move(arguments),
                                    std::move(cancellation));
}

} // namespace vosk::IntegrationTools
