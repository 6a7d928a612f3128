/*
 * Adds an MCP server by trying it first: the address is normalized and compared with the stored
 * servers, then a probe goes out with the typed headers, or with none. Only a probe that succeeds
 * leads to anything being written, in the order secrets, store entry, published list, state. A
 * refused probe without typed headers goes on to OAuth discovery and comes back as an offer,
 * needsSignIn or needsKey, with nothing stored. The helpers in the unnamed namespace use no model
 * members, so connect alone has to check that the model outlived a suspension.
 */
#include "Core/Integrations/Model/IntegrationsModel.h"

#include "Core/Integrations/Model/IntegrationConnectError.h"
#include "Core/Integrations/Model/ModelLifetime.h"
#include "Core/Integrations/Model/NewIntegration.h"
#include "Core/Integrations/Model/ProbedServer.h"
#include "Integrations/IntegrationStore.h"
#include "MCP/MCPError.h"
#include "MCP/NoMCPCredentials.h"
#include "MCP/OAuth/MCPOAuthDiscover.h"
#include "MCP/OAuth/MCPOAuthError.h"
#include "MCP/StaticMCPCredentials.h"

#include <QPointer>

namespace vosk {

using duzudevi::MCPOAuthDiscovery;

namespace {

// Built from the typed values directly, since nothing is in the keychain while the probe runs.
std::shared_ptr<duzudevi::MCPCredentials> connectProbeCredentials(const IntegrationsModel::HeaderValues& values)
{
    if (values.empty())
        return std::make_shared<duzudevi::NoMCPCredentials>();
    return std::make_shared<duzudevi::StaticMCPCredentials>(values);
}

// The challenge of a refusal that leads to a sign-in; none for every other failure.
std::optional<std::optional<duzudevi::MCPAuthChallenge>> signInChallengeOfRefusal(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const duzudevi::MCPError& error) {
        // The two levels of optional differ: an empty outer one means the failure was no refusal,
        // an empty inner one a refusal that carried no challenge, which still leads to discovery.
        if (error.kind() == duzudevi::MCPError::Kind::unauthorized)
            return error.challenge();
    } catch (...) {
    }
    return std::nullopt;
}

bool isNoSignInMetadata(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const duzudevi::MCPOAuthError& error) {
        return error.kind() == duzudevi::MCPOAuthError::Kind::noMetadata;
    } catch (...) {
        return false;
    }
}

// What a server that asked for authorization offers: a sign-in the app can
// run, or (for automatic) a key when it names no sign-in or no way to get a
// client without the person.
QCoro::Task<CustomMCPConnectResult> connectSignInOffer(QUrl address,
                                                       std::optional<duzudevi::MCPAuthChallenge> challenge,
                                                       bool isAutomatic, duzudevi::HttpClient* session,
                                                       duzudevi::CancellationToken cancellation)
{
    std::optional<MCPOAuthDiscovery> discovery;
    std::exception_ptr failure;
    try {
        discovery = co_await duzudevi::MCPOAuth::discover(address, challenge, session, cancellation);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Only the automatic choice turns missing metadata into a request for a key; whoever chose
        // a sign-in gets the discovery's own error.
        if (isAutomatic && isNoSignInMetadata(failure))
            co_return CustomMCPConnectResult::needsKey();
        std::rethrow_exception(failure);
    }
    if (isAutomatic && !IntegrationsModel::canRegisterClient(*discovery))
        co_return CustomMCPConnectResult::needsKey();
    co_return CustomMCPConnectResult::needsSignIn(std::move(*discovery));
}

} // namespace

QCoro::Task<CustomMCPConnectResult> IntegrationsModel::connect(CustomMCPServerRequest request,
                                                               duzudevi::CancellationToken cancellation)
{
    // Normalized before the comparison, so addresses that differ only in host case or fragment
    // count as one server, while "/mcp" and "/MCP" stay two.
    const std::optional<QUrl> address = normalizedURL(request.url);
    if (!address)
        throw IntegrationConnectError::invalidAddress();
    for (const duzudevi::Integration& server : mcpServers()) {
        if (server.kind.mcpServer()->url == *address)
            throw IntegrationConnectError::alreadyAdded(server.name);
    }
    const HeaderValues headerValues = request.authentication.headerValues();
    const duzudevi::MCPAuth auth = request.authentication.storedAuth();
    const QString id = NewIntegration::newID();

    // The model can be destroyed while this coroutine is suspended; the QPointer is then null, so
    // it is checked after each co_await before members are used again.
    QPointer<IntegrationsModel> self(this);
    const std::shared_ptr<duzudevi::MCPCredentials> credentials = connectProbeCredentials(headerValues);
    std::optional<ProbedServer> probed;
    std::exception_ptr probeFailure;
    try {
        probed = co_await ProbedServer::probe(*address, credentials, m_services.session, cancellation);
    } catch (...) {
        // Kept for later because C++ allows no co_await inside a catch handler, and the sign-in
        // offer below awaits.
        probeFailure = std::current_exception();
    }
    ModelLifetime::throwIfGone(self);
    if (probeFailure) {
        // With credentials typed, a refusal is the answer; without, it may ask for a sign-in.
        const std::optional<std::optional<duzudevi::MCPAuthChallenge>> challenge
            = request.authentication.sendsHeaders() ? std::nullopt : signInChallengeOfRefusal(probeFailure);
        if (!challenge)
            std::rethrow_exception(probeFailure);
        const bool isAutomatic = std::holds_alternative<CustomMCPAuthentication::Automatic>(request.authentication.value);
        CustomMCPConnectResult offer
            = co_await connectSignInOffer(*address, *challenge, isAutomatic, m_services.session, cancellation);
        ModelLifetime::throwIfGone(self);
        co_return offer;
    }

    const duzudevi::Integration integration = NewIntegration::make(id, probed->displayName(request.name, *address),
                             duzudevi::IntegrationKind::mcp({*address, auth}), *m_services.store, m_services.now());
    // Stands outside the try because a failed save deletes its own items before it throws. No
    // co_await follows, so the coroutine does not give way between secrets and store entry.
    saveHeaderValues(headerValues, id);
    try {
        m_services.store->add(integration, probed->catalog, probed->icon);
    } catch (...) {
        // The store refused: no stored integration has this id, so its secrets go too.
        forgetHeaderValues(headerValues, id);
        throw;
    }
    republish();
    // Not setState: a new id was never waiting for the person, so no wait ends here.
    putState(id, duzudevi::IntegrationState::ready());
    co_return CustomMCPConnectResult::connected(integration);
}

} // namespace vosk
