/*
 * Turns a failed MCP request into the agent's sentence in three steps: work out what the failure
 * means for the integration's health, publish that, then word the message. The same health value
 * picks the wording for refused access, so the two cannot disagree on key or sign-in. Only an rpc
 * error that looks like an unknown tool takes a detour, reading the catalog again before the
 * answer is chosen.
 */
#include "Core/Integrations/Calls/FailureOutcome.h"

#include "Integrations/IntegrationState.h"
#include "Integrations/IntegrationStore.h"
#include "IntegrationConnections/MCPConnections.h"

namespace vosk::IntegrationTools {

namespace {

using duzudevi::IntegrationState;
using duzudevi::MCPError;

// -32601 is "method not found", -32602 "invalid params": both are how servers
// say they do not know a tool.
constexpr qint64 rpcMethodNotFoundCode = -32601;
constexpr qint64 rpcInvalidParamsCode = -32602;

// The health a failure means for the integration; none when it says nothing
// about the integration (an rpc failure, a question the app cannot answer).
std::optional<IntegrationState> healthAfterFailure(const MCPError& error, const duzudevi::Integration& integration)
{
    // Refused access becomes an auth failure and transport or protocol trouble becomes
    // unreachable. An rpc error or an input request shows that the server did answer, so the
    // health stays as it is.
    switch (error.kind()) {
    case MCPError::Kind::unauthorized:
        return IntegrationState::authFailure(integration, std::nullopt);
    case MCPError::Kind::insufficientScope:
        // An error of this kind must carry a challenge; its scopes go into the state, while a
        // plain unauthorized error passes none.
        return IntegrationState::authFailure(integration, error.challenge()->scopes);
    case MCPError::Kind::rpc:
    case MCPError::Kind::inputRequired:
        return std::nullopt;
    case MCPError::Kind::streamEnded:
    case MCPError::Kind::invalidURL:
    case MCPError::Kind::http:
    case MCPError::Kind::unsupportedVersions:
    case MCPError::Kind::invalidResponse:
    case MCPError::Kind::timedOut:
    case MCPError::Kind::network:
        return IntegrationState::unreachable(error.errorDescription());
    }
    return std::nullopt;
}

// One hint set to true is enough. Missing annotations and unset hints both count as no, so a tool
// that says nothing about itself gets the cautious wording.
bool mayResendSafely(const duzudevi::CatalogTool& tool)
{
    const std::optional<duzudevi::ToolAnnotations>& hints = tool.annotations;
    return hints && (hints->readOnlyHint.value_or(false) || hints->idempotentHint.value_or(false));
}

// The code alone is not enough, since invalid params also covers bad arguments. For a tool named
// "search", -32602 with "Unknown tool: search" passes, while -32602 with "limit must be positive"
// does not. A message that merely mentions the tool's name passes too, which costs a re-read, as
// the catalog then decides.
bool saysToolIsUnknown(const MCPError& error, const duzudevi::CatalogTool& tool)
{
    if (error.rpcCode() != rpcMethodNotFoundCode && error.rpcCode() != rpcInvalidParamsCode)
        return false;
    const QString& message = error.text();
    return message.contains(tool.name, Qt::CaseInsensitive) || message.contains(u"not found", Qt::CaseInsensitive)
        || message.contains(u"unknown tool", Qt::CaseInsensitive);
}

QString refusalMessage(const MCPError& error, const IntegrationState& refusal, const QString& iname,
                       const QString& title)
{
    // The state tells a key from a sign-in; the error's kind then tells refused credentials from
    // ones that do not reach far enough for this tool.
    const bool byKey = refusal.kind == IntegrationState::Kind::keyRefused;
    if (error.kind() == MCPError::Kind::unauthorized) {
        if (byKey)
            return iname
                + QStringLiteral(" did not accept its key. Tell the user to enter a new one from the bar above the "
                                 "chat's composer, then try again.");
        return iname
            + QStringLiteral(" needs the user to sign in again. Tell them to sign in from the bar above the chat's "
                             "composer, then try again.");
    }
    if (byKey)
        return iname + QStringLiteral("'s key does not allow ") + title
            + QStringLiteral(". Tell the user to enter a key that allows it from the bar above the chat's composer, "
                             "then try again.");
    return iname + QStringLiteral("'s sign-in does not allow ") + title
        + QStringLiteral(". Tell the user to sign in again from the bar above the chat's composer to allow it, then "
                         "try again.");
}

QString failedSentence(const QString& iname, const QString& title, const QString& detail)
{
    return iname + QStringLiteral("'s ") + title + QStringLiteral(" failed: ") + detail;
}

QString rpcDetail(const MCPError& error)
{
    // A server may send a code without words: code -32050 with an empty text reads "error -32050".
    return error.text().isEmpty() ? QStringLiteral("error ") + QString::number(error.rpcCode()) : error.text();
}

QString failureMessage(const MCPError& error, const std::optional<IntegrationState>& state, const Entry& entry,
                       const duzudevi::CatalogTool& tool)
{
    const QString& iname = entry.integration.name;
    const QString title = tool.displayTitle();
    switch (error.kind()) {
    case MCPError::Kind::unauthorized:
    case MCPError::Kind::insufficientScope:
        // Both kinds here always get a state from healthAfterFailure, so the dereference holds. If
        // that function stopped giving one for either, this line would break.
        return refusalMessage(error, *state, iname, title);
    case MCPError::Kind::inputRequired:
        return iname + QStringLiteral("'s ") + title
            + QStringLiteral(" asked for something Tarnwick does not give servers (a model's answer, or the "
                             "project's folders), so it did not finish.");
    case MCPError::Kind::rpc:
        return failedSentence(iname, title, rpcDetail(error));
    case MCPError::Kind::streamEnded: {
        // The stream ended before the answer came, so the tool may have done its work already. The
        // warning is dropped only for a tool that declares itself read-only or idempotent, where a
        // second call does no further harm by its own account.
        if (mayResendSafely(tool))
            return failedSentence(iname, title, error.errorDescription());
        return failedSentence(iname, title, error.errorDescription())
            + QStringLiteral(" It may or may not have run; check before calling it again.");
    }
    case MCPError::Kind::invalidURL:
    case MCPError::Kind::http:
    case MCPError::Kind::unsupportedVersions:
    case MCPError::Kind::invalidResponse:
    case MCPError::Kind::timedOut:
    case MCPError::Kind::network:
        break;
    }
    return failedSentence(iname, title, error.errorDescription());
}

// Whether the server's tool list, read again, no longer has the tool. A
// failed read counts as "still there": its failure says nothing of the tool
// and has published its own state.
QCoro::Task<bool> toolIsGoneAfterRereading(QPointer<duzudevi::MCPConnections> connections,
                                           duzudevi::Integration integration, duzudevi::IntegrationStore* store,
                                           QString toolName)
{
    // The QPointer turns null when the connections object is destroyed. The store is a plain
    // pointer without such tracking, so it must outlive the re-read.
    if (!connections || !store)
        co_return false;
    try {
        // Started and awaited inside the try, so a throw at either point ends as "still there".
        QCoro::Task<duzudevi::IntegrationCatalog> reading = connections->refreshCatalog(std::move(integration), store);
        const duzudevi::IntegrationCatalog catalog = co_await std::move(reading);
        co_return catalog.tool(toolName) == nullptr;
    } catch (...) {
        co_return false;
    }
}

} // namespace

QCoro::Task<PackToolOutcome> failureOutcome(duzudevi::MCPError error, Entry entry, duzudevi::CatalogTool tool,
                                            duzudevi::IntegrationStore* store,
                                            QPointer<duzudevi::MCPConnections> connections)
{
    const std::optional<IntegrationState> state = healthAfterFailure(error, entry.integration);
    // Published before the re-read below, so the new health does not wait for another request to
    // the server.
    if (state && connections)
        connections->publishState(*state, entry.integration.id);

    if (error.kind() == MCPError::Kind::rpc && saysToolIsUnknown(error, tool)) {
        const bool gone = co_await toolIsGoneAfterRereading(connections, entry.integration, store, tool.name);
        if (gone)
            co_return PackToolOutcome::failure(entry.integration.name + QStringLiteral(" no longer has ")
                                               + tool.displayTitle()
                                               + QStringLiteral("; its tools were read again. Search for another."));
    }
    // Also the answer when the re-read still finds the tool or fails: the agent then gets the
    // server's own rpc message.
    co_return PackToolOutcome::failure(failureMessage(error, state, entry, tool));
}

} // namespace vosk::IntegrationTools
