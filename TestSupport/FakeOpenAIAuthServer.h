#pragma once

#include "LoopbackHttpServer.h"

#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"
#include "Json/Json.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <deque>
#include <optional>
#include <utility>

namespace testsupport {

// The OpenAI sign-in service on loopback: the authorize page (redirects to
// the given redirect_uri with a code and the state), the token endpoint
// (authorization_code grants checked against the PKCE challenge, and
// refresh_token grants that rotate the refresh token), and the device-code
// endpoints. Tokens are unsigned JWTs whose claims name the configured
// account. Every request is recorded (requests(path) of the base class).
class FakeOpenAIAuthServer : public LoopbackHttpServer {
    Q_OBJECT

public:
    static inline const QString clientID = QStringLiteral("app_test_client_id_000000000");
    static inline const QString authorizePath = QStringLiteral("/oauth/authorize");
    static inline const QString tokenPath = QStringLiteral("/oauth/token");
    static inline const QString userCodePath = QStringLiteral("/api/accounts/deviceauth/usercode");
    static inline const QString devicePollPath = QStringLiteral("/api/accounts/deviceauth/token");
    // The API origin whose "/auth" claim the issued tokens carry, as the
    // service's own do; whatever origin the build's API has.
    static inline const QString claimOrigin = QStringLiteral("https://api.openai.com");

    struct Account {
        QString accountID = QStringLiteral("account-1");
        QString email = QStringLiteral("person@example.com");
        QString planType = QStringLiteral("plus");
    };

    // How the poll endpoint answers, one entry per poll; once the script
    // runs out every poll is approved.
    enum class DevicePoll { pending, slowDown, approved };

    explicit FakeOpenAIAuthServer(QObject* parent = nullptr);

    // The issuer base URL: http://127.0.0.1:<port>, no path.
    QUrl issuer() const;
    // The sign-in pointed at this server: its issuer and client id, the
    // claims' origin, a listener on any free port, and a short request time-out.
    duzudevi::ChatGPTAuthConfiguration configuration() const;

    // Whose tokens are issued from now on.
    void setAccount(const Account& account) { m_account = account; }
    // The origin whose claims the issued tokens carry, for a client whose
    // API origin is not the service's own (a fake model server's).
    void setClaimOrigin(const QString& origin) { m_claimOrigin = origin; }
    // The "exp" claim of issued access tokens, counted from issue.
    void setAccessTokenLifetime(std::chrono::seconds lifetime) { m_accessTokenLifetime = lifetime; }

    // The next token request answers this instead of its normal answer.
    void failNextTokenRequest(int status, const QByteArray& body);
    // Every token answer waits this long, so concurrent callers overlap.
    void setTokenDelay(std::chrono::milliseconds delay) { m_tokenDelay = delay; }
    // The authorize page redirects with ?error=<error>&state=<state> instead of a code.
    void denyAuthorization(const QString& error) { m_authorizationError = error; }

    void setUserCodeAnswer(int status, const QByteArray& body);
    void setDevicePollScript(QList<DevicePoll> script) { m_pollScript = {script.begin(), script.end()}; }

    // The refresh token that the service accepts now (the last one issued).
    QString currentRefreshToken() const { return m_currentRefreshToken; }
    // Issues a fresh token answer (id, access and refresh token) for the account.
    QByteArray issueTokens();
    // A JWT with these claims, an empty header and no signature.
    static QString makeJwt(const duzudevi::Json& claims);
    // A form body decoded as application/x-www-form-urlencoded, in order.
    static QList<std::pair<QString, QString>> formFields(const QByteArray& body);

private:
    struct IssuedCode {
        QString codeChallenge;
        QString redirectURI;
    };

    void authorize(const HttpRequest& request, std::shared_ptr<HttpResponder> responder);
    void answerTokenRequest(const HttpRequest& request, std::shared_ptr<HttpResponder> responder);
    std::pair<int, QByteArray> tokenAnswer(const HttpRequest& request);
    std::pair<int, QByteArray> codeExchangeAnswer(const QList<std::pair<QString, QString>>& fields);
    std::pair<int, QByteArray> refreshAnswer(const duzudevi::Json& fields);
    void answerDevicePoll(const HttpRequest& request, std::shared_ptr<HttpResponder> responder);
    QString issueCode(const QString& codeChallenge, const QString& redirectURI);

    Account m_account;
    QString m_claimOrigin = claimOrigin;
    std::chrono::seconds m_accessTokenLifetime{3600};
    std::chrono::milliseconds m_tokenDelay{0};
    std::deque<std::pair<int, QByteArray>> m_tokenFailures;
    std::optional<QString> m_authorizationError;
    std::pair<int, QByteArray> m_userCodeAnswer;
    std::deque<DevicePoll> m_pollScript;
    QHash<QString, IssuedCode> m_codes;
    QString m_currentRefreshToken;
    int m_issued = 0;
};

} // namespace testsupport
