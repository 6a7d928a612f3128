/*
 * Plays an OAuth sign-in's server side from in-memory tables, so that a test can steer each step
 * and inspect the result. A client enters m_clients by registration or directly from the test; the
 * authorization step turns a request from it into a code in m_grants, and the code exchange turns
 * that into a refresh token in m_refreshGrants and an access token in m_accessTokenGrants. A token
 * is good exactly as long as its table holds it, so rotation, revocation and invalidation are
 * plain removals. Metadata documents are built anew for each request, so changed settings show in
 * the next answer.
 */
#include "FakeOAuthServer.h"

#include "FormFields.h"
#include "SelfSignedCertificate.h"

#include "Foundation/Pkce.h"

#include <QSslServer>

namespace testsupport {

namespace {

using nlohmann::json;

// Text gets into these documents through toStdString(), which yields UTF-8; dump() with its
// default settings throws on anything else.
QByteArray bytesOf(const json& document)
{
    return QByteArray::fromStdString(document.dump());
}

json errorDocument(const QString& error, const std::optional<QString>& description = {})
{
    json document{{"error", error.toStdString()}};
    if (description)
        document["error_description"] = description->toStdString();
    return document;
}

json stringArray(const QStringList& strings)
{
    // Starting from json::array() makes an empty list come out as [] where a default-made json
    // would be null.
    json array = json::array();
    for (const QString& text : strings)
        array.push_back(text.toStdString());
    return array;
}

// A value of another type, a number say, gives a null string, where get<std::string>() would
// throw.
QString stringOf(const json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// A loopback redirect with its port taken out, as RFC 8252 lets the port vary.
std::optional<QUrl> portlessLoopback(const QString& uri)
{
    QUrl url(uri);
    // Just plain http on these three hosts counts. An https or custom-scheme address gives none,
    // and admitsRedirect() then has its exact comparison alone to go by.
    if (url.scheme() != u"http" || (url.host() != u"localhost" && url.host() != u"127.0.0.1" && url.host() != u"::1"))
        return std::nullopt;
    // Port -1 is QUrl's "no port", so localhost:5000/cb, localhost:6000/cb and localhost/cb all
    // become equal.
    url.setPort(-1);
    return url;
}

} // namespace

std::unique_ptr<FakeOAuthServer> FakeOAuthServer::start()
{
    const SelfSignedCertificate made = SelfSignedCertificate::forLoopback();
    // The constructor is private, which std::make_unique could not reach, hence the plain new. The
    // listener passes into the server's ownership, while the certificate is kept for tests to
    // trust.
    return std::unique_ptr<FakeOAuthServer>(new FakeOAuthServer(made.listener(), made.certificate));
}

// Sets up the routes while the defaults of the settings still hold. The handlers capture this and
// read the members when a request comes in, so most setters need no new route; the two that change
// a path add one.
FakeOAuthServer::FakeOAuthServer(std::unique_ptr<QTcpServer> listener, QSslCertificate certificate)
    : LoopbackHttpServer(std::move(listener))
    , m_certificate(std::move(certificate))
{
    route("GET", authorizationPath, [this](const HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
        answerAuthorization(request, *responder);
    });
    route("POST", tokenPath, [this](const HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
        answerToken(request, *responder);
    });
    route("POST", registrationPath, [this](const HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
        answerRegistration(request, *responder);
    });
    route("POST", revocationPath, [this](const HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
        answerRevocation(request, *responder);
    });
    serveResourceMetadataOn(*this, wellKnownResourcePath);
    serveResourceMetadataOn(*this, m_resourceMetadataPath);
    routeServerMetadata();
}

QUrl FakeOAuthServer::url(const QString& pathAndQuery) const
{
    // The path is filled in last: a percent escape in it, such as %20, would otherwise be open to
    // being read as a placeholder by a later arg().
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery));
}

QString FakeOAuthServer::issuer() const
{
    // Follows the issuer path currently set, so changing the server metadata also changes the
    // issuer in the resource document and in the redirect's "iss", unless a test has overridden
    // those.
    return QStringLiteral("https://127.0.0.1:%1%2").arg(port()).arg(m_serverMetadata.issuerPath);
}

void FakeOAuthServer::setServerMetadata(ServerMetadata metadata)
{
    // Stored first, because routeServerMetadata() works out the path to serve from the stored
    // metadata.
    m_serverMetadata = std::move(metadata);
    routeServerMetadata();
}

// With issuer path "/tenant" this gives "/.well-known/oauth-authorization-server/tenant", or
// "/.well-known/openid-configuration/tenant" for OpenID; an empty issuer path leaves the bare
// well-known name.
QString FakeOAuthServer::serverMetadataPath() const
{
    const QString& wellKnown = m_serverMetadata.asOpenIDConfiguration ? wellKnownOpenIDPath : wellKnownServerPath;
    return wellKnown + m_serverMetadata.issuerPath;
}

// Adds a route for the current path without taking back earlier ones. Each handler therefore works
// out the path again on every request and compares it with the one asked for.
void FakeOAuthServer::routeServerMetadata()
{
    route("GET", serverMetadataPath(), [this](const HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
        // A path the metadata has since moved away from serves nothing.
        if (request.path != serverMetadataPath()) {
            responder->respond(404, "not found");
            return;
        }
        responder->respondJson(200, serverMetadataDocument());
    });
}

QByteArray FakeOAuthServer::serverMetadataDocument() const
{
    const ServerMetadata& metadata = m_serverMetadata;
    json document{
        {"issuer", metadata.documentIssuer.value_or(issuer()).toStdString()},
        {"authorization_endpoint", url(authorizationPath).toString().toStdString()},
        {"token_endpoint", url(tokenPath).toString().toStdString()},
        {"response_types_supported", {"code"}},
        {"grant_types_supported", {"authorization_code", "refresh_token"}},
        {"authorization_response_iss_parameter_supported", metadata.issParameterSupported},
        {"client_id_metadata_document_supported", metadata.clientIDMetadataDocumentSupported},
    };
    // The offers flags decide just what the document announces. The registration and revocation
    // routes stay in place, so a client that knows the path still gets an answer.
    if (metadata.offersRegistration)
        document["registration_endpoint"] = url(registrationPath).toString().toStdString();
    if (metadata.offersRevocation)
        document["revocation_endpoint"] = url(revocationPath).toString().toStdString();
    if (metadata.codeChallengeMethods)
        document["code_challenge_methods_supported"] = stringArray(*metadata.codeChallengeMethods);
    if (metadata.scopesSupported)
        document["scopes_supported"] = stringArray(*metadata.scopesSupported);
    if (metadata.tokenEndpointAuthMethods)
        document["token_endpoint_auth_methods_supported"] = stringArray(*metadata.tokenEndpointAuthMethods);
    return bytesOf(document);
}

QByteArray FakeOAuthServer::resourceMetadataDocument() const
{
    // The double braces make an object with one member whose value is the array; the optional
    // members are added afterwards, so that one not set is absent instead of null.
    json document{{"authorization_servers",
                   stringArray(m_resourceMetadata.authorizationServers.value_or(QStringList{issuer()}))}};
    if (m_resourceMetadata.resource)
        document["resource"] = m_resourceMetadata.resource->toStdString();
    if (m_resourceMetadata.scopesSupported)
        document["scopes_supported"] = stringArray(*m_resourceMetadata.scopesSupported);
    return bytesOf(document);
}

// Moves the address that challenges name and serves the document there. The path set before keeps
// its route, since this handler, unlike the server metadata's, does not check whether its path is
// still current.
void FakeOAuthServer::setResourceMetadataPath(const QString& path)
{
    m_resourceMetadataPath = path;
    serveResourceMetadataOn(*this, path);
}

void FakeOAuthServer::serveResourceMetadataOn(LoopbackHttpServer& server, const QString& path) const
{
    // The handler captures this fake even when the route is on another server, so the fake must
    // outlive any request that server may still answer on the path.
    server.route("GET", path, [this](const HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        responder->respondJson(200, resourceMetadataDocument());
    });
}

// With scope "read write" the value ends in , scope="read write". A scope that is given but empty
// is still written, as scope="", whereas none leaves the parameter out.
QByteArray FakeOAuthServer::challenge(const std::optional<QString>& scope) const
{
    QByteArray value = "Bearer resource_metadata=\"" + resourceMetadataURL().toEncoded() + '"';
    if (scope)
        value += ", scope=\"" + scope->toUtf8() + '"';
    return value;
}

void FakeOAuthServer::refuseRegistrations(int status, const QByteArray& body, const std::optional<QString>& onlyScheme)
{
    m_registrationRefusal = RegistrationRefusal{status, body, onlyScheme};
}

// Replaces a client already stored under the same id. Clients added by a test do not appear in
// registeredClients(), because answerRegistration() alone notes ids for that list.
void FakeOAuthServer::addClient(Client client)
{
    m_clients.insert(client.clientID, std::move(client));
}

// Hands out a copy, so a caller's client does not change when the table does.
std::optional<FakeOAuthServer::Client> FakeOAuthServer::client(const QString& clientID) const
{
    const auto found = m_clients.constFind(clientID);
    if (found == m_clients.cend())
        return std::nullopt;
    return *found;
}

// The description has an effect only together with an error; answerAuthorization() does not look
// at it otherwise.
void FakeOAuthServer::setAuthorizationError(std::optional<QString> error, std::optional<QString> description)
{
    m_authorizationError = std::move(error);
    m_authorizationErrorDescription = std::move(description);
}

void FakeOAuthServer::queueTokenAnswer(int status, const QByteArray& body, const HttpResponder::Headers& headers)
{
    m_tokenAnswers.push_back({status, body, headers});
}

bool FakeOAuthServer::isAccessTokenValid(const QString& token) const
{
    // Being in the table is the whole test. The "expires_in" given to clients is not enforced
    // here, so a token stays valid past that time until it is revoked or invalidated.
    return m_accessTokenGrants.contains(token);
}

bool FakeOAuthServer::acceptsAuthorization(const QByteArray& authorization) const
{
    // The match is case-sensitive and takes in the one space, so "bearer x" is not accepted.
    static const QByteArray prefix = QByteArrayLiteral("Bearer ");
    return authorization.startsWith(prefix) && isAccessTokenValid(QString::fromUtf8(authorization.mid(prefix.size())));
}

void FakeOAuthServer::invalidateAccessTokens()
{
    m_accessTokenGrants.clear();
}

QSet<QString> FakeOAuthServer::liveRefreshTokens() const
{
    QSet<QString> tokens;
    for (auto grant = m_refreshGrants.cbegin(); grant != m_refreshGrants.cend(); ++grant)
        tokens.insert(grant.key());
    return tokens;
}

// Works from the recorded requests, so it also includes those that were refused, answered from the
// queue or left in silence.
QList<QHash<QString, QString>> FakeOAuthServer::forms(const QString& path) const
{
    QList<QHash<QString, QString>> found;
    for (const HttpRequest& request : requests(path))
        found.append(formFields(request.body));
    return found;
}

void FakeOAuthServer::handle(const HttpRequest& request, std::shared_ptr<HttpResponder> responder)
{
    // The request is on record already; silence keeps the connection open unanswered.
    if (m_silent)
        return;
    LoopbackHttpServer::handle(request, std::move(responder));
}

void FakeOAuthServer::answerRegistration(const HttpRequest& request, HttpResponder& responder)
{
    // With exceptions turned off, malformed JSON gives a discarded value. That is not an object,
    // so it ends in the 400 below; the is_object() test also keeps value() from throwing on an
    // array or a number.
    const json body = json::parse(request.body.toStdString(), nullptr, false);
    const json redirects = body.is_object() ? body.value("redirect_uris", json()) : json();
    if (!redirects.is_array() || redirects.empty()) {
        responder.respondJson(400, bytesOf(errorDocument(QStringLiteral("invalid_client_metadata"))));
        return;
    }
    Client client;
    for (const json& redirect : redirects)
        client.redirectURIs.append(stringOf(redirect));
    // Checked before anything is issued, so a refused registration uses no number and stores no
    // client. With onlyScheme "tarnwick", a client whose redirects are all tarnwick addresses is
    // refused, while one that also lists an http address is registered. The list is not empty
    // here, so all_of cannot hold for want of entries.
    if (m_registrationRefusal) {
        const std::optional<QString>& scheme = m_registrationRefusal->onlyScheme;
        const bool refused = !scheme || std::all_of(client.redirectURIs.cbegin(), client.redirectURIs.cend(),
                                                    [&](const QString& uri) { return QUrl(uri).scheme() == *scheme; });
        if (refused) {
            responder.respondJson(m_registrationRefusal->status, m_registrationRefusal->body);
            return;
        }
    }
    // Clients, codes and tokens share this counter, which keeps their names distinct and shows the
    // order of issue. A first sign-in with a fresh server gives client-1, then code-2, refresh-3
    // and access-4, the last three followed by a random part.
    const int number = ++m_issued;
    client.clientID = QStringLiteral("client-%1").arg(number);
    // A request that names no method gets client_secret_basic, the default in RFC 7591, and with
    // it a secret. To be a public client it has to ask for "none".
    client.tokenEndpointAuthMethod = stringOf(body.value("token_endpoint_auth_method", json("client_secret_basic")));
    if (client.tokenEndpointAuthMethod != u"none")
        client.clientSecret = QStringLiteral("secret-%1-%2").arg(number).arg(duzudevi::Pkce::randomURLSafeString(12));
    m_registeredClientIDs.append(client.clientID);
    addClient(client);

    json answer{
        {"client_id", client.clientID.toStdString()},
        {"client_id_issued_at", 1'767'225'600},
        {"token_endpoint_auth_method", client.tokenEndpointAuthMethod.toStdString()},
        {"redirect_uris", stringArray(client.redirectURIs)},
        {"grant_types", body.value("grant_types", json::array())},
        {"response_types", body.value("response_types", json::array())},
    };
    if (client.clientSecret)
        answer["client_secret"] = client.clientSecret->toStdString();
    responder.respondJson(201, bytesOf(answer));
}

QList<FakeOAuthServer::Client> FakeOAuthServer::registeredClients() const
{
    QList<Client> registered;
    // The id list keeps the order of registration, which a QHash does not. The details come from
    // m_clients, so a client replaced through addClient() shows up as it is now.
    for (const QString& clientID : m_registeredClientIDs)
        registered.append(m_clients.value(clientID));
    return registered;
}

bool FakeOAuthServer::admitsRedirect(const Client& client, const QString& redirectURI) const
{
    // An exact match admits addresses of any scheme; the port is ignored only in the loopback
    // comparison after it.
    if (client.redirectURIs.contains(redirectURI))
        return true;
    const std::optional<QUrl> asked = portlessLoopback(redirectURI);
    return asked && std::any_of(client.redirectURIs.cbegin(), client.redirectURIs.cend(), [&](const QString& uri) {
               return portlessLoopback(uri) == asked;
           });
}

void FakeOAuthServer::answerAuthorization(const HttpRequest& request, HttpResponder& responder)
{
    // A parameter that is not in the query reads as an empty string, so the checks below treat
    // missing and empty alike.
    const auto item = [&request](const char* name) {
        return request.query.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
    };
    const std::optional<Client> asking = client(item("client_id"));
    const QString redirectURI = item("redirect_uri");
    // Never send the browser to an address the client did not register.
    if (!asking || !admitsRedirect(*asking, redirectURI)) {
        responder.respond(400, "invalid_request: unknown client or redirect_uri");
        return;
    }
    QUrlQuery answer;
    // From here on the redirect address is known to be the client's, so errors travel back in the
    // redirect. A faulty request gets invalid_request even when the test has set another error.
    if (item("response_type") != u"code" || item("code_challenge_method") != u"S256"
        || item("code_challenge").isEmpty()) {
        answer.addQueryItem(QStringLiteral("error"), QStringLiteral("invalid_request"));
    } else if (m_authorizationError) {
        answer.addQueryItem(QStringLiteral("error"), *m_authorizationError);
        if (m_authorizationErrorDescription)
            answer.addQueryItem(QStringLiteral("error_description"), *m_authorizationErrorDescription);
    } else {
        const QString code = QStringLiteral("code-%1-%2").arg(++m_issued).arg(duzudevi::Pkce::randomURLSafeString(12));
        // The values follow the order of Grant's members, all strings, so a swap would still
        // compile. The redirect address is kept as asked, port included, and the exchange has to
        // repeat it exactly even though the port was free to vary here.
        m_grants.insert(code, {asking->clientID, redirectURI, item("code_challenge"), item("resource"), item("scope")});
        answer.addQueryItem(QStringLiteral("code"), code);
    }
    // State and iss go with errors as well as codes. An iss set by the test is sent even when the
    // metadata does not announce support for it.
    answer.addQueryItem(QStringLiteral("state"), m_authorizationState.value_or(item("state")));
    if (m_authorizationIss || m_serverMetadata.issParameterSupported)
        answer.addQueryItem(QStringLiteral("iss"), m_authorizationIss.value_or(issuer()));
    QUrl location(redirectURI);
    location.setQuery(answer);
    m_lastRedirect = location;
    responder.respond(302, "<html><body>Signed in.</body></html>",
                      {{"Location", location.toEncoded()}, {"Content-Type", "text/html"}});
}

std::optional<FakeOAuthServer::Client> FakeOAuthServer::authenticatedClient(const HttpRequest& request,
                                                                            const QHash<QString, QString>& form) const
{
    const QByteArray authorization = request.header("authorization");
    // A Basic header settles the matter: if it fails, the form fields are not tried.
    if (authorization.startsWith("Basic ")) {
        const QByteArray pair = QByteArray::fromBase64(authorization.mid(6));
        // Splits at the first colon: "client-1:abc" has it at 8, giving the id "client-1" and the
        // secret "abc". The parts are percent-decoded after the split, so an encoded colon in the
        // id does not disturb it. Without a colon, left(-1) returns the whole text, and the colon
        // < 0 test below refuses the pair.
        const qsizetype colon = pair.indexOf(':');
        const std::optional<Client> known = client(QUrl::fromPercentEncoding(pair.left(colon)));
        const QString secret = QUrl::fromPercentEncoding(pair.mid(colon + 1));
        // clientSecret is optional, and an absent one differs from any text, so a client stored
        // without a secret cannot pass, not even with an empty one.
        if (colon < 0 || !known || known->tokenEndpointAuthMethod != u"client_secret_basic"
            || known->clientSecret != secret)
            return std::nullopt;
        return known;
    }
    const std::optional<Client> known = client(form.value(QStringLiteral("client_id")));
    if (!known)
        return std::nullopt;
    // A public client is taken at its id alone; what protects its code is the PKCE verifier
    // checked in answerCodeGrant(). A client_secret_basic client that sends its secret in the form
    // falls through to none.
    if (known->tokenEndpointAuthMethod == u"none")
        return known;
    if (known->tokenEndpointAuthMethod == u"client_secret_post"
        && form.value(QStringLiteral("client_secret")) == known->clientSecret)
        return known;
    return std::nullopt;
}

void FakeOAuthServer::answerToken(const HttpRequest& request, HttpResponder& responder)
{
    // Queued answers come before all checks, so even a malformed request uses one up. The code or
    // refresh token in such a request is not spent and can be presented again.
    if (!m_tokenAnswers.empty()) {
        const TokenAnswer answer = m_tokenAnswers.front();
        m_tokenAnswers.pop_front();
        responder.respond(answer.status, answer.body, answer.headers);
        return;
    }
    // The header must equal this text exactly; with a charset parameter after it, the request gets
    // the 400 too.
    if (request.header("content-type") != "application/x-www-form-urlencoded") {
        responder.respondJson(400, bytesOf(errorDocument(QStringLiteral("invalid_request"))));
        return;
    }
    const QHash<QString, QString> form = formFields(request.body);
    const std::optional<Client> authenticated = authenticatedClient(request, form);
    // Authentication comes before the grant is looked at, so a request that fails here leaves its
    // code unspent.
    if (!authenticated) {
        responder.respondJson(401, bytesOf(errorDocument(QStringLiteral("invalid_client"))));
        return;
    }
    const QString grantType = form.value(QStringLiteral("grant_type"));
    if (grantType == u"authorization_code")
        answerCodeGrant(form, *authenticated, responder);
    else if (grantType == u"refresh_token")
        answerRefreshGrant(form, *authenticated, responder);
    else
        responder.respondJson(400, bytesOf(errorDocument(QStringLiteral("unsupported_grant_type"))));
}

void FakeOAuthServer::answerCodeGrant(const QHash<QString, QString>& form, const Client& client,
                                      HttpResponder& responder)
{
    // A code is good for one exchange, whatever its outcome.
    const std::optional<Grant> grant = m_grants.contains(form.value(QStringLiteral("code")))
        ? std::optional<Grant>(m_grants.take(form.value(QStringLiteral("code"))))
        : std::nullopt;
    // A form field left out reads as empty, so a sign-in without "resource" passes if both steps
    // omit it and fails if just one does. The verifier is hashed again and compared with the
    // challenge the code was issued for.
    const bool valid = grant && grant->clientID == client.clientID
        && form.value(QStringLiteral("redirect_uri")) == grant->redirectURI
        && duzudevi::Pkce::codeChallenge(form.value(QStringLiteral("code_verifier"))) == grant->codeChallenge
        && form.value(QStringLiteral("resource")) == grant->resource;
    if (!valid) {
        responder.respondJson(400, bytesOf(errorDocument(QStringLiteral("invalid_grant"),
                                                         QStringLiteral("The code is unknown, used or not yours."))));
        return;
    }
    // RefreshGrant has scope before resource, the reverse of Grant, so the order of these values
    // matters.
    const QString refreshToken = newRefreshToken({client.clientID, grant->scope, grant->resource});
    issueTokens(refreshToken, true, responder);
}

void FakeOAuthServer::answerRefreshGrant(const QHash<QString, QString>& form, const Client& client,
                                         HttpResponder& responder)
{
    const QString presented = form.value(QStringLiteral("refresh_token"));
    const auto grant = m_refreshGrants.constFind(presented);
    // Unlike a code, a refresh token survives a failed attempt: nothing is removed until these
    // checks have passed.
    if (grant == m_refreshGrants.cend() || grant->clientID != client.clientID
        || form.value(QStringLiteral("resource")) != grant->resource) {
        responder.respondJson(400, bytesOf(errorDocument(QStringLiteral("invalid_grant"),
                                                         QStringLiteral("The refresh token is invalid."))));
        return;
    }
    // Without rotation the token presented stays live, and the answer leaves out "refresh_token",
    // which tells the client to keep using the one it has.
    if (!m_rotates) {
        issueTokens(presented, false, responder);
        return;
    }
    // Copied out first, because erasing the entry ends the iterator's validity and the new token
    // needs the same client, scope and resource.
    const RefreshGrant kept = *grant;
    m_refreshGrants.erase(grant);
    issueTokens(newRefreshToken(kept), true, responder);
}

QString FakeOAuthServer::newRefreshToken(const RefreshGrant& grant)
{
    const QString token = QStringLiteral("refresh-%1-%2").arg(++m_issued).arg(duzudevi::Pkce::randomURLSafeString(12));
    // The token must be in the table before issueTokens() runs, which looks up the scope there.
    m_refreshGrants.insert(token, grant);
    return token;
}

void FakeOAuthServer::issueTokens(const QString& refreshToken, bool answersRefreshToken, HttpResponder& responder)
{
    const QString accessToken =
        QStringLiteral("access-%1-%2").arg(++m_issued).arg(duzudevi::Pkce::randomURLSafeString(12));
    // This entry is what makes the access token valid; the refresh token beside it lets a later
    // revocation find the access tokens that go with it.
    m_accessTokenGrants.insert(accessToken, refreshToken);
    json answer{{"access_token", accessToken.toStdString()}, {"token_type", "Bearer"}};
    // The value goes out as the test gave it, so a string such as "3600" stays a JSON string.
    if (!m_expiresIn.is_null())
        answer["expires_in"] = m_expiresIn;
    if (answersRefreshToken)
        answer["refresh_token"] = refreshToken.toStdString();
    // value() gives an empty scope for a token without an entry, and an empty scope is left out of
    // the answer.
    const QString scope = m_refreshGrants.value(refreshToken).scope;
    if (m_answersScope && !scope.isEmpty())
        answer["scope"] = scope.toStdString();
    responder.respondJson(200, bytesOf(answer), {{"Cache-Control", "no-store"}});
}

void FakeOAuthServer::answerRevocation(const HttpRequest& request, HttpResponder& responder)
{
    const QHash<QString, QString> form = formFields(request.body);
    const std::optional<Client> authenticated = authenticatedClient(request, form);
    if (!authenticated) {
        responder.respondJson(401, bytesOf(errorDocument(QStringLiteral("invalid_client"))));
        return;
    }
    const QString token = form.value(QStringLiteral("token"));
    // Noted once the client has authenticated, whether or not the token turns out to be known.
    m_revokedTokens.append(token);
    // For a token that is not a live refresh token, value() gives a grant with an empty client id,
    // which leads to the other branch. There the token is tried as an access token, and removing
    // an unknown one does nothing.
    if (m_refreshGrants.value(token).clientID == authenticated->clientID) {
        // Revoking a refresh token ends the access tokens of its grant too.
        m_refreshGrants.remove(token);
        // erase() returns the next entry, so the loop steps forward itself only when it keeps one;
        // advancing an erased iterator would be invalid.
        for (auto access = m_accessTokenGrants.begin(); access != m_accessTokenGrants.end();)
            access = access.value() == token ? m_accessTokenGrants.erase(access) : std::next(access);
    } else {
        m_accessTokenGrants.remove(token);
    }
    // The status a test sets changes the answer alone: the removals above have already happened,
    // even when it reports a failure.
    responder.respond(m_revocationStatus, {});
}

} // namespace testsupport
