#pragma once

#include "LoopbackHttpServer.h"

#include "Json/Json.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace testsupport {

// Holds back the answers given it until the test releases them, so a test
// decides the order in which requests finish.
class AnswerGate : public QObject {
    Q_OBJECT

public:
    void release() { emit released(); }

signals:
    void released();
};

// The product's backend on 127.0.0.1: the sign-in, token, account and plan
// routes and the Apple sign-in page. Every request is recorded. A route
// answers with the next scripted answer of its queue when there is one, and
// otherwise with its standing answer:
// - POST auth/apple, auth/google: new tokens and the signed-in user;
// - POST auth/refresh: new tokens for a refresh token it issued, else 401;
// - POST auth/revoke: 200 {} (the token stops refreshing);
// - GET auth/models: modelsAnswer, one free model;
// - routes that need a bearer token answer 401 to a token it did not issue
//   (or withdrew), else their standing body.
// - GET auth/prompts (bearer): the published prompt set, or 304 when
//   "If-None-Match" carries its stamp in quotes.
// - the runtime service ("runtime/..."), server projects ("projects...") and
//   device builds ("device-builds/..."): bearer routes that answer what the
//   test scripts (404 otherwise).
// The Apple page redirects to tarnwick://apple-sign-in with the state it was
// given, an identity token and a user, or with an error.
class FakeVoskBackend : public LoopbackHttpServer {
    Q_OBJECT

public:
    struct Answer {
        Answer(int status = 200, QByteArray body = {}, HttpResponder::Headers headers = {})
            : status(status), body(std::move(body)), headers(std::move(headers))
        {
        }
        static Answer delayed(int status, QByteArray body, std::chrono::milliseconds delay);
        static Answer stalled();
        // Answer only once the gate is released.
        static Answer heldBy(std::shared_ptr<AnswerGate> gate, int status, QByteArray body);

        int status = 200;
        QByteArray body;
        HttpResponder::Headers headers;
        // Answer only after this pause (to hold a request in flight).
        std::chrono::milliseconds delay{0};
        // Never answer.
        bool stall = false;
        std::shared_ptr<AnswerGate> gate;
    };

    struct Tokens {
        QString accessToken;
        QString refreshToken;
    };

    // What the Apple page sends the browser back with.
    struct AppleSignInOutcome {
        // When set, the redirect carries only the state and this error code.
        std::optional<QString> error;
        // None leaves "id_token" out.
        std::optional<QString> idToken = QStringLiteral("apple-identity-token");
        // JSON text of the user; none leaves "user" out.
        std::optional<QByteArray> userJson = QByteArray(R"({"name":{"firstName":"Ada","lastName":"Lovelace"},"email":"ada@example.com"})");
    };

    // The standing model list: one free model, in the backend's snake case.
    static inline const QByteArray modelsAnswer =
        R"({"models":[{"id":"glm-fast","tier":"free","name":"GLM Fast","mode":"m2","api_format":"chat_completions",)"
        R"("context_window":983040,"accepts_images":true,"icon":"zai","is_default":true}]})";

    static inline const QString userJsonOfSignIn = QStringLiteral(R"({"id":42,"email":"ada@example.com","name":"Ada"})");

    explicit FakeVoskBackend(QObject* parent = nullptr);

    // "http://127.0.0.1:<port>/", the base address for the client.
    QUrl baseURL() const;

    // The next request of method and path gets this answer (queued in order).
    void enqueue(const QByteArray& method, const QString& path, Answer answer);
    void enqueue(const QByteArray& method, const QString& path, int status, const QByteArray& body = "{}");
    // The answer of the route once its queue is empty (tokens are still
    // checked for bearer routes).
    void setStandingAnswer(const QByteArray& method, const QString& path, Answer answer);

    // A session the backend knows, as after a sign-in.
    Tokens issueTokens();
    // The token is refused from now on (answers 401 on bearer routes).
    void withdrawAccessToken(const QString& accessToken);
    void withdrawRefreshToken(const QString& refreshToken);
    bool isValidAccessToken(const QString& accessToken) const;
    // "expires_in" of the token answers; none leaves it out.
    void setExpiresIn(std::optional<int> seconds) { m_expiresIn = seconds; }
    // The "user" of sign-in answers (JSON text); none leaves it out.
    void setSignInUserJson(std::optional<QString> json) { m_signInUserJson = std::move(json); }
    // Whether refresh answers carry a user, and a new refresh token.
    void setRefreshAnswerCarriesUser(bool carries) { m_refreshCarriesUser = carries; }
    void setRefreshRotatesRefreshToken(bool rotates) { m_rotateRefreshToken = rotates; }

    // The prompt set GET auth/prompts serves: {"stamp", "blocks"}.
    void publishPromptSet(const QString& stamp, const duzudevi::Json& blocks);

    void setAppleSignInOutcome(AppleSignInOutcome outcome) { m_appleOutcome = std::move(outcome); }

    // The recorded requests of one method and path ("auth/refresh" or
    // "/auth/refresh"), in order.
    QList<HttpRequest> requests(const QByteArray& method, const QString& path) const;
    int count(const QByteArray& method, const QString& path) const;
    using LoopbackHttpServer::requests;

    // The refresh tokens that were revoked, in order.
    QStringList revokedRefreshTokens() const { return m_revoked; }

protected:
    void handle(const HttpRequest& request, std::shared_ptr<HttpResponder> responder) override;

    // For fakes built on this one: whether a test scripted the next answer
    // of the route, and how an answer goes out (its gate, delay or stall).
    bool hasScriptedAnswer(const QByteArray& method, const QString& path) const;
    static void send(std::shared_ptr<HttpResponder> responder, Answer answer);

private:
    static QString routeKey(const QByteArray& method, const QString& path);
    static QString normalizedPath(const QString& path);

    std::optional<Answer> scriptedAnswer(const QString& key);
    Answer standingAnswer(const HttpRequest& request, const QString& key);
    Answer tokenAnswer(bool withUser);
    Answer refreshAnswer(const HttpRequest& request);
    Answer revokeAnswer(const HttpRequest& request);
    Answer promptsAnswer(const HttpRequest& request) const;
    Answer appleSignInPage(const HttpRequest& request) const;
    bool needsBearer(const QString& key) const;
    bool carriesValidBearer(const HttpRequest& request) const;

    QHash<QString, QList<Answer>> m_queues;
    QHash<QString, Answer> m_standing;
    QSet<QString> m_accessTokens;
    QSet<QString> m_refreshTokens;
    QStringList m_revoked;
    int m_issued = 0;
    std::optional<int> m_expiresIn = 1800;
    std::optional<QString> m_signInUserJson = userJsonOfSignIn;
    bool m_refreshCarriesUser = false;
    bool m_rotateRefreshToken = true;
    AppleSignInOutcome m_appleOutcome;
    QString m_promptStamp = QStringLiteral("prompts-1");
    QByteArray m_promptSet = R"({"blocks":{},"stamp":"prompts-1"})";
};

} // namespace testsupport
