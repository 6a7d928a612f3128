#pragma once

#include "LoopbackHttpServer.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace testsupport {

// Google's OAuth 2.0 endpoints for installed applications, on loopback. The
// authorization page redirects the browser to the request's redirect_uri with
// a fresh code and the state (or with a scripted error); the token endpoint
// takes a code only with the verifier of its PKCE challenge and the client id,
// secret and redirect address it was issued for, and answers with an ID token
// in unsigned JWT form whose payload names the person and carries the nonce
// of the authorization request. Every request is recorded.
class FakeGoogleOAuth : public LoopbackHttpServer {
    Q_OBJECT

public:
    static inline const QString clientID = QStringLiteral("1234567890-testclient.apps.googleusercontent.com");
    static inline const QString clientSecret = QStringLiteral("GOCSPX-test-desktop-secret");
    static inline const QString authorizationPath = QStringLiteral("/o/oauth2/v2/auth");
    static inline const QString tokenPath = QStringLiteral("/token");

    struct Person {
        QString email = QStringLiteral("person@example.com");
        QString name = QStringLiteral("Pat Example");
    };

    explicit FakeGoogleOAuth(QObject* parent = nullptr);

    QUrl authorizationEndpoint() const { return url(authorizationPath); }
    QUrl tokenEndpoint() const { return url(tokenPath); }

    void setPerson(const Person& person) { m_person = person; }
    // The authorization page redirects with this error instead of a code
    // (none: with a code again).
    void setAuthorizationError(std::optional<QString> error) { m_authorizationError = std::move(error); }
    // The next token request is answered with this instead.
    void setTokenAnswer(int status, const QByteArray& body) { m_tokenAnswer = {status, body}; }

    // The ID token the token endpoint issues for this payload.
    static QString identityToken(const QByteArray& payloadJson);

    // The ID token of the last successful exchange.
    const QString& issuedIdentityToken() const { return m_issuedIdentityToken; }

private:
    // What a code was issued for.
    struct Grant {
        QString clientID;
        QString redirectURI;
        QString codeChallenge;
        QString nonce;
    };

    void answerAuthorization(const HttpRequest& request, std::shared_ptr<HttpResponder> responder);
    void answerToken(const HttpRequest& request, std::shared_ptr<HttpResponder> responder);
    bool isValidExchange(const QHash<QString, QString>& form, const Grant& grant) const;
    QByteArray payloadFor(const Grant& grant) const;

    Person m_person;
    std::optional<QString> m_authorizationError;
    std::optional<std::pair<int, QByteArray>> m_tokenAnswer;
    QHash<QString, Grant> m_grants; // by code
    QString m_issuedIdentityToken;
    int m_issued = 0;
};

} // namespace testsupport
