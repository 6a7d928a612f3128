/*
 * Turns a snapshot of the model into the texts, lists and flags that the page draws, without
 * touching widgets or the model. make() settles the removed case first, then lets the fill
 * functions each write their own group of fields, and a field with nothing to show keeps its
 * default.
 */
#include "Screens/Integrations/MCPServerPageState.h"

#include "Core/Accounts/UnsavedSignInText.h"
#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Integrations/HTTPAPI.h"
#include "Integrations/IntegrationKind.h"
#include "Integrations/MCPServer.h"

#include <QCoreApplication>

#include <algorithm>

namespace vosk {

namespace {

// Uses the page's class name as translation context, so these texts share one context with the
// page's own tr() calls.
QString text(const char* source)
{
    return QCoreApplication::translate("MCPServerPage", source);
}

void fillHeader(MCPServerPageState& state, const duzudevi::Integration& integration,
                const std::optional<duzudevi::IntegrationCatalog>& catalog)
{
    state.name = integration.name;
    state.integrationID = integration.id;
    state.deviceKind = integration.kind.deviceKind();
    // FullyEncoded shows the address in its percent-encoded form, without decoding any characters
    // for display.
    if (const auto* server = integration.kind.mcpServer())
        state.addressLine = server->url.toString(QUrl::FullyEncoded);
    if (const auto* api = integration.kind.httpAPI()) {
        state.addressLine = api->baseURL.toString(QUrl::FullyEncoded);
        if (api->documentURL)
            state.documentLine = text("Document: %1").arg(api->documentURL->toString(QUrl::FullyEncoded));
    }
    // Shown only if the server calls itself something else. An integration named Notes whose
    // server reports Notes Hub and version 2.1 gets the line "Notes Hub 2.1"; a server also named
    // Notes gets none.
    if (catalog && catalog->server && catalog->server->displayName() != integration.name) {
        const auto& server = *catalog->server;
        state.serverLine = server.version ? server.displayName() + QLatin1Char(' ') + *server.version
                                          : server.displayName();
    }
}

// Needs snapshot.integration to be set, as it is dereferenced for the name; make() has returned
// before this when it is empty. A missing or ready health leaves the health fields untouched.
void fillHealth(MCPServerPageState& state, const MCPServerPageState::Snapshot& snapshot)
{
    using Kind = duzudevi::IntegrationState::Kind;
    if (!snapshot.health)
        return;
    const QString& name = snapshot.integration->name;
    switch (snapshot.health->kind) {
    case Kind::ready:
        return;
    case Kind::needsSignIn:
        state.health = MCPServerPageState::Health::needsSignIn;
        state.healthText = name + text(" needs you to sign in again.");
        state.healthSymbol = QStringLiteral("person.badge.key");
        return;
    case Kind::keyRefused:
        state.health = MCPServerPageState::Health::keyRefused;
        state.healthText = name + text(" did not accept its key.");
        state.healthSymbol = QStringLiteral("key.fill");
        return;
    case Kind::unreachable:
        state.health = MCPServerPageState::Health::unreachable;
        // The other two problems get a fixed sentence, while this one shows the message stored
        // with the state.
        state.healthText = snapshot.health->message;
        state.healthSymbol = QStringLiteral("exclamationmark.triangle.fill");
        return;
    }
}

void fillCatalog(MCPServerPageState& state, const duzudevi::Integration& integration,
                 const std::optional<duzudevi::IntegrationCatalog>& catalog)
{
    const bool isWebAPI = integration.kind.httpAPI() != nullptr;
    // Set before the catalog is checked, so the footer is filled in even when there is no catalog
    // yet.
    state.leftOutFooter = isWebAPI ? text("Operations of the document that could not be read.")
                                   : text("MCP says to leave out a tool whose definition breaks its rules.");
    if (!catalog)
        return;
    for (const auto& tool : catalog->tools)
        state.tools.push_back({tool.name, tool.displayTitle(), IntegrationTools::isReadOnly(tool)});
    for (const auto& excluded : catalog->excludedTools)
        state.leftOut.push_back({excluded.name, text("Left out: %1.").arg(excluded.reason)});
}

void fillAlwaysAllowed(MCPServerPageState& state, const duzudevi::Integration& integration)
{
    // When the integration does not ask before changes, exceptions from asking mean nothing. The
    // list then stays empty and the page draws no such section, though the stored entries remain.
    if (!integration.asksBeforeChanges || !integration.alwaysAllowed)
        return;
    // The sort below orders these by title; entries with equal titles keep the order in which they
    // are added here.
    for (const auto& [tool, title] : *integration.alwaysAllowed)
        state.alwaysAllowed.push_back({tool, title});
    // A plain comparison, as the titles are compared everywhere else.
    std::stable_sort(state.alwaysAllowed.begin(), state.alwaysAllowed.end(),
                     [](const auto& left, const auto& right) { return left.title < right.title; });
}

} // namespace

MCPServerPageState MCPServerPageState::make(const Snapshot& snapshot)
{
    MCPServerPageState state;
    // The page needs only a title and the flag in this case. Returning here also lets the rest of
    // the function rely on the integration being present.
    if (!snapshot.integration) {
        state.title = text("Integration");
        state.isRemoved = true;
        return state;
    }
    const auto& integration = *snapshot.integration;
    state.title = integration.name;
    fillHeader(state, integration, snapshot.catalog);

    state.isOn = integration.isOn;
    state.asksBeforeChanges = integration.asksBeforeChanges;
    state.switchesFooter = integration.kind.httpAPI()
        ? text("A request that is not a GET, HEAD or OPTIONS asks in each chat the first time it runs.")
        : text("A tool not marked read-only asks in each chat the first time it runs.");

    fillHealth(state, snapshot);
    // One flag drives both fields, so the button is disabled exactly while the spinner is wanted.
    // The page uses them only when the health asks for a sign-in.
    state.isSignInEnabled = !snapshot.isSigningIn;
    state.showsSignInSpinner = snapshot.isSigningIn;
    state.signInError = snapshot.signInError;
    // Try Again is blocked during a refresh, including the one the page starts when it is first
    // shown.
    state.isTryAgainEnabled = !snapshot.isRefreshing;
    if (snapshot.isSignInUnsaved)
        state.unsavedSignInLine = unsavedSignInText();
    state.isRefreshing = snapshot.isRefreshing;

    fillCatalog(state, integration, snapshot.catalog);
    fillAlwaysAllowed(state, integration);
    state.removalTitle = text("Remove %1?").arg(integration.name);
    return state;
}

} // namespace vosk
