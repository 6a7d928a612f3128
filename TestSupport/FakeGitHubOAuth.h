#pragma once

#include "FakeGitHubServer.h"

#include "ScopedGitHubAuthConfiguration.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace testsupport {

// GitHub's OAuth side on a fake GitHub, as the sign-in sees it: the
// authorization page (authorize(), which plays the person's browser), the
// token exchange (codes checked against their PKCE challenge, redirect
// address, client id and secret), and "/user" for the issued token.
class FakeGitHubOAuth {
public:
    static inline const QString clientID = QStringLiteral("Iv1.testclient0000");
    static inline const QString clientSecret = QStringLiteral("test-client-secret-0000");
    static inline const QString tokenPath = QStringLiteral("/login/oauth/access_token");
    static inline const QString userPath = QStringLiteral("/user");

    // Answers the token exchange and "/user" on the server, which must
    // outlive this.
    explicit FakeGitHubOAuth(FakeGitHubServer& server);
    FakeGitHubOAuth(const FakeGitHubOAuth&) = delete;
    FakeGitHubOAuth& operator=(const FakeGitHubOAuth&) = delete;

    // What the authorization page does once the person allowed access: the
    // request's redirect address with a fresh code and its state.
    QUrl authorize(const QUrl& authorizationURL);

    // The "/user" answer for the issued token.
    void setAccountJson(const QByteArray& json) { m_accountJson = json; }
    // The next token exchange or "/user" read answers this instead.
    void setTokenAnswer(int status, const QByteArray& body) { m_tokenAnswer = {status, body}; }
    void setUserAnswer(int status, const QByteArray& body) { m_userAnswer = {status, body}; }

    // The token issued by the last successful exchange.
    const QString& issuedToken() const { return m_issuedToken; }

private:
    void answerTokenExchange(const HttpRequest& request, std::shared_ptr<HttpResponder> responder);
    void answerUser(const HttpRequest& request, std::shared_ptr<HttpResponder> responder);

    // Issued code → its challenge and redirect address.
    QHash<QString, std::pair<QString, QString>> m_codes;
    QByteArray m_accountJson = QByteArrayLiteral(R"({"id":583231,"login":"octo-person","name":"Octo Person"})");
    std::optional<std::pair<int, QByteArray>> m_tokenAnswer;
    std::optional<std::pair<int, QByteArray>> m_userAnswer;
    QString m_issuedToken;
    int m_issued = 0;
};

// Points the GitHub sign-in (and the GitHub client, which reads the signed-in
// user) at the fake GitHub with its client id and secret while it lives,
// then restores what was there before.
class ScopedGitHubSignInServer {
public:
    explicit ScopedGitHubSignInServer(const FakeGitHubServer& server);
    ScopedGitHubSignInServer(const ScopedGitHubSignInServer&) = delete;
    ScopedGitHubSignInServer& operator=(const ScopedGitHubSignInServer&) = delete;

private:
    ScopedGitHubAPI m_api;
    ScopedGitHubAuthConfiguration m_signIn;
};

} // namespace testsupport
