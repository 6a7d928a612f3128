/*
 * Plays Google's authorization page and token endpoint for a sign-in with PKCE. The authorization
 * request is answered with a redirect carrying a code, and what was asked is kept as a grant under
 * that code. The token request must match its grant and uses it up, in return for an identity
 * token built from the grant and the test's person. A test can prepare an error for the first step
 * or a one-time answer for the second.
 */
#include "FakeGoogleOAuth.h"

#include "Base64URL.h"

#include "FormFields.h"

#include "Foundation/Pkce.h"
#include "Json/Json.h"
#include "Json/JsonText.h"

namespace testsupport {

namespace {

// Every refused exchange gets this same body, so the client cannot tell which check failed.
const QByteArray invalidGrant = QByteArrayLiteral(R"({"error":"invalid_grant","error_description":"Bad Request"})");

} // namespace

FakeGoogleOAuth::FakeGoogleOAuth(QObject* parent)
    : LoopbackHttpServer(parent)
{
    route("GET", authorizationPath, [this](const HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
        answerAuthorization(request, std::move(responder));
    });
    route("POST", tokenPath, [this](const HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
        answerToken(request, std::move(responder));
    });
}

// Has the three dot-separated parts of a JWT. The payload can be decoded, but the signature is
// fixed text that no key verifies.
QString FakeGoogleOAuth::identityToken(const QByteArray& payloadJson)
{
    const QByteArray header = base64URL(R"({"alg":"RS256","kid":"test","typ":"JWT"})");
    return QString::fromLatin1(header + '.' + base64URL(payloadJson) + '.' + base64URL("not-a-real-signature"));
}

void FakeGoogleOAuth::answerAuthorization(const HttpRequest& request, std::shared_ptr<HttpResponder> responder)
{
    const auto item = [&request](const char* name) {
        return request.query.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
    };
    if (item("client_id") != clientID || item("response_type") != u"code" || item("code_challenge_method") != u"S256"
        || item("code_challenge").isEmpty()) {
        responder->respond(400, "Error 400: invalid_request");
        return;
    }
    QUrlQuery answer;
    // A refusal uses the same redirect and state but issues no code. The error is not cleared
    // here, so it applies to later requests too.
    if (m_authorizationError) {
        answer.addQueryItem(QStringLiteral("error"), *m_authorizationError);
    } else {
        const QString code = QStringLiteral("4/0AtestCode%1").arg(++m_issued);
        // The nonce may be empty; payloadFor() then leaves the claim out.
        m_grants.insert(code, {item("client_id"), item("redirect_uri"), item("code_challenge"), item("nonce")});
        answer.addQueryItem(QStringLiteral("code"), code);
        answer.addQueryItem(QStringLiteral("scope"), item("scope"));
    }
    answer.addQueryItem(QStringLiteral("state"), item("state"));
    QUrl location(item("redirect_uri"));
    location.setQuery(answer);
    responder->respond(302, {}, {{"Location", location.toEncoded()}});
}

void FakeGoogleOAuth::answerToken(const HttpRequest& request, std::shared_ptr<HttpResponder> responder)
{
    if (m_tokenAnswer) {
        const auto [status, body] = *std::exchange(m_tokenAnswer, std::nullopt);
        responder->respondJson(status, body);
        return;
    }
    const QHash<QString, QString> form = formFields(request.body);
    const auto grant = m_grants.constFind(form.value(QStringLiteral("code")));
    // The content type must match exactly, so an added charset is refused. The missing-grant test
    // has to come before the grant is dereferenced.
    if (request.header("content-type") != "application/x-www-form-urlencoded" || grant == m_grants.cend()
        || !isValidExchange(form, *grant)) {
        responder->respondJson(400, invalidGrant);
        return;
    }
    // The token is built before the erase, because grant points into m_grants.
    m_issuedIdentityToken = identityToken(payloadFor(*grant));
    m_grants.erase(grant);
    duzudevi::Json answer;
    answer["access_token"] = "ya29.test-access-token";
    answer["expires_in"] = 3599;
    answer["id_token"] = m_issuedIdentityToken;
    answer["scope"] = "openid email profile";
    answer["token_type"] = "Bearer";
    responder->respondJson(200, duzudevi::JsonText::compact(answer));
}

// The redirect address must equal the one from the authorization request, and hashing the verifier
// must give the challenge sent there.
bool FakeGoogleOAuth::isValidExchange(const QHash<QString, QString>& form, const Grant& grant) const
{
    return form.value(QStringLiteral("grant_type")) == u"authorization_code"
        && form.value(QStringLiteral("client_id")) == grant.clientID
        && form.value(QStringLiteral("client_secret")) == clientSecret
        && form.value(QStringLiteral("redirect_uri")) == grant.redirectURI
        && duzudevi::Pkce::codeChallenge(form.value(QStringLiteral("code_verifier"))) == grant.codeChallenge;
}

// Audience and nonce come from the grant, email and name from the test's person; the issuer,
// subject and verified flag are fixed.
QByteArray FakeGoogleOAuth::payloadFor(const Grant& grant) const
{
    duzudevi::Json payload;
    payload["aud"] = grant.clientID;
    payload["email"] = m_person.email;
    payload["email_verified"] = true;
    payload["iss"] = "https://accounts.google.com";
    payload["name"] = m_person.name;
    if (!grant.nonce.isEmpty())
        payload["nonce"] = grant.nonce;
    payload["sub"] = "110169484474386276334";
    return duzudevi::JsonText::compact(payload);
}

} // namespace testsupport
