/*
 * Signs integrations in through OAuth: authorize() for an MCP server not yet in the store,
 * signIn() for one already there. A new one gets its id first, signs in, is probed with its new
 * tokens and is stored last, so a failed attempt leaves no entry in the list. An existing one is
 * asked for its challenge again, discovery follows from that, and the resulting configuration is
 * written into the stored entry. Both run as coroutines on the model, which may be destroyed
 * during a wait, so they check a QPointer before touching members again.
 */
#include "Core/Integrations/Model/IntegrationsModel.h"

#include "Core/Integrations/Model/EnteredOAuthClient.h"
#include "Core/Integrations/Model/IntegrationConnectError.h"
#include "Core/Integrations/Model/IntegrationOAuth.h"
#include "Core/Integrations/Model/ModelLifetime.h"
#include "Core/Integrations/Model/ModelSignInServices.h"
#include "Core/Integrations/Model/NewIntegration.h"
#include "Core/Integrations/Model/ProbedServer.h"
#include "Core/Integrations/SignIn/MCPOAuthSignIn.h"
#include "Foundation/CancellableWait.h"
#include "Integrations/IntegrationSecretStore.h"
#include "Integrations/IntegrationStore.h"
#include "IntegrationConnections/MCPConnections.h"
#include "Keychain/KeychainManager.h"
#include "MCP/MCPConnection.h"
#include "MCP/MCPError.h"
#include "MCP/NoMCPCredentials.h"
#include "MCP/OAuth/MCPOAuthCredentials.h"
#include "MCP/OAuth/MCPOAuthDiscover.h"
#include "OpenAPI/OpenAPIDocument.h"

#include <QPointer>

#include <functional>

namespace vosk {

using duzudevi::Integration;
using duzudevi::MCPAuthChallenge;
using duzudevi::MCPOAuthConfiguration;

namespace {

// The address an integration signs in at and how it signs in now.
struct ReconnectTarget {
    // For an MCP server this is the server's own address, for a web API its base address.
    QUrl address;
    duzudevi::MCPAuth auth;
    bool isWebAPI = false;
};

// An integration that is neither an MCP server nor a web API has no address to sign in at; the
// empty result makes signIn() return false before any request.
std::optional<ReconnectTarget> reconnectTarget(const Integration& integration)
{
    if (const duzudevi::MCPServer* server = integration.kind.mcpServer())
        return ReconnectTarget{server->url, server->auth, false};
    if (const duzudevi::HTTPAPI* api = integration.kind.httpAPI())
        return ReconnectTarget{api->baseURL, api->auth, true};
    return std::nullopt;
}

// The Bearer challenge of an MCP server that refuses an unsigned session.
QCoro::Task<std::optional<MCPAuthChallenge>> unsignedServerChallenge(QUrl address, duzudevi::HttpClient* session,
                                                             duzudevi::CancellationToken cancellation)
{
    // The connection is opened without credentials on purpose: the server's refusal is what
    // carries the challenge. A server that accepts the unsigned session is closed again and yields
    // no challenge.
    auto connection = std::make_shared<duzudevi::MCPConnection>(
        address, std::make_shared<duzudevi::NoMCPCredentials>(), *session, duzudevi::MCPConnections::timeouts);
    // The function holds its own reference to the connection, which keeps it alive for as long as
    // the opening needs it.
    std::function<QCoro::Task<duzudevi::MCPServerDescription>()> open = [connection] { return connection->open(); };
    std::optional<MCPAuthChallenge> challenge;
    try {
        co_await duzudevi::untilCancelled(std::move(open), cancellation);
        co_await connection->close();
    } catch (const duzudevi::MCPError& error) {
        // Other MCP errors leave the challenge empty, just like the catch-all below.
        if (error.kind() == duzudevi::MCPError::Kind::unauthorized)
            challenge = error.challenge();
    } catch (const duzudevi::CancelledError&) {
        // C++ allows no co_await inside a catch handler, so close() cannot be awaited here as it
        // is after a successful opening. The rethrow keeps a cancellation from reaching the
        // catch-all, which would turn it into "no challenge" and let the sign-in go on.
        connection->closeWhenReleased();
        throw;
    } catch (...) {
        // Any other outcome names no challenge; the discovery goes on without one.
    }
    co_return challenge;
}

QCoro::Task<std::optional<MCPAuthChallenge>> reconnectChallenge(ReconnectTarget target, duzudevi::HttpClient* session,
                                                         duzudevi::CancellationToken cancellation)
{
    if (!target.isWebAPI)
        co_return co_await unsignedServerChallenge(target.address, session, cancellation);
    const duzudevi::OpenAPIDocument::SignInProbe probe
        = co_await duzudevi::OpenAPIDocument::signInChallenge(target.address, session, cancellation);
    // Checked before the probe is used, so that a cancelled probe ends the operation instead of
    // passing for an API without a challenge.
    cancellation.throwIfCancelled();
    co_return probe.challenge;
}

} // namespace

// Ends in three ways: with the stored integration, with nullopt when the sign-in gave no
// configuration and was not cancelled, or with an exception for a bad address, a failure or a
// cancellation.
QCoro::Task<std::optional<Integration>> IntegrationsModel::authorize(CustomMCPServerRequest request,
                                                                    duzudevi::MCPOAuthDiscovery discovery,
                                                                    std::shared_ptr<MCPOAuthWebSession> webSession,
                                                                    duzudevi::CancellationToken cancellation)
{
    const std::optional<QUrl> address = normalizedURL(request.url);
    if (!address)
        throw IntegrationConnectError::invalidAddress();
    // The id exists before the integration does, because the client secret and the tokens are
    // filed under it during the sign-in.
    const QString id = NewIntegration::newID();

    const EnteredOAuthClient entered = EnteredOAuthClient::read(request.authentication);
    entered.keepSecret(*m_services.keychain, id);

    QPointer<IntegrationsModel> self(this);
    const MCPOAuthSignInServices signInServices = modelSignInServices(*this, m_services);
    const QStringList noKnownScopes;
    std::optional<MCPOAuthConfiguration> configuration;
    std::optional<ProbedServer> probed;
    // The exception is carried out of the handler so that a failure and a sign-in without a result
    // share the one cleanup below.
    std::exception_ptr failure;
    try {
        configuration = co_await MCPOAuth::signIn(id, discovery, noKnownScopes, entered.clientID, entered.scopes,
                                                  webSession, signInServices, cancellation);
        ModelLifetime::throwIfGone(self);
        if (configuration) {
            const auto signedCredentials = std::make_shared<duzudevi::MCPOAuthCredentials>(
                id, m_services.tokenRefresher, m_services.session);
            // The probe signs with the tokens just obtained, so a server that rejects them fails
            // here, before anything is added to the store.
            probed = co_await ProbedServer::probe(*address, signedCredentials, m_services.session, cancellation);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // This comes before the cleanup because abandonNewSignIn() is a member and needs a living
    // model.
    if (!self)
        throw duzudevi::CancelledError();
    if (failure || !configuration) {
        // Throws when there was a failure or the token was cancelled; the nullopt below is reached
        // in the remaining case.
        abandonNewSignIn(id, failure, cancellation);
        co_return std::nullopt;
    }

    // probed has a value here: with a configuration and no failure, the probe must have returned.
    const Integration integration
        = NewIntegration::make(id, probed->displayName(request.name, *address),
                               duzudevi::IntegrationKind::mcp({*address, duzudevi::MCPAuth::oauth(*configuration)}),
                               *m_services.store, m_services.now());
    storeSignedIn(integration, probed->catalog, probed->icon);
    co_return integration;
}

// Returns true once the new configuration has been handed to the store, even if the catalog
// refresh afterwards fails. False means that there is no address to sign in at or that the sign-in
// ended without a configuration; a cancellation up to that point throws.
QCoro::Task<bool> IntegrationsModel::signIn(Integration integration, std::shared_ptr<MCPOAuthWebSession> webSession,
                                            duzudevi::CancellationToken cancellation)
{
    const std::optional<ReconnectTarget> target = reconnectTarget(integration);
    if (!target)
        co_return false;
    // Scopes from an earlier refusal count only while the integration still waits for a sign-in.
    // They are read before the first wait, as the state may change meanwhile.
    const std::optional<duzudevi::IntegrationState> current = state(integration.id);
    const QStringList earlierScopes
        = current && current->kind == duzudevi::IntegrationState::Kind::needsSignIn && current->scopes
            ? *current->scopes
            : QStringList();

    QPointer<IntegrationsModel> self(this);
    const std::optional<MCPAuthChallenge> probed = co_await reconnectChallenge(*target, m_services.session, cancellation);
    ModelLifetime::throwIfGone(self);
    // Without a challenge an empty one takes its place, so the earlier scopes still reach the
    // discovery.
    MCPAuthChallenge challenge = probed.value_or(MCPAuthChallenge());
    challenge.scopes = mergedScopes(challenge.scopes, earlierScopes);
    const duzudevi::MCPOAuthDiscovery discovery
        = co_await duzudevi::MCPOAuth::discover(target->address, challenge, m_services.session, cancellation);
    ModelLifetime::throwIfGone(self);

    // A client ID and scopes that the person entered earlier are passed on again; without an
    // earlier OAuth configuration all three values are empty.
    const MCPOAuthConfiguration* known = target->auth.oauthConfiguration();
    const QStringList knownScopes = known ? known->scopes : QStringList();
    const std::optional<QString> enteredClientID = known ? known->enteredClientID : std::nullopt;
    const std::optional<QStringList> enteredScopes = known ? known->enteredScopes : std::nullopt;
    const MCPOAuthSignInServices signInServices = modelSignInServices(*this, m_services);
    const std::optional<MCPOAuthConfiguration> configuration
        = co_await MCPOAuth::signIn(integration.id, discovery, knownScopes, enteredClientID, enteredScopes,
                                    webSession, signInServices, cancellation);
    ModelLifetime::throwIfGone(self);
    if (!configuration) {
        // Tells a cancelled token, which throws, from a sign-in that was simply given up, which
        // returns false.
        cancellation.throwIfCancelled();
        co_return false;
    }

    const QString id = integration.id;
    // The change is applied to the stored entry, not to the integration passed in. That copy dates
    // from before the waits, and writing it back would undo a switch flipped in the meantime.
    m_services.store->withLock([&id, &configuration](duzudevi::IntegrationStore::Locked& locked) {
        locked.update(id, [&configuration](Integration& stored) { IntegrationOAuth::setOAuth(stored, *configuration); });
    });
    duzudevi::IntegrationStore::notifyChange();
    republish();
    // The next call opens a connection with the new tokens.
    m_services.connections->remove(id);

    // It may have been removed while the browser page was open.
    const std::optional<Integration> stored = m_services.store->integration(id);
    if (!stored)
        co_return true;
    // Set before the refresh, so the integration counts as ready while its catalog is still
    // loading.
    setState(duzudevi::IntegrationState::ready(), id);
    // Copied into locals so that the refresh function does not reach through the model, which may
    // be gone before the refresh ends.
    duzudevi::MCPConnections* connections = m_services.connections;
    duzudevi::IntegrationStore* store = m_services.store;
    const Integration signedIn = *stored;
    std::function<QCoro::Task<duzudevi::IntegrationCatalog>()> refresh = [connections, signedIn, store] {
        return connections->refreshCatalog(signedIn, store);
    };
    // A cancellation during this wait is caught as well: the new tokens are already in use, so the
    // result stays true.
    try {
        co_await duzudevi::untilCancelled(std::move(refresh), cancellation);
    } catch (...) {
        // The sign-in is kept; the catalog stays as it was until the next refresh.
    }
    co_return true;
}

// Challenged scopes come first in their own order, then the earlier ones not among them: [a, b]
// with [b, c] gives [a, b, c].
std::optional<QStringList> IntegrationsModel::mergedScopes(const std::optional<QStringList>& challenged,
                                                           const QStringList& earlier)
{
    // With nothing to add, a missing list stays missing instead of becoming an empty one, which
    // keeps "no scopes named" distinct from "an empty list named".
    if (earlier.isEmpty())
        return challenged;
    QStringList merged = challenged.value_or(QStringList());
    for (const QString& scope : earlier) {
        if (!merged.contains(scope))
            merged.append(scope);
    }
    return merged;
}

} // namespace vosk
