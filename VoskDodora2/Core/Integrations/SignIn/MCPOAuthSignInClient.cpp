/*
 * Decides which OAuth client a sign-in uses and where its answer comes back. The settle function
 * follows what registrationChoice picks: the entered client, the metadata document, or dynamic
 * registration, which looks for a kept registration before it asks the server for a new one. A
 * loopback listener is started before its redirect is built, because the redirect has to name the
 * port actually held. The result owns that listener, so it must be kept alive until the answer has
 * arrived.
 */
#include "Core/Integrations/SignIn/MCPOAuthSignInClient.h"

#include "Core/Integrations/SignIn/MCPOAuthAuthorization.h"

#include "MCP/OAuth/MCPOAuthDynamicRegistration.h"
#include "MCP/OAuth/MCPOAuthError.h"
#include "MCP/OAuth/MCPOAuthKeychain.h"
#include "MCP/OAuth/MCPOAuthRegistrationChoosing.h"
#include "MCP/OAuth/MCPOAuthSettings.h"

namespace vosk {

namespace {

using duzudevi::AuthorizationServerMetadata;
using duzudevi::LoopbackCallbackServer;
using duzudevi::MCPOAuthError;
using duzudevi::MCPOAuthRegistrationChoice;
using duzudevi::MCPOAuthRegistrationRefusal;
using duzudevi::OAuthClientRegistration;
using duzudevi::OAuthRedirect;

const QList<quint16> anyPort{0};

// A second registration may take any free port: the server registers the
// port it is given.
QList<quint16> retryPorts()
{
    // The 0 stands last, so the fixed ports are tried first: ports 5000 and 5001 give the list
    // 5000, 5001, 0.
    return duzudevi::MCPOAuth::settings().loopbackPorts + anyPort;
}

OAuthRedirect loopbackOf(const LoopbackCallbackServer& listener)
{
    // The port is asked of the listener and not taken from the list, since a request for port 0
    // ends on one the system picks.
    return OAuthRedirect::loopback(listener.port());
}

// Registers and keeps the registration before the page opens, so that a
// later sign-in at the issuer reuses it even when this one fails. Whether
// keeping worked changes nothing now.
QCoro::Task<OAuthClientRegistration> registerAndKeep(QUrl endpoint, AuthorizationServerMetadata server,
                                                     OAuthRedirect redirect, duzudevi::HttpClient* session,
                                                     duzudevi::CancellationToken cancellation)
{
    const QString issuer = server.issuer;
    const OAuthClientRegistration registration =
        co_await duzudevi::MCPOAuth::registerClient(endpoint, server, issuer, redirect, session, cancellation);
    // Runs only after registerClient has returned, so a refused or failed request stores nothing.
    duzudevi::MCPOAuth::storeRegistration(registration, duzudevi::MCPOAuth::registrationAccount(issuer));
    co_return registration;
}

MCPOAuthSignInClient metadataDocumentClient(const QString& clientID, const AuthorizationServerMetadata& server)
{
    // Only the fixed ports are tried, without the 0 of retryPorts: this path sends the server no
    // registration that could name another port.
    std::unique_ptr<LoopbackCallbackServer> listener = MCPOAuthSignInClient::listen(duzudevi::MCPOAuth::settings().loopbackPorts);
    const OAuthRedirect redirect = loopbackOf(*listener);
    OAuthClientRegistration registration{clientID,           std::nullopt,  QStringLiteral("none"),
                                         redirect.uri(),     server.issuer, OAuthClientRegistration::Method::metadataDocument};
    return {std::move(registration), redirect, std::move(listener)};
}

// The kept registration's own loopback port, when it can be had again.
std::unique_ptr<LoopbackCallbackServer> listenAgain(quint16 port)
{
    try {
        return MCPOAuthSignInClient::listen({port});
    } catch (const LoopbackCallbackServer::ServerError&) {
        // A port that cannot be had is no failure of the sign-in; the null tells dynamicClient to
        // register again. Other exceptions pass through.
        return nullptr;
    }
}

// Holds a port first, then registers the redirect that names it. If the registration throws,
// unwinding destroys the listener. A refusal here has no further fallback and becomes
// registrationRefused with the refusal's message.
QCoro::Task<MCPOAuthSignInClient> registeredWithListener(QUrl endpoint, AuthorizationServerMetadata server,
                                                         QList<quint16> ports, duzudevi::HttpClient* session,
                                                         duzudevi::CancellationToken cancellation)
{
    std::unique_ptr<LoopbackCallbackServer> listener = MCPOAuthSignInClient::listen(ports);
    const OAuthRedirect redirect = loopbackOf(*listener);
    std::optional<QString> refusal;
    try {
        OAuthClientRegistration registration =
            co_await registerAndKeep(endpoint, server, redirect, session, cancellation);
        co_return MCPOAuthSignInClient{std::move(registration), redirect, std::move(listener)};
    } catch (const MCPOAuthRegistrationRefusal& refused) {
        refusal = refused.message();
    }
    throw MCPOAuthError::registrationRefused(*refusal);
}

QCoro::Task<MCPOAuthSignInClient> dynamicClient(QUrl endpoint, AuthorizationServerMetadata server,
                                                duzudevi::HttpClient* session,
                                                duzudevi::CancellationToken cancellation)
{
    if (const std::optional<OAuthClientRegistration> kept = duzudevi::MCPOAuth::storedRegistration(server.issuer)) {
        // A kept registration whose redirect cannot be read is passed over, and the code goes on
        // below as if none had been kept.
        if (const std::optional<OAuthRedirect> redirect = OAuthRedirect::fromUri(kept->redirectURI)) {
            if (redirect->isCustomScheme())
                co_return MCPOAuthSignInClient{*kept, *redirect, nullptr};
            // The kept redirect is reused unchanged, so the listener must sit on exactly its port;
            // a neighbouring free port would not match the registration.
            if (std::unique_ptr<LoopbackCallbackServer> listener = listenAgain(*redirect->port()))
                co_return MCPOAuthSignInClient{*kept, *redirect, std::move(listener)};
            // The old port cannot be had, so the client is registered anew on a port the system
            // picks, and registerAndKeep stores it under the same issuer's account. The custom
            // scheme is not tried on this path.
            co_return co_await registeredWithListener(endpoint, server, anyPort, session, cancellation);
        }
    }

    // The refusal is carried out of the handler because C++ allows no co_await inside a catch
    // block, and the second attempt needs one.
    std::optional<MCPOAuthRegistrationRefusal> refusal;
    try {
        OAuthClientRegistration registration =
            co_await registerAndKeep(endpoint, server, OAuthRedirect::customScheme(), session, cancellation);
        co_return MCPOAuthSignInClient{std::move(registration), OAuthRedirect::customScheme(), nullptr};
    } catch (const MCPOAuthRegistrationRefusal& refused) {
        refusal = refused;
    }
    // Another redirect can only cure a refusal that is about the redirect, so any other refusal
    // ends the sign-in here.
    if (!duzudevi::MCPOAuth::concernsRedirect(*refusal))
        throw MCPOAuthError::registrationRefused(refusal->message());
    co_return co_await registeredWithListener(endpoint, server, retryPorts(), session, cancellation);
}

} // namespace

QCoro::Task<MCPOAuthSignInClient> MCPOAuthSignInClient::settle(QString integrationID, AuthorizationServerMetadata server,
                                                               std::optional<QString> enteredClientID,
                                                               duzudevi::HttpClient* session,
                                                               duzudevi::CancellationToken cancellation)
{
    std::optional<OAuthClientRegistration> entered;
    if (enteredClientID)
        entered = duzudevi::MCPOAuth::enteredRegistration(*enteredClientID, integrationID, server);
    const MCPOAuthRegistrationChoice choice = duzudevi::MCPOAuth::registrationChoice(server, entered);

    // The choice holds one alternative at a time and std::get_if gives null for the others, so at
    // most one of these branches is taken.
    if (const auto* enteredChoice = std::get_if<MCPOAuthRegistrationChoice::Entered>(&choice.value))
        co_return MCPOAuthSignInClient{enteredChoice->registration, OAuthRedirect::customScheme(), nullptr};
    if (const auto* document = std::get_if<MCPOAuthRegistrationChoice::MetadataDocument>(&choice.value))
        co_return metadataDocumentClient(document->clientID, server);
    if (const auto* dynamic = std::get_if<MCPOAuthRegistrationChoice::Dynamic>(&choice.value)) {
        const QUrl endpoint = dynamic->endpoint;
        co_return co_await dynamicClient(endpoint, server, session, cancellation);
    }
    // Reached when the choice is none of the three above. The error carries the issuer, which
    // tells whose client id has to be entered.
    throw MCPOAuthError::needsClientID(server.issuer);
}

// A failed start is expected to arrive as an exception: listenAgain catches ServerError, while the
// other callers here let it end the sign-in.
std::unique_ptr<LoopbackCallbackServer> MCPOAuthSignInClient::listen(const QList<quint16>& ports)
{
    return LoopbackCallbackServer::start(ports, MCPOAuth::loopbackCallbackPath,
                                         LoopbackCallbackServer::defaultSuccessPage);
}

} // namespace vosk
