/*
 * Forwards the agent's integration tools to the functions that do the work, adding what those
 * need: the shared integration store, the scope's root or the call's parameters. Most functions
 * pass straight through on the caller's thread. Calling a tool and adding an integration are
 * coroutines that package their work in a function, have it run on the GUI thread and await its
 * outcome. Before that hop both answer "unknown tool" when what they depend on is absent.
 */
#include "Core/Integrations/IntegrationTools.h"

#include "Core/Backend/OnMainThread.h"
#include "Core/Integrations/AgentTools/IntegrationActionLine.h"
#include "Core/Integrations/AgentTools/IntegrationToolSearch.h"
#include "Core/Integrations/AgentTools/IntegrationsBlock.h"
#include "Core/Integrations/AgentTools/MetaToolDefinitions.h"
#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Integrations/Calls/IntegrationToolCall.h"
#include "Core/Integrations/Calls/ReadIntegrationOutput.h"
#include "Core/Integrations/Offers/AddIntegration.h"
#include "Core/Integrations/Offers/IntegrationOfferStore.h"

namespace vosk::IntegrationTools {

// Built on the first call and kept for the process, so the returned reference stays valid.
const QSet<QString>& metaToolNames()
{
    static const QSet<QString> names{searchToolName, callToolName, readOutputToolName, addIntegrationToolName};
    return names;
}

std::vector<Entry> entries(const duzudevi::AgentScope& scope)
{
    // The two-argument overload does the work; this one supplies the scope's root and the app's
    // shared store.
    return entries(scope.root(), AppIntegrationStore::shared());
}

std::vector<duzudevi::DeferredToolGroup> deferredGroups(const std::vector<Entry>& entries,
                                                       IntegrationSchemaCache& schemas)
{
    return deferredToolGroups(entries, schemas);
}

std::vector<duzudevi::Json> definitions(duzudevi::ToolLoading loading)
{
    return metaToolDefinitions(loading);
}

QString instructions(const std::vector<Entry>& entries, duzudevi::ToolLoading loading)
{
    return integrationsBlock(entries, loading);
}

// Asks the same question as addIntegration, so the tool is defined under the condition on which a
// call to it is accepted. The answer can change between two calls, so a definition handed out
// earlier does not guarantee a presenter later.
std::optional<duzudevi::Json> addIntegrationDefinition()
{
    // An offer nobody could see is never made, so the tool is not offered.
    if (!IntegrationOfferStore::shared().hasPresenter())
        return std::nullopt;
    return addIntegrationTool();
}

std::optional<QString> actionLine(const duzudevi::AgentTool& call, bool completed)
{
    // The third argument selects the overload that takes a store; without it this function would
    // call itself.
    return actionLine(call, completed, AppIntegrationStore::shared());
}

PackToolOutcome search(const duzudevi::AgentTool& call, const std::vector<Entry>& entries)
{
    // Passing the parameters instead of the call selects the other overload, as in searchAndLoad
    // and readOutput.
    return search(call.parameters, entries);
}

PackToolOutcome searchAndLoad(const duzudevi::AgentTool& call, const std::vector<Entry>& entries)
{
    return searchAndLoad(call.parameters, entries);
}

// The arguments come by value because a coroutine can outlive its caller's variables while it is
// suspended.
QCoro::Task<PackToolOutcome> callIntegrationTool(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                                 std::optional<ToolCallContext> context,
                                                 std::shared_ptr<IntegrationServices> services,
                                                 QString searchToolName, duzudevi::CancellationToken cancellation)
{
    // Tested before the lambda is built, since that moves both the services and the call whose
    // name is reported here.
    if (!services)
        co_return PackToolOutcome::unknownTool(call.name);
    // The connections, the stores and the person's questions live on the GUI thread.
    std::function<QCoro::Task<PackToolOutcome>()> run = [call = std::move(call), scope = std::move(scope),
                                                         context = std::move(context), services = std::move(services),
                                                         searchToolName = std::move(searchToolName),
                                                         cancellation = std::move(cancellation)] {
        // Runs when the function is invoked, not when the lambda is made, so the task for the call
        // is created on the thread that invokes it.
        return runIntegrationToolCall(call, scope, context, services, std::nullopt, searchToolName, cancellation);
    };
    co_return co_await onMainThreadAwaiting(std::move(run), QStringLiteral("call_integration_tool"));
}

PackToolOutcome readOutput(const duzudevi::AgentTool& call, const std::optional<QString>& threadID)
{
    // The thread id goes along with the parameters and may be absent.
    return readOutput(call.parameters, threadID);
}

QCoro::Task<PackToolOutcome> addIntegration(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                            std::optional<ToolCallContext> context,
                                            duzudevi::CancellationToken cancellation)
{
    // Without a presenter the call ends here, on the caller's thread, and no offer is made.
    if (!IntegrationOfferStore::shared().hasPresenter())
        co_return PackToolOutcome::unknownTool(call.name);
    // The offer store, the chats and the offer bar live on the GUI thread; tools run on the agent's.
    std::function<QCoro::Task<PackToolOutcome>()> offering = [parameters = std::move(call.parameters),
                                                             context = std::move(context), root = scope.root(),
                                                             cancellation = std::move(cancellation)] {
        return offerIntegration(parameters, context, root, cancellation);
    };
    co_return co_await onMainThreadAwaiting(std::move(offering), QStringLiteral("add_integration"));
}

} // namespace vosk::IntegrationTools
