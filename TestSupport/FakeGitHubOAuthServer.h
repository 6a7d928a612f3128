#pragma once

#include "LoopbackHttpServer.h"
#include "SelfSignedCertificate.h"

#include "GitHubAuth/GitHubAuthConfiguration.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

namespace testsupport {

// GitHub's OAuth side as the sign-in sees it, over HTTPS on 127.0.0.1 with a
// certificate trusted while the server lives: the authorization page
// (authorize(), which plays the person's browser), the token exchange
// (codes checked against their PKCE challenge, client id and secret), and
// "/user" for the issued token. Every request is recorded.
class FakeGitHubOAuthServer : public LoopbackHttpServer {
    Q_OBJECT

public:
    static inline const QString clientID = QStringLiteral("Iv1.testclient0000");
    static inline const QString clientSecret = QStringLiteral("test-client-secret-0000");
    static inline const QString tokenPath = QStringLiteral("/login/oauth/access_token");
    static inline const QString userPath = QStringLiteral("/user");

    // Throws when no certificate can be made.
    static std::unique_ptr<FakeGitHubOAuthServer> start();

    // https://127.0.0.1:<port>, serving as web and API base address.
    QUrl baseAddress() const;

    // What the authorization page does once the person allowed access: the
    // redirect address of the request with a fresh code and its state.
    QUrl authorize(const QUrl& authorizationURL);

    // The "/user" answer for the issued token (the account JSON by default).
    void setAccountJson(const QByteArray& json) { m_accountJson = json; }
    // The next token exchange answers this instead.
    void setTokenAnswer(int status, const QByteArray& body) { m_tokenAnswer = {status, body}; }
    void setUserAnswer(int status, const QByteArray& body) { m_userAnswer = {status, body}; }

    // The token issued by the last successful exchange.
    const QString& issuedToken() const { return m_issuedToken; }

    // A form body decoded as application/x-www-form-urlencoded.
    static QHash<QString, QString> formFields(const QByteArray& body);

private:
    FakeGitHubOAuthServer(std::unique_ptr<QTcpServer> listener, const QSslCertificate& certificate);

    void answerTokenExchange(const HttpRequest& request, std::shared_ptr<HttpResponder> responder);
    void answerUser(const HttpRequest& request, std::shared_ptr<HttpResponder> responder);

    ScopedCertificateTrust m_trust;
    // Issued code → its challenge and redirect address.
    QHash<QString, std::pair<QString, QString>> m_codes;
    QByteArray m_accountJson = QByteArrayLiteral(R"({"id":583231,"login":"octo-person","name":"Octo Person"})");
    std::optional<std::pair<int, QByteArray>> m_tokenAnswer;
    std::optional<std::pair<int, QByteArray>> m_userAnswer;
    QString m_issuedToken;
    int m_issued = 0;
};

// Points the GitHub sign-in at the server with its client id and secret
// while it lives, then restores the configuration that was there before.
class ScopedGitHubAuthConfiguration {
public:
    explicit ScopedGitHubAuthConfiguration(const duzudevi::GitHubAuthConfiguration& configuration);
    ~ScopedGitHubAuthConfiguration();
    ScopedGitHubAuthConfiguration(const ScopedGitHubAuthConfiguration&) = delete;
    ScopedGitHubAuthConfiguration& operator=(const ScopedGitHubAuthConfiguration&) = delete;

    // A configured sign-in pointed at the server.
    static duzudevi::GitHubAuthConfiguration pointedAt(const FakeGitHubOAuthServer& server);

private:
    duzudevi::GitHubAuthConfiguration m_previous;
};

} // namespace testsupport
