/*
 * Adds a web API that needs an OAuth sign-in, calling addHTTPAPI() twice around it. The first
 * call, unsigned, stops a bad address or a duplicate before the browser opens; the second loads
 * the document with the new tokens and gives the API and document that the integration and its
 * catalog are built from. Secrets are filed under a fresh id during the sign-in, and the store
 * gets its entry at the very end, so an attempt that fails in between is undone through
 * abandonNewSignIn().
 */
#include "Core/Integrations/Model/IntegrationsModel.h"

#include "Core/Integrations/Model/EnteredOAuthClient.h"
#include "Core/Integrations/Model/ModelSignInServices.h"
#include "Core/Integrations/Model/NewIntegration.h"
#include "Core/Integrations/Model/WebAPIName.h"
#include "Core/Integrations/SignIn/MCPOAuthSignIn.h"
#include "Core/Integrations/SignIn/MCPOAuthSignInServices.h"
#include "Foundation/HttpClient.h"
#include "Integrations/IntegrationStore.h"
#include "MCP/OAuth/MCPOAuthCredentials.h"
#include "MCP/OAuth/MCPTokenRefresher.h"

#include <QPointer>

namespace vosk {

using duzudevi::CancellationToken;
using duzudevi::Integration;
using duzudevi::MCPAuth;
using duzudevi::MCPOAuthConfiguration;

QCoro::Task<std::optional<Integration>> IntegrationsModel::authorizeHTTPAPI(HTTPAPIRequest request,
                                                                           duzudevi::MCPOAuthDiscovery discovery,
                                                                           std::shared_ptr<MCPOAuthWebSession> webSession,
                                                                           CancellationToken cancellation)
{
    const QPointer<IntegrationsModel> self(this);
    // Kept apart because the request is moved away below, while the name is needed after that.
    const std::optional<QString> enteredName = request.name;
    // Only the addresses and the duplicate check count here: the document may well refuse an unsigned request.
    co_await addHTTPAPI(request, MCPAuth::none(), nullptr, true, cancellation);
    if (!self)
        throw duzudevi::CancelledError();

    // Made after the first check, so a refused address or duplicate leaves no client secret in the
    // keychain.
    const QString id = NewIntegration::newID();
    const EnteredOAuthClient entered = EnteredOAuthClient::read(request.authentication);
    entered.keepSecret(*m_services.keychain, id);

    const MCPOAuthSignInServices signInServices = modelSignInServices(*this, m_services);
    const QStringList noKnownScopes;
    std::optional<MCPOAuthConfiguration> configuration;
    std::optional<PreparedHTTPAPI> signedIn;
    // Held until after the handler, so that one cleanup serves failures and a sign-in without a
    // configuration.
    std::exception_ptr failure;
    try {
        configuration = co_await MCPOAuth::signIn(id, std::move(discovery), noKnownScopes, entered.clientID,
                                                  entered.scopes, std::move(webSession), signInServices, cancellation);
        if (!self)
            throw duzudevi::CancelledError();
        if (configuration) {
            // The document must now load with the new tokens.
            auto credentials = std::make_shared<duzudevi::MCPOAuthCredentials>(id, m_services.tokenRefresher,
                                                                               m_services.session);
            // The pair holds the API first and its document second.
            signedIn = co_await addHTTPAPI(std::move(request), MCPAuth::oauth(*configuration), std::move(credentials),
                                           false, cancellation);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        throw duzudevi::CancelledError();
    // Past this point signedIn has a value: there is a configuration, and loading the document did
    // not throw.
    if (failure || !configuration) {
        abandonNewSignIn(id, failure, cancellation);
        co_return std::nullopt;
    }

    const QString name = WebAPIName::chosen(enteredName, signedIn->second, signedIn->first.baseURL);
    const Integration integration
        = NewIntegration::make(id, name, duzudevi::IntegrationKind::http(signedIn->first), *m_services.store,
                               m_services.now());
    // Built from the document already loaded, so no further request is needed, and under the same
    // name as the integration.
    const duzudevi::IntegrationCatalog catalog
        = duzudevi::OpenAPIDocument::catalog(signedIn->second, name, signedIn->first.baseURL);
    storeSignedIn(integration, catalog, std::nullopt);
    co_return integration;
}

} // namespace vosk
