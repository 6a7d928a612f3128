/*
 * Plays the OAuth side of a sign-in on a server the caller supplies, by adding two routes whose
 * handlers work on this object's state. The steps depend on each other: authorize() stores a code
 * with its challenge and redirect address, the token exchange uses that code up and issues a
 * token, and the user read accepts the last issued token. An answer prepared by a test goes ahead
 * of these checks, once.
 */
#include "FakeGitHubOAuth.h"

#include "FormFields.h"

#include "Foundation/Pkce.h"

#include <QUrlQuery>

namespace testsupport {

namespace {

duzudevi::GitHubAuthConfiguration signInAt(const FakeGitHubServer& server)
{
    duzudevi::GitHubAuthConfiguration configuration;
    configuration.clientID = FakeGitHubOAuth::clientID;
    configuration.clientSecret = FakeGitHubOAuth::clientSecret;
    configuration.webBaseAddress = server.baseAddress();
    configuration.requestTimeout = std::chrono::seconds(10);
    return configuration;
}

} // namespace

FakeGitHubOAuth::FakeGitHubOAuth(FakeGitHubServer& server)
{
    // Both routes capture this object by pointer, so it has to be alive whenever the server
    // handles either path.
    server.route("POST", tokenPath, [this](const HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
        answerTokenExchange(request, std::move(responder));
    });
    server.route("GET", userPath, [this](const HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
        answerUser(request, std::move(responder));
    });
}

QUrl FakeGitHubOAuth::authorize(const QUrl& authorizationURL)
{
    const QUrlQuery asked(authorizationURL);
    const QString code = QStringLiteral("code-%1").arg(++m_issued);
    // Full decoding turns %3A and %2F back into ":" and "/", so the address can be parsed here and
    // compared with the decoded form field later.
    const QString redirect = asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
    m_codes.insert(code, {asked.queryItemValue(QStringLiteral("code_challenge")), redirect});
    QUrl back(redirect);
    QUrlQuery answer;
    answer.addQueryItem(QStringLiteral("code"), code);
    answer.addQueryItem(QStringLiteral("state"), asked.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
    back.setQuery(answer);
    return back;
}

void FakeGitHubOAuth::answerTokenExchange(const HttpRequest& request, std::shared_ptr<HttpResponder> responder)
{
    if (m_tokenAnswer) {
        const auto [status, body] = *std::exchange(m_tokenAnswer, std::nullopt);
        responder->respondJson(status, body);
        return;
    }
    const QHash<QString, QString> fields = formFields(request.body);
    const auto issued = m_codes.constFind(fields.value(QStringLiteral("code")));
    // The lookup result is tested first, because the later conditions read the entry it points to.
    const bool valid = issued != m_codes.cend() && fields.value(QStringLiteral("client_id")) == clientID
        && fields.value(QStringLiteral("client_secret")) == clientSecret
        && duzudevi::Pkce::codeChallenge(fields.value(QStringLiteral("code_verifier"))) == issued->first
        && fields.value(QStringLiteral("redirect_uri")) == issued->second;
    if (!valid) {
        // GitHub answers a failed exchange with status 200 and an error.
        responder->respondJson(
            200, R"({"error":"bad_verification_code","error_description":"The code passed is incorrect or expired."})");
        return;
    }
    m_codes.erase(issued);
    // The number is the count of codes issued so far, not that of the exchanged code: after two
    // authorize() calls, exchanging "code-1" gives "gho_issued2".
    m_issuedToken = QStringLiteral("gho_issued%1").arg(m_issued);
    responder->respondJson(
        200, QStringLiteral(R"({"access_token":"%1","token_type":"bearer","scope":"repo,workflow,read:org"})")
                 .arg(m_issuedToken)
                 .toUtf8());
}

void FakeGitHubOAuth::answerUser(const HttpRequest& request, std::shared_ptr<HttpResponder> responder)
{
    if (m_userAnswer) {
        const auto [status, body] = *std::exchange(m_userAnswer, std::nullopt);
        responder->respondJson(status, body);
        return;
    }
    // Without the empty check, a bare "Bearer " would match before any exchange has taken place.
    if (m_issuedToken.isEmpty() || request.header("authorization") != "Bearer " + m_issuedToken.toUtf8()) {
        responder->respondJson(401, R"({"message":"Bad credentials"})");
        return;
    }
    responder->respondJson(200, m_accountJson);
}

ScopedGitHubSignInServer::ScopedGitHubSignInServer(const FakeGitHubServer& server)
    : m_api(server)
    , m_signIn(signInAt(server))
{
}

} // namespace testsupport
