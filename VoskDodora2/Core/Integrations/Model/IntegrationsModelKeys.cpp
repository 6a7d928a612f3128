/*
 * Replaces the header values of a stored integration, and adds web APIs that take typed headers or
 * are open. A replacement goes into the keychain first, then the old connection is dropped and the
 * catalog read again; how that read ends decides the state and the analytics event. Adding has two
 * stages: addHTTPAPI settles the base address and reads the document without storing anything,
 * then connectHTTPAPI asks the API whether it wants a sign-in, unless headers were typed, and
 * either returns an offer or stores the integration.
 */
#include "Core/Integrations/Model/IntegrationsModel.h"

#include "Core/Integrations/IntegrationAddAttempt.h"
#include "Core/Integrations/IntegrationAnalytics.h"
#include "Core/Integrations/IntegrationFailureReason.h"
#include "Core/Integrations/Model/HeaderValueReplacement.h"
#include "Core/Integrations/Model/IntegrationConnectError.h"
#include "Core/Integrations/Model/ModelLifetime.h"
#include "Core/Integrations/Model/NewIntegration.h"
#include "Core/Integrations/Model/WebAPIDocumentFetch.h"
#include "Core/Integrations/Model/WebAPIName.h"
#include "MCP/IntegrationErrorDetail.h"
#include "Integrations/IntegrationStore.h"
#include "IntegrationConnections/MCPConnections.h"
#include "IntegrationConnections/WebAPIDocumentDownload.h"
#include "Keychain/KeychainManager.h"
#include "MCP/OAuth/MCPOAuthDiscover.h"
#include "MCP/OAuth/MCPOAuthError.h"
#include "MCP/StaticMCPCredentials.h"

#include <QPointer>

namespace vosk {

using duzudevi::CancellationToken;
using duzudevi::HTTPAPI;
using duzudevi::Integration;
using duzudevi::MCPAuth;
using duzudevi::MCPOAuthError;
using duzudevi::OpenAPIDocument;

namespace {

// "accepted" false with the failure's reason code and detail.
QVariantMap refusedKeyEntryProperties(QVariantMap properties, const std::exception& error)
{
    properties.insert(QStringLiteral("accepted"), false);
    properties.insert(IntegrationAddAttempt::reasonProperties(IntegrationFailureReason::reason(error, true),
                                                              duzudevi::integrationErrorDetail(error)));
    return properties;
}

// Keeps "not entered" apart from "entered wrongly": none stays none, while an address that cannot
// be used throws invalidAddress.
std::optional<QUrl> validatedWebAPIAddress(const std::optional<QUrl>& url)
{
    if (!url)
        return std::nullopt;
    return IntegrationsModel::validatedURL(*url);
}

// Tells an API without a sign-in from a discovery that failed for another reason, which
// connectHTTPAPI passes on.
bool offersNoSignInMetadata(const MCPOAuthError& error)
{
    return error.kind() == MCPOAuthError::Kind::noMetadata;
}

} // namespace

// A failed check does not undo the replacement: the new values stay in the keychain, the
// refreshing mark is cleared and the failure is thrown.
QCoro::Task<> IntegrationsModel::replaceKey(HeaderValues values, Integration integration,
                                           CancellationToken cancellation)
{
    // Taken now because the integration is moved into the catalog read below; the id is copied for
    // the same reason.
    const QVariantMap properties = IntegrationAnalytics::analyticsProperties(integration);
    HeaderValueReplacement::check(values);
    // The last point where a cancel leaves the old values in place; later it only ends the check.
    cancellation.throwIfCancelled();
    if (!HeaderValueReplacement::replace(*m_services.keychain, values, integration.id)) {
        const IntegrationConnectError error = IntegrationConnectError::keyNotSaved();
        capture(AnalyticsEvent::integrationKeyEntered, refusedKeyEntryProperties(properties, error));
        throw error;
    }
    // This connection dates from the old values, so it goes before the catalog is read with the
    // new ones.
    m_services.connections->remove(integration.id);
    const QString id = integration.id;
    // Both ways out below must clear this mark, or the integration would show as refreshing for
    // good; a destroyed model takes the set with it.
    setRefreshing(id, true);

    const QPointer<IntegrationsModel> self(this);
    std::exception_ptr failure;
    try {
        co_await m_services.connections->refreshCatalog(std::move(integration), m_services.store);
        // A cancel during the read counts as a failure even when the read itself succeeded, so the
        // state is not set to ready.
        cancellation.throwIfCancelled();
    } catch (...) {
        failure = std::current_exception();
    }
    ModelLifetime::throwIfGone(self);
    if (failure) {
        setRefreshing(id, false);
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            // Only failures derived from std::exception are captured; others pass on without an
            // event.
            capture(AnalyticsEvent::integrationKeyEntered, refusedKeyEntryProperties(properties, error));
            throw;
        }
    }
    // setState, not putState: the integration may have been waiting for a new key, and leaving
    // that state has to emit signInsDidChange.
    setState(duzudevi::IntegrationState::ready(), id);
    QVariantMap accepted = properties;
    accepted.insert(QStringLiteral("accepted"), true);
    capture(AnalyticsEvent::integrationKeyEntered, accepted);
    setRefreshing(id, false);
}

QCoro::Task<IntegrationsModel::PreparedHTTPAPI>
IntegrationsModel::addHTTPAPI(HTTPAPIRequest request, MCPAuth auth, std::shared_ptr<duzudevi::MCPCredentials> credentials,
                              bool allowsSignIn, CancellationToken cancellation)
{
    // Credentials passed in win; typed headers stand in only when there are none, as when
    // connectHTTPAPI passes nullptr.
    if (!credentials && request.authentication.sendsHeaders())
        credentials = std::make_shared<duzudevi::StaticMCPCredentials>(request.authentication.headerValues());
    const std::optional<QUrl> documentURL = validatedWebAPIAddress(request.documentURL);
    const std::optional<QUrl> enteredBase = validatedWebAPIAddress(request.baseURL);
    // One address is enough: a document alone may name the base, and a base alone means that no
    // document is read.
    if (!documentURL && !enteredBase)
        throw IntegrationConnectError::noBaseURL();

    const QPointer<IntegrationsModel> self(this);
    std::optional<OpenAPIDocument> document;
    if (documentURL) {
        // A key never goes to another origin than the API's own.
        duzudevi::MCPHeaderFields headers;
        // Without an entered base the headers stay empty, even if the document later names a base
        // on its own origin, because that base is not known yet.
        if (credentials && enteredBase && duzudevi::WebAPIDocumentDownload::sameOrigin(*documentURL, *enteredBase)) {
            headers = co_await credentials->headers();
            ModelLifetime::throwIfGone(self);
        }
        document = co_await WebAPIDocumentFetch::fetch(*documentURL, std::move(headers), allowsSignIn,
                                                       m_services.session, cancellation);
        ModelLifetime::throwIfGone(self);
    }

    // The entered base wins over the document's. If none was entered and the document names an
    // "http" server, normalizedURL gives none and the attempt ends with noBaseURL.
    std::optional<QUrl> baseURL = enteredBase;
    if (!baseURL && document && document->serverURL)
        baseURL = normalizedURL(*document->serverURL);
    if (!baseURL)
        throw IntegrationConnectError::noBaseURL();
    // Compared only now, since the base may have come from the document. Two different documents
    // with the same base count as one API.
    for (const Integration& existing : webAPIs()) {
        if (existing.kind.httpAPI()->baseURL == *baseURL)
            throw IntegrationConnectError::alreadyAdded(existing.name);
    }
    PreparedHTTPAPI prepared{HTTPAPI{*baseURL, std::move(auth), documentURL}, std::move(document)};
    co_return prepared;
}

QCoro::Task<CustomMCPConnectResult> IntegrationsModel::connectHTTPAPI(HTTPAPIRequest request,
                                                                     CancellationToken cancellation)
{
    // Everything needed later is copied out first, because the request is moved into addHTTPAPI.
    const CustomMCPAuthentication authentication = request.authentication;
    const bool entersHeaders = authentication.sendsHeaders();
    // Checked before any request: a refused header name or value ends the attempt at once.
    const HeaderValues values = authentication.headerValues();
    MCPAuth auth = entersHeaders ? authentication.storedAuth() : MCPAuth::none();

    const std::optional<QString> enteredName = request.name;
    const PreparedHTTPAPI prepared
        = co_await addHTTPAPI(std::move(request), MCPAuth::none(), nullptr, !entersHeaders, cancellation);
    const QPointer<IntegrationsModel> self(this);
    ModelLifetime::throwIfGone(self);
    const QUrl baseURL = prepared.first.baseURL;

    if (!entersHeaders) {
        const OpenAPIDocument::SignInProbe probe
            = co_await OpenAPIDocument::signInChallenge(baseURL, m_services.session, cancellation);
        ModelLifetime::throwIfGone(self);
        // Stops a cancelled attempt before an API that turned out to be open would be stored.
        cancellation.throwIfCancelled();
        const bool choseClient = authentication.oauthClientValue() != nullptr;
        // A 401 means the API is not open, whether or not it names a Bearer challenge.
        if (choseClient || probe.answered401) {
            // With no metadata, a chosen client ends in noOAuth and any other choice in needsKey.
            // With metadata, a chosen client goes straight to needsSignIn, while the others get
            // there only if the app can obtain a client itself, else needsKey.
            std::optional<duzudevi::MCPOAuthDiscovery> discovery;
            try {
                discovery
                    = co_await duzudevi::MCPOAuth::discover(baseURL, probe.challenge, m_services.session, cancellation);
            } catch (const MCPOAuthError& error) {
                if (!offersNoSignInMetadata(error))
                    throw;
                if (choseClient)
                    throw IntegrationConnectError::noOAuth();
            }
            ModelLifetime::throwIfGone(self);
            if (!discovery || (!choseClient && !canRegisterClient(*discovery)))
                co_return CustomMCPConnectResult::needsKey();
            co_return CustomMCPConnectResult::needsSignIn(std::move(*discovery));
        }
    }

    // Reached with typed headers or for an open API. The prepared value carries MCPAuth::none(),
    // so the real auth is set here before storing.
    HTTPAPI api = prepared.first;
    api.auth = std::move(auth);
    const QString name = WebAPIName::chosen(enteredName, prepared.second, api.baseURL);
    const Integration integration
        = NewIntegration::make(NewIntegration::newID(), name, duzudevi::IntegrationKind::http(api), *m_services.store,
                               m_services.now());
    saveHeaderValues(values, integration.id);
    const duzudevi::IntegrationCatalog catalog = OpenAPIDocument::catalog(prepared.second, name, api.baseURL);
    try {
        m_services.store->add(integration, catalog, std::nullopt);
    } catch (...) {
        // Secrets of an id no stored integration has could never be seen or removed.
        forgetHeaderValues(values, integration.id);
        throw;
    }
    republish();
    putState(integration.id, duzudevi::IntegrationState::ready());
    co_return CustomMCPConnectResult::connected(integration);
}

} // namespace vosk
