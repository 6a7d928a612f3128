/*
 * Answers a client's sign-in requests from in-memory state, so that a test can run whole login
 * flows against a loopback port. A code is issued by the authorize page or by an approved device
 * poll, is stored with its challenge and redirect URI, and is redeemed at the token endpoint for a
 * set of tokens. Each issue of tokens replaces the current refresh token, which a later refresh
 * has to present. Queued token failures, the poll script and the authorization error steer these
 * paths from the test.
 */
#include "FakeOpenAIAuthServer.h"

#include "Base64URL.h"

#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QTimer>
#include <QUrlQuery>

using duzudevi::Json;

namespace testsupport {

namespace {

// Computed here rather than with the library's PKCE code, so the check is
// independent of the code under test.
QString s256(const QString& verifier)
{
    return QString::fromLatin1(base64URL(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)));
}

QByteArray jsonText(const Json& value)
{
    return duzudevi::JsonText::compact(value);
}

QByteArray oauthError(const QString& error, const QString& description)
{
    return jsonText({{"error", error.toStdString()}, {"error_description", description.toStdString()}});
}

QString fieldValue(const QList<std::pair<QString, QString>>& fields, const QString& name)
{
    // The first match wins when a name is repeated, and an absent field reads as empty, so the
    // callers' comparisons reject it without a separate presence check.
    for (const auto& [key, value] : fields) {
        if (key == name)
            return value;
    }
    return {};
}

QString jsonString(const Json& object, const char* key)
{
    // A missing member and one of another type both give an empty string, so a malformed refresh
    // request ends in an error answer rather than an exception.
    const auto member = object.find(key);
    return member != object.end() && member->is_string() ? QString::fromStdString(member->get<std::string>()) : QString();
}

} // namespace

FakeOpenAIAuthServer::FakeOpenAIAuthServer(QObject* parent)
    : LoopbackHttpServer(parent)
    , m_userCodeAnswer{200, R"({"device_auth_id":"device-auth-1","user_code":"ABCD-1234","interval":"5"})"}
{
    route("GET", authorizePath, [this](const HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
        authorize(request, std::move(responder));
    });
    route("POST", tokenPath, [this](const HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
        answerTokenRequest(request, std::move(responder));
    });
    // The member is read when a request arrives, so setUserCodeAnswer affects requests made after
    // it, and its answer stays until it is set again.
    route("POST", userCodePath, [this](const HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        responder->respondJson(m_userCodeAnswer.first, m_userCodeAnswer.second);
    });
    route("POST", devicePollPath, [this](const HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
        answerDevicePoll(request, std::move(responder));
    });
}

QUrl FakeOpenAIAuthServer::issuer() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

duzudevi::ChatGPTAuthConfiguration FakeOpenAIAuthServer::configuration() const
{
    duzudevi::ChatGPTAuthConfiguration configuration;
    configuration.issuer = issuer();
    configuration.clientID = clientID;
    // This is the constant, not m_claimOrigin, so setClaimOrigin changes the issued tokens but not
    // this configuration.
    configuration.openAIAPIOrigin = claimOrigin;
    configuration.loopbackPorts = {0};
    configuration.requestTimeout = std::chrono::seconds(5);
    return configuration;
}

void FakeOpenAIAuthServer::failNextTokenRequest(int status, const QByteArray& body)
{
    // Failures queue up in call order: two calls fail the next two token requests, one each, and
    // the third is answered normally.
    m_tokenFailures.emplace_back(status, body);
}

void FakeOpenAIAuthServer::setUserCodeAnswer(int status, const QByteArray& body)
{
    m_userCodeAnswer = {status, body};
}

QString FakeOpenAIAuthServer::makeJwt(const Json& claims)
{
    // Header and claims are encoded separately and joined by dots, which gives the three-part
    // shape of a JWT. The last part is fixed text, so a client that verified signatures would
    // reject it.
    return QString::fromLatin1(base64URL(R"({"alg":"none"})") + '.' + base64URL(jsonText(claims)) + ".signature");
}

QList<std::pair<QString, QString>> FakeOpenAIAuthServer::formFields(const QByteArray& body)
{
    QList<std::pair<QString, QString>> fields;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        const auto decode = [](QByteArray text) {
            // Plus signs become spaces before percent-decoding. In the other order an escaped plus
            // would be lost: "a%2Bb+c" has to give "a+b c", not "a b c".
            return QUrl::fromPercentEncoding(text.replace('+', ' '));
        };
        fields.append({decode(pair.left(equals)), equals < 0 ? QString() : decode(pair.mid(equals + 1))});
    }
    return fields;
}

QByteArray FakeOpenAIAuthServer::issueTokens()
{
    // The counter goes up first, so the first issue yields "access-1" and "refresh-1". It also
    // keeps access tokens distinct when two are issued within the same second and share an "exp".
    ++m_issued;
    const std::string accountID = m_account.accountID.toStdString();
    const std::string authClaimName = (m_claimOrigin + QStringLiteral("/auth")).toStdString();
    const Json idClaims{{"email", m_account.email.toStdString()},
                        {authClaimName, {{"chatgpt_account_id", accountID},
                                         {"chatgpt_plan_type", m_account.planType.toStdString()}}}};
    const Json accessClaims{{"exp", QDateTime::currentSecsSinceEpoch() + m_accessTokenLifetime.count()},
                            {"jti", "access-" + std::to_string(m_issued)},
                            {authClaimName, {{"chatgpt_account_id", accountID}}}};
    // Only the latest refresh token is kept, so the previous one stops working as soon as this
    // runs, even if the client never receives the answer.
    m_currentRefreshToken = QStringLiteral("refresh-%1").arg(m_issued);
    return jsonText({{"id_token", makeJwt(idClaims).toStdString()},
                     {"access_token", makeJwt(accessClaims).toStdString()},
                     {"refresh_token", m_currentRefreshToken.toStdString()},
                     {"expires_in", m_accessTokenLifetime.count()}});
}

QString FakeOpenAIAuthServer::issueCode(const QString& codeChallenge, const QString& redirectURI)
{
    const QString code = QStringLiteral("code-%1").arg(m_codes.size() + 1);
    m_codes.insert(code, {codeChallenge, redirectURI});
    return code;
}

void FakeOpenAIAuthServer::authorize(const HttpRequest& request, std::shared_ptr<HttpResponder> responder)
{
    const auto item = [&](const char* name) {
        // Values are stored decoded because the token request's form fields are decoded too; the
        // redirect URIs could not be compared otherwise.
        return request.query.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
    };
    const QString redirectURI = item("redirect_uri");
    // These checks come before a configured denial, so a malformed request gets a 400 even when
    // denyAuthorization was called.
    if (item("response_type") != u"code" || item("client_id") != clientID || item("code_challenge_method") != u"S256"
        || item("code_challenge").isEmpty() || redirectURI.isEmpty() || item("state").isEmpty()) {
        responder->respond(400, "malformed authorize request");
        return;
    }
    QUrlQuery answer;
    if (m_authorizationError)
        answer.addQueryItem(QStringLiteral("error"), *m_authorizationError);
    else
        answer.addQueryItem(QStringLiteral("code"), issueCode(item("code_challenge"), redirectURI));
    answer.addQueryItem(QStringLiteral("state"), item("state"));
    QUrl location(redirectURI);
    location.setQuery(answer);
    responder->respond(302, {}, {{"Location", location.toEncoded()}});
}

void FakeOpenAIAuthServer::answerTokenRequest(const HttpRequest& request, std::shared_ptr<HttpResponder> responder)
{
    std::pair<int, QByteArray> answer;
    // A queued failure bypasses tokenAnswer, so it neither uses up a code nor rotates the refresh
    // token, and the client can retry with the same credentials.
    if (!m_tokenFailures.empty()) {
        answer = m_tokenFailures.front();
        m_tokenFailures.pop_front();
    } else {
        answer = tokenAnswer(request);
    }
    // The answer is settled on arrival and only its delivery waits. Of two overlapping refreshes
    // with the same token, the first rotates it and the second already holds a 401. The lambda
    // keeps the responder alive until then, and the context object cancels the delivery if the
    // server is destroyed.
    QTimer::singleShot(m_tokenDelay, this, [responder, answer] { responder->respondJson(answer.first, answer.second); });
}

std::pair<int, QByteArray> FakeOpenAIAuthServer::tokenAnswer(const HttpRequest& request)
{
    // The content type selects the grant: forms carry code exchanges, everything else is parsed as
    // a JSON refresh. The match is exact, so a form type with a charset suffix takes the JSON
    // path.
    if (request.header("content-type") == "application/x-www-form-urlencoded")
        return codeExchangeAnswer(formFields(request.body));
    try {
        return refreshAnswer(duzudevi::JsonText::parse(request.body));
    } catch (const duzudevi::JsonDecodeError&) {
        return {400, oauthError("invalid_request", "The body is neither a form nor JSON.")};
    }
}

std::pair<int, QByteArray> FakeOpenAIAuthServer::codeExchangeAnswer(const QList<std::pair<QString, QString>>& fields)
{
    if (fieldValue(fields, "grant_type") != u"authorization_code" || fieldValue(fields, "client_id") != clientID)
        return {400, oauthError("invalid_request", "Unexpected grant or client.")};
    const auto issued = m_codes.constFind(fieldValue(fields, "code"));
    if (issued == m_codes.constEnd())
        return {400, oauthError("invalid_grant", "Unknown authorization code.")};
    if (issued->redirectURI != fieldValue(fields, "redirect_uri"))
        return {400, oauthError("invalid_grant", "The redirect URI differs from the authorization request.")};
    // The challenge stored at issue is compared with the hash of the verifier sent now, which ties
    // the exchange to whoever began the sign-in.
    if (issued->codeChallenge != s256(fieldValue(fields, "code_verifier")))
        return {400, oauthError("invalid_grant", "The code verifier does not match the challenge.")};
    // Erasing comes after all the checks, so a rejected exchange leaves the code usable.
    m_codes.erase(issued); // a code is good for one exchange
    return {200, issueTokens()};
}

std::pair<int, QByteArray> FakeOpenAIAuthServer::refreshAnswer(const Json& fields)
{
    if (jsonString(fields, "grant_type") != u"refresh_token" || jsonString(fields, "client_id") != clientID)
        return {400, oauthError("invalid_request", "Unexpected grant or client.")};
    // Before the first issue the current token is empty, and so is a missing "refresh_token"
    // field. Without the isEmpty test the two would match and yield tokens.
    if (m_currentRefreshToken.isEmpty() || jsonString(fields, "refresh_token") != m_currentRefreshToken)
        return {401, jsonText({{"error", {{"code", "refresh_token_invalidated"}, {"message", "Sign in again."}}}})};
    return {200, issueTokens()};
}

void FakeOpenAIAuthServer::answerDevicePoll(const HttpRequest&, std::shared_ptr<HttpResponder> responder)
{
    DevicePoll poll = DevicePoll::approved;
    if (!m_pollScript.empty()) {
        poll = m_pollScript.front();
        m_pollScript.pop_front();
    }
    switch (poll) {
    case DevicePoll::pending:
        responder->respondJson(403, jsonText({{"error", {{"message", "Authorization is pending."}}}}));
        return;
    case DevicePoll::slowDown:
        responder->respondJson(400, jsonText({{"error", "slow_down"}}));
        return;
    case DevicePoll::approved: {
        // Here the server makes up the verifier and hands it over with the code, since the device
        // client sent no challenge. The exchange must then name this same redirect URI. With no
        // codes outstanding, "device-verifier-1" goes with "code-1", as issueCode counts from the
        // same size.
        const QString verifier = QStringLiteral("device-verifier-%1").arg(m_codes.size() + 1);
        const QString redirectURI = issuer().toString() + QStringLiteral("/deviceauth/callback");
        const QString code = issueCode(s256(verifier), redirectURI);
        responder->respondJson(200, jsonText({{"authorization_code", code.toStdString()},
                                              {"code_verifier", verifier.toStdString()},
                                              {"code_challenge", s256(verifier).toStdString()}}));
        return;
    }
    }
}

} // namespace testsupport
