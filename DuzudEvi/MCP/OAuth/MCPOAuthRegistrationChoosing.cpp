/*
 * Decides how the app identifies itself to an authorization server. registrationChoice only picks
 * a way and sends nothing; its result carries what that way needs, such as the endpoint or the
 * client id. enteredRegistration builds the record for a client id typed in by the person, the
 * kind of record registrationChoice takes as entered.
 */
#include "MCP/OAuth/MCPOAuthRegistrationChoosing.h"

#include "Integrations/IntegrationSecretStore.h"
#include "Keychain/KeychainManager.h"
#include "MCP/OAuth/MCPOAuthSettings.h"
#include "MCP/OAuth/OAuthRedirect.h"

namespace duzudevi::MCPOAuth {

namespace {

// Spaces and tabs only: a line break inside the setting is not blank.
bool isBlank(const QString& text)
{
    // An empty text never enters the loop and so counts as blank.
    for (const QChar character : text) {
        if (character != QLatin1Char(' ') && character != QLatin1Char('\t'))
            return false;
    }
    return true;
}

QString enteredAuthMethod(const std::optional<QString>& secret, const AuthorizationServerMetadata& server)
{
    if (!secret)
        return QStringLiteral("none");
    const QString post = QStringLiteral("client_secret_post");
    // Post wins whenever the server lists it, even beside basic. With no list, or a list without
    // post, basic is used, which is also the standard's default when a server publishes nothing.
    if (server.tokenEndpointAuthMethodsSupported.value_or(QStringList()).contains(post))
        return post;
    return QStringLiteral("client_secret_basic");
}

} // namespace

// An unusable setting gives none, not an error, so a mistyped address merely takes this way out of
// the choice.
std::optional<QUrl> clientMetadataDocumentURL()
{
    const std::optional<QString> address = settings().clientMetadataDocumentAddress;
    if (!address || isBlank(*address))
        return std::nullopt;
    const QUrl url(*address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return std::nullopt;
    const QString path = url.path();
    if (path.isEmpty() || path == QLatin1String("/"))
        return std::nullopt;
    return url;
}

MCPOAuthRegistrationChoice registrationChoice(const AuthorizationServerMetadata& server,
                                              const std::optional<OAuthClientRegistration>& entered)
{
    if (entered)
        return {MCPOAuthRegistrationChoice::Entered{*entered}};
    if (server.clientIDMetadataDocumentSupported) {
        // If the server accepts such documents but the settings have no usable address, control
        // falls through to dynamic registration.
        if (const std::optional<QUrl> document = clientMetadataDocumentURL())
            return {MCPOAuthRegistrationChoice::MetadataDocument{document->toString(QUrl::FullyEncoded)}};
    }
    if (server.registrationEndpoint)
        return {MCPOAuthRegistrationChoice::Dynamic{*server.registrationEndpoint}};
    return {MCPOAuthRegistrationChoice::NeedsClientID{}};
}

OAuthClientRegistration enteredRegistration(const QString& clientID, const QString& integrationID,
                                            const AuthorizationServerMetadata& server)
{
    OAuthClientRegistration registration;
    registration.clientID = clientID;
    // Without a secret here the client becomes a public one, with the method "none".
    registration.clientSecret = KeychainManager::shared().retrieve(IntegrationSecretStore::service,
                                                                   IntegrationSecretStore::clientSecretAccount(integrationID));
    // Needs the secret set above, since the method depends on whether there is one.
    registration.tokenEndpointAuthMethod = enteredAuthMethod(registration.clientSecret, server);
    registration.redirectURI = OAuthRedirect::customSchemeURI;
    registration.issuer = server.issuer;
    registration.method = OAuthClientRegistration::Method::entered;
    return registration;
}

} // namespace duzudevi::MCPOAuth
