/*
 * Runs an HTTPS server that plays both the web and the API side of a GitHub sign-in. start() sets
 * up TLS with a certificate shared by the whole process, and the constructor adds trust and the
 * two routes. authorize() is called directly instead of over HTTP and leaves a code for the token
 * exchange, whose token the user read then expects. The scoped class at the end swaps the
 * sign-in's global configuration and puts it back.
 */
#include "FakeGitHubOAuthServer.h"

#include "GitHub/Pkce.h"

#include <QSslServer>
#include <QUrlQuery>

#include <stdexcept>

namespace testsupport {

namespace {

const QString host = QStringLiteral("127.0.0.1");

// Made on the first call and kept for the process, so later servers present the same certificate.
// A failed attempt is kept too, with its reason.
const SelfSignedCertificate& serverCertificate()
{
    static const SelfSignedCertificate made = SelfSignedCertificate::make(host, {}, {host});
    return made;
}

} // namespace

std::unique_ptr<FakeGitHubOAuthServer> FakeGitHubOAuthServer::start()
{
    const SelfSignedCertificate& made = serverCertificate();
    if (!made.unavailableReason.isEmpty())
        throw std::runtime_error(made.unavailableReason.toStdString());
    auto listener = std::make_unique<QSslServer>();
    // Starting from the default configuration leaves the other TLS settings as Qt has them; the
    // key must belong to the certificate.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(made.certificate);
    tls.setPrivateKey(made.key);
    listener->setSslConfiguration(tls);
    // The constructor is private, so std::make_unique cannot call it.
    return std::unique_ptr<FakeGitHubOAuthServer>(new FakeGitHubOAuthServer(std::move(listener), made.certificate));
}

// The base takes the listener before trust is set up, and as a member of the derived class the
// trust ends before the base is destroyed.
FakeGitHubOAuthServer::FakeGitHubOAuthServer(std::unique_ptr<QTcpServer> listener, const QSslCertificate& certificate)
    : LoopbackHttpServer(std::move(listener))
    , m_trust(certificate)
{
    route("POST", tokenPath, [this](const HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
        answerTokenExchange(request, std::move(responder));
    });
    route("GET", userPath, [this](const HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
        answerUser(request, std::move(responder));
    });
}

QUrl FakeGitHubOAuthServer::baseAddress() const
{
    return QUrl(QStringLiteral("https://%1:%2").arg(host).arg(port()));
}

QUrl FakeGitHubOAuthServer::authorize(const QUrl& authorizationURL)
{
    const QUrlQuery asked(authorizationURL);
    const QString code = QStringLiteral("code-%1").arg(++m_issued);
    const QString redirect = asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
    // The challenge is base64url text, which has no characters that need escaping, so it is stored
    // without full decoding.
    m_codes.insert(code, {asked.queryItemValue(QStringLiteral("code_challenge")), redirect});
    QUrl back(redirect);
    QUrlQuery answer;
    answer.addQueryItem(QStringLiteral("code"), code);
    answer.addQueryItem(QStringLiteral("state"), asked.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
    // Replaces any query the redirect address already had.
    back.setQuery(answer);
    return back;
}

// Splits each pair at its first "=", so later ones stay in the value; a repeated name keeps its
// last value.
QHash<QString, QString> FakeGitHubOAuthServer::formFields(const QByteArray& body)
{
    QHash<QString, QString> fields;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        // Plus signs become spaces before percent-decoding, so an escaped plus survives: "a%2Bb+c"
        // becomes "a%2Bb c" and then "a+b c".
        const auto decode = [](QByteArray text) { return QUrl::fromPercentEncoding(text.replace('+', ' ')); };
        fields.insert(decode(pair.left(equals)), equals < 0 ? QString() : decode(pair.mid(equals + 1)));
    }
    return fields;
}

void FakeGitHubOAuthServer::answerTokenExchange(const HttpRequest& request, std::shared_ptr<HttpResponder> responder)
{
    if (m_tokenAnswer) {
        // Taking the answer out leaves the optional empty, so the next request is checked
        // normally. No code is used up on this path.
        const auto [status, body] = *std::exchange(m_tokenAnswer, std::nullopt);
        responder->respondJson(status, body);
        return;
    }
    const QHash<QString, QString> fields = formFields(request.body);
    const auto issued = m_codes.constFind(fields.value(QStringLiteral("code")));
    const bool valid = issued != m_codes.cend() && fields.value(QStringLiteral("client_id")) == clientID
        && fields.value(QStringLiteral("client_secret")) == clientSecret
        && duzudevi::Pkce::codeChallenge(fields.value(QStringLiteral("code_verifier"))) == issued->first
        && fields.value(QStringLiteral("redirect_uri")) == issued->second;
    if (!valid) {
        // GitHub answers a failed exchange with status 200 and an error.
        responder->respondJson(200, R"({"error":"bad_verification_code","error_description":"The code passed is incorrect or expired."})");
        return;
    }
    // Only a successful exchange removes the code; after a failed one it can be tried again.
    m_codes.erase(issued);
    m_issuedToken = QStringLiteral("gho_issued%1").arg(m_issued);
    responder->respondJson(
        200, QStringLiteral(R"({"access_token":"%1","token_type":"bearer","scope":"repo,workflow,read:org"})")
                 .arg(m_issuedToken)
                 .toUtf8());
}

void FakeGitHubOAuthServer::answerUser(const HttpRequest& request, std::shared_ptr<HttpResponder> responder)
{
    if (m_userAnswer) {
        const auto [status, body] = *std::exchange(m_userAnswer, std::nullopt);
        responder->respondJson(status, body);
        return;
    }
    if (m_issuedToken.isEmpty() || request.header("authorization") != "Bearer " + m_issuedToken.toUtf8()) {
        responder->respondJson(401, R"({"message":"Bad credentials"})");
        return;
    }
    responder->respondJson(200, m_accountJson);
}

// The previous configuration is read before the body replaces it. Nested scopes must end in
// reverse order for the first one to come back.
ScopedGitHubAuthConfiguration::ScopedGitHubAuthConfiguration(const duzudevi::GitHubAuthConfiguration& configuration)
    : m_previous(duzudevi::GitHubAuth::configuration())
{
    duzudevi::GitHubAuth::setConfiguration(configuration);
}

ScopedGitHubAuthConfiguration::~ScopedGitHubAuthConfiguration()
{
    duzudevi::GitHubAuth::setConfiguration(m_previous);
}

// Only builds the configuration; it takes effect once passed to the constructor. The port is read
// here, so the server must already be listening.
duzudevi::GitHubAuthConfiguration ScopedGitHubAuthConfiguration::pointedAt(const FakeGitHubOAuthServer& server)
{
    duzudevi::GitHubAuthConfiguration configuration;
    configuration.clientID = FakeGitHubOAuthServer::clientID;
    configuration.clientSecret = FakeGitHubOAuthServer::clientSecret;
    configuration.webBaseAddress = server.baseAddress();
    configuration.apiBaseAddress = server.baseAddress();
    configuration.requestTimeout = std::chrono::seconds(10);
    return configuration;
}

} // namespace testsupport
