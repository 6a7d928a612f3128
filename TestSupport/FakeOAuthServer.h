#pragma once

#include "LoopbackHttpServer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <deque>
#include <memory>
#include <optional>

namespace testsupport {

// An OAuth authorization server of our own over TLS on 127.0.0.1, as an MCP
// server's or a web API's sign-in meets one: protected-resource metadata
// (RFC 9728), authorization-server metadata (RFC 8414), dynamic client
// registration (RFC 7591), an authorization page that consents at once and
// redirects to the redirect_uri, a token endpoint that checks the client,
// the redirect and the PKCE S256 verifier and rotates refresh tokens, and
// revocation (RFC 7009). Every request is recorded (LoopbackHttpServer's
// requests(), forms() below). A test's own route() for one of its paths
// replaces the fake's answer there. Clients trust its certificate with
// ScopedCertificateTrust. It runs on the thread that made it, which must run
// an event loop.
class FakeOAuthServer : public LoopbackHttpServer {
    Q_OBJECT

public:
    static inline const QString authorizationPath = QStringLiteral("/authorize");
    static inline const QString tokenPath = QStringLiteral("/token");
    static inline const QString registrationPath = QStringLiteral("/register");
    static inline const QString revocationPath = QStringLiteral("/revoke");
    static inline const QString wellKnownResourcePath = QStringLiteral("/.well-known/oauth-protected-resource");
    static inline const QString wellKnownServerPath = QStringLiteral("/.well-known/oauth-authorization-server");
    static inline const QString wellKnownOpenIDPath = QStringLiteral("/.well-known/openid-configuration");

    // What the authorization-server metadata document says. The endpoints
    // are the fake's own.
    struct ServerMetadata {
        // The issuer's path after the origin ("" or, say, "/tenant"); the
        // document is served at the well-known name followed by it.
        QString issuerPath;
        // Serve the document as OpenID Connect discovery (the well-known name
        // followed by the issuer path) instead of RFC 8414.
        bool asOpenIDConfiguration = false;
        // Written as "issuer" in place of issuer(): a document for another issuer.
        std::optional<QString> documentIssuer;
        // "code_challenge_methods_supported"; none leaves the member out.
        std::optional<QStringList> codeChallengeMethods = QStringList{QStringLiteral("S256")};
        std::optional<QStringList> scopesSupported;
        std::optional<QStringList> tokenEndpointAuthMethods;
        bool issParameterSupported = true;
        bool clientIDMetadataDocumentSupported = false;
        bool offersRegistration = true;
        bool offersRevocation = true;
    };

    // What the protected-resource metadata document says.
    struct ResourceMetadata {
        // "resource"; none leaves the member out.
        std::optional<QString> resource;
        // "authorization_servers"; none lists issuer() alone.
        std::optional<QStringList> authorizationServers;
        std::optional<QStringList> scopesSupported;
    };

    // A client the server knows, registered dynamically or added by the test.
    struct Client {
        QString clientID;
        std::optional<QString> clientSecret;
        // "none", "client_secret_basic" or "client_secret_post": how it must
        // authenticate at the token and revocation endpoints.
        QString tokenEndpointAuthMethod = QStringLiteral("none");
        // A loopback "http://localhost:<port>/callback" admits any port (RFC 8252).
        QStringList redirectURIs;
    };

    // Throws std::runtime_error when no certificate can be made.
    static std::unique_ptr<FakeOAuthServer> start();

    const QSslCertificate& certificate() const { return m_certificate; }
    // https://127.0.0.1:<port><path>
    QUrl url(const QString& pathAndQuery = QStringLiteral("/")) const;
    // https://127.0.0.1:<port> followed by the issuer path.
    QString issuer() const;

    void setServerMetadata(ServerMetadata metadata);
    const ServerMetadata& serverMetadata() const { return m_serverMetadata; }
    void setResourceMetadata(ResourceMetadata metadata) { m_resourceMetadata = std::move(metadata); }

    // The protected-resource document, also served at the well-known path
    // and at resourceMetadataURL().
    QByteArray resourceMetadataDocument() const;
    // The address a challenge names as "resource_metadata".
    QUrl resourceMetadataURL() const { return url(m_resourceMetadataPath); }
    void setResourceMetadataPath(const QString& path);
    // Serves the protected-resource document on another server too (the MCP
    // server's own well-known path, say).
    void serveResourceMetadataOn(LoopbackHttpServer& server, const QString& path) const;
    // A "WWW-Authenticate" value: Bearer with resource_metadata and, when
    // given, scope.
    QByteArray challenge(const std::optional<QString>& scope = std::nullopt) const;

    // Registration answers this status and JSON body instead of registering;
    // with a scheme, only registrations whose redirect URIs all use that
    // scheme are refused ("tarnwick" refuses the custom scheme alone).
    void refuseRegistrations(int status, const QByteArray& body, const std::optional<QString>& onlyScheme = {});
    void acceptRegistrations() { m_registrationRefusal.reset(); }
    // Dynamic registrations get a client secret unless they ask for "none".
    void addClient(Client client);
    std::optional<Client> client(const QString& clientID) const;
    // The dynamically registered clients, in order.
    QList<Client> registeredClients() const;

    // The authorization page redirects with this error (and description)
    // instead of a code; none: with a code again.
    void setAuthorizationError(std::optional<QString> error, std::optional<QString> description = {});
    // The redirect's "iss": none sends issuer() when the metadata says it is
    // supported; a text sends that text instead.
    void setAuthorizationIss(std::optional<QString> iss) { m_authorizationIss = std::move(iss); }
    // The redirect's "state" in place of the request's.
    void setAuthorizationState(std::optional<QString> state) { m_authorizationState = std::move(state); }
    // Where the last authorization page sent the browser (the scheme callback
    // a test hands over as a link, say); empty before any.
    const QUrl& lastAuthorizationRedirect() const { return m_lastRedirect; }

    // "expires_in" of issued tokens: a number, a string, or null to leave
    // it out. 3600 unless set.
    void setExpiresIn(nlohmann::json expiresIn) { m_expiresIn = std::move(expiresIn); }
    // Whether a refresh hands out a new refresh token (and retires the old one).
    void setRotatesRefreshTokens(bool rotates) { m_rotates = rotates; }
    // Whether token answers carry "scope".
    void setAnswersScope(bool answers) { m_answersScope = answers; }
    // The next token requests are answered with these instead, in order
    // (redirects and HTML pages included); nothing is issued for them.
    void queueTokenAnswer(int status, const QByteArray& body, const HttpResponder::Headers& headers = {});
    // The revocation endpoint answers this status (200 unless set).
    void setRevocationStatus(int status) { m_revocationStatus = status; }

    // Whether a resource server should accept this access token: issued
    // here and neither revoked nor invalidated.
    bool isAccessTokenValid(const QString& token) const;
    // The same for an "Authorization" header value ("Bearer <token>").
    bool acceptsAuthorization(const QByteArray& authorization) const;
    // Every access token issued so far stops being accepted (refresh tokens
    // stay good), as when a server rejects a token early.
    void invalidateAccessTokens();
    // The refresh tokens that would still be honoured.
    QSet<QString> liveRefreshTokens() const;
    // Tokens that reached the revocation endpoint, in order.
    const QStringList& revokedTokens() const { return m_revokedTokens; }

    // From now on every request is recorded and never answered (the
    // connection stays open), for bounding deadlines and cancellation.
    void setSilent(bool silent) { m_silent = silent; }

    // The form fields of each request to the path, in order.
    QList<QHash<QString, QString>> forms(const QString& path) const;

protected:
    void handle(const HttpRequest& request, std::shared_ptr<HttpResponder> responder) override;

private:
    // What one code was issued for.
    struct Grant {
        QString clientID;
        QString redirectURI;
        QString codeChallenge;
        QString resource;
        QString scope;
    };
    // What one refresh token stands for.
    struct RefreshGrant {
        QString clientID;
        QString scope;
        QString resource;
    };
    struct RegistrationRefusal {
        int status;
        QByteArray body;
        std::optional<QString> onlyScheme;
    };
    struct TokenAnswer {
        int status;
        QByteArray body;
        HttpResponder::Headers headers;
    };

    FakeOAuthServer(std::unique_ptr<QTcpServer> listener, QSslCertificate certificate);

    QString serverMetadataPath() const;
    QByteArray serverMetadataDocument() const;
    void routeServerMetadata();

    void answerRegistration(const HttpRequest& request, HttpResponder& responder);
    void answerAuthorization(const HttpRequest& request, HttpResponder& responder);
    void answerToken(const HttpRequest& request, HttpResponder& responder);
    void answerRevocation(const HttpRequest& request, HttpResponder& responder);

    // The client that authenticated as its method demands, or none.
    std::optional<Client> authenticatedClient(const HttpRequest& request, const QHash<QString, QString>& form) const;
    bool admitsRedirect(const Client& client, const QString& redirectURI) const;
    void answerCodeGrant(const QHash<QString, QString>& form, const Client& client, HttpResponder& responder);
    void answerRefreshGrant(const QHash<QString, QString>& form, const Client& client, HttpResponder& responder);
    QString newRefreshToken(const RefreshGrant& grant);
    // A new access token of the refresh token's grant, answered with the
    // refresh token when it is new.
    void issueTokens(const QString& refreshToken, bool answersRefreshToken, HttpResponder& responder);

    QSslCertificate m_certificate;
    ServerMetadata m_serverMetadata;
    ResourceMetadata m_resourceMetadata;
    QString m_resourceMetadataPath = QStringLiteral("/resource-metadata");

    std::optional<RegistrationRefusal> m_registrationRefusal;
    QHash<QString, Client> m_clients; // by client id
    QStringList m_registeredClientIDs;

    std::optional<QString> m_authorizationError;
    std::optional<QString> m_authorizationErrorDescription;
    std::optional<QString> m_authorizationIss;
    std::optional<QString> m_authorizationState;
    QUrl m_lastRedirect;
    QHash<QString, Grant> m_grants; // by code

    nlohmann::json m_expiresIn = 3600;
    bool m_rotates = true;
    bool m_answersScope = true;
    std::deque<TokenAnswer> m_tokenAnswers;
    int m_revocationStatus = 200;

    QHash<QString, RefreshGrant> m_refreshGrants; // the live refresh tokens
    QHash<QString, QString> m_accessTokenGrants; // live access token to its refresh token
    QStringList m_revokedTokens;
    int m_issued = 0;
    bool m_silent = false;
};

} // namespace testsupport
