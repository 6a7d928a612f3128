/*
 * Builds the address of the authorization page together with the values the later steps of the
 * sign-in need. The address carries the state and only the challenge derived from the verifier;
 * the verifier itself stays in the returned value.
 */
#include "Core/Integrations/SignIn/MCPOAuthAuthorizationRequest.h"

#include "Core/Integrations/SignIn/MCPOAuthPKCE.h"

#include <QUuid>

#include <utility>

namespace vosk::MCPOAuth {

namespace {

// Left readable in the page's address; everything else outside the
// unreserved characters is encoded, "+" among them.
const QByteArray keptAsTheyAre = QByteArrayLiteral(":/@?");

QString encodedItem(const QString& name, const QString& value)
{
    // Separators inside a value are encoded, so a value cannot split the query: the scopes "a b"
    // give "scope=a%20b", and "&" becomes "%26".
    return QString::fromLatin1(QUrl::toPercentEncoding(name, keptAsTheyAre) + '='
                               + QUrl::toPercentEncoding(value, keptAsTheyAre));
}

QString queryText(const QString& endpointQuery, const QList<std::pair<QString, QString>>& items)
{
    QStringList parts;
    // Joining an empty first part would start the query with a stray "&".
    if (!endpointQuery.isEmpty())
        parts.append(endpointQuery);
    for (const auto& [name, value] : items)
        parts.append(encodedItem(name, value));
    // Many servers read a "+" in a query as a space.
    return parts.join(u'&').replace(u'+', QStringLiteral("%2B"));
}

} // namespace

duzudevi::PendingAuthorization makePendingAuthorization(const duzudevi::OAuthClientRegistration& registration,
                                                        const duzudevi::OAuthRedirect& redirect,
                                                        const duzudevi::MCPOAuthDiscovery& discovery,
                                                        const QStringList& scopes)
{
    // The result keeps the state in the same upper-case form that is sent, because
    // authorizationCode compares the two exactly.
    const QString state = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString verifier = codeVerifier();

    QList<std::pair<QString, QString>> items{
        {QStringLiteral("response_type"), QStringLiteral("code")},
        {QStringLiteral("client_id"), registration.clientID},
        {QStringLiteral("redirect_uri"), redirect.uri()},
        {QStringLiteral("code_challenge"), codeChallenge(verifier)},
        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
        {QStringLiteral("state"), state},
        {QStringLiteral("resource"), discovery.resourceIndicator},
    };
    if (!scopes.isEmpty())
        items.append({QStringLiteral("scope"), scopes.join(u' ')});

    QUrl url = discovery.server.authorizationEndpoint;
    // The endpoint's query is read fully encoded, so an escape such as "%26" in it stays an
    // escape. The joined text is set as already encoded, so its "%" signs are not encoded a second
    // time.
    url.setQuery(queryText(url.query(QUrl::FullyEncoded), items), QUrl::StrictMode);
    return duzudevi::PendingAuthorization{url, state, verifier, registration, redirect, discovery, scopes};
}

} // namespace vosk::MCPOAuth
