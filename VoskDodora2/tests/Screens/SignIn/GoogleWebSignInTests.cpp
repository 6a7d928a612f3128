/*
 * Signs in with Google through the browser against a local fake: the sign-in starts a loopback
 * listener, opens the authorization page, takes the redirect that carries its state, exchanges the
 * code for tokens and reads the claims of the identity token. Some tests let the scripted browser
 * run that whole path; others stop once the page is opened and load a redirect of their own
 * making. The building blocks, such as the address, the answer test, the claims and the form body,
 * are also called directly with fixed input. The waiting sign-in is the one shared with
 * BrowserSignIn, so a newer one replaces it and the fixture ends it after each test.
 */
#include "Core/SignIn/GoogleWebSignIn.h"

#include "FormFields.h"

#include "Core/DeepLinks/OpenURLChannel.h"
#include "Core/Backend/VoskAuthError.h"
#include "Foundation/Pkce.h"
#include "Core/SignIn/BrowserSignIn.h"
#include "Core/SignIn/BrowserSignInError.h"
#include "Support/BrowserSignInTesting.h"
#include "Support/NoSecretsLogged.h"
#include "Support/ScopedBackendConfiguration.h"
#include "Support/TaskOutcome.h"

#include "CapturingLogger.h"
#include "FakeGoogleOAuth.h"
#include "RunTask.h"
#include "ScriptedBrowser.h"

#include <QCryptographicHash>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

using testsupport::FakeGoogleOAuth;
using testsupport::waitUntil;
using vosk::VoskAuthError;
using vosk::testing::finished;
using vosk::testing::startTask;
using vosk::testing::TaskOutcome;
namespace GoogleWebSignIn = vosk::GoogleWebSignIn;

namespace {

using Credential = GoogleWebSignIn::Credential;
using SignInOutcome = std::shared_ptr<TaskOutcome<std::optional<Credential>>>;
using QueryItems = QList<std::pair<QString, QString>>;

// Returned as a list, which keeps order and repeated names, so that comparing two lists checks the
// order of the items too.
QueryItems queryItems(const QUrl& url)
{
    return QUrlQuery(url).queryItems(QUrl::FullyDecoded);
}

QString itemOf(const QUrl& url, const QString& name)
{
    // Gives the first value when a name is repeated and an empty string when it is missing.
    return QUrlQuery(url).queryItemValue(name, QUrl::FullyDecoded);
}

vosk::BackendConfiguration configurationFor(const FakeGoogleOAuth& google)
{
    vosk::BackendConfiguration configuration;
    configuration.googleClientID = FakeGoogleOAuth::clientID;
    configuration.googleClientSecret = FakeGoogleOAuth::clientSecret;
    // Both endpoints lead to the local fake, so the page and the token exchange stay on this
    // machine.
    configuration.googleAuthorizationEndpoint = google.authorizationEndpoint();
    configuration.googleTokenEndpoint = google.tokenEndpoint();
    return configuration;
}

// True when something accepts a connection on the port within two seconds; nothing is sent, and
// the socket closes on return.
bool isListening(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(2000);
}

class GoogleWebSignInTest : public ::testing::Test {
protected:
    void TearDown() override { vosk::testing::endPendingBrowserSignIn(); }

    SignInOutcome start(const QString& clientID = FakeGoogleOAuth::clientID)
    {
        return startTask(GoogleWebSignIn::signIn(clientID, browser.opener()));
    }
    // A sign-in whose page was opened but not loaded: the test plays Google.
    SignInOutcome startWaiting()
    {
        return vosk::testing::startWithPageOpened(browser,
                                                  GoogleWebSignIn::signIn(FakeGoogleOAuth::clientID, browser.opener()));
    }

    // The newest page is the last one. With none opened the index is -1, for which value gives an
    // empty address where an index operator would fail.
    QUrl authorizationPage() const { return browser.openedPages().value(browser.openedPages().size() - 1); }

    // The redirect address of the opened page with this query and its state.
    QUrl redirect(const QString& query) const
    {
        // Built from the opened page, so it has the listener's real port and the state of this
        // very sign-in. The query "code=c" becomes "code=c&state=" followed by that state.
        QUrl address(itemOf(authorizationPage(), QStringLiteral("redirect_uri")));
        address.setQuery(query + QStringLiteral("&state=") + itemOf(authorizationPage(), QStringLiteral("state")));
        return address;
    }

    QList<testsupport::CapturedEvent> signInEvents() const
    {
        return logger->eventsWithAction(QStringLiteral("google_web_sign_in"));
    }

    testsupport::ScopedCapturingLogger logger;
    FakeGoogleOAuth google;
    // Must stay below google: members are built in order of declaration, and this one reads the
    // fake's endpoints while it is built.
    vosk::testing::ScopedBackendConfiguration configuration{configurationFor(google)};
    testsupport::ScriptedBrowser browser;
};

} // namespace

TEST_F(GoogleWebSignInTest, SignsInThroughTheBrowserAndTheLoopbackRedirectWithTheTokensOfThisRequest)
{
    const SignInOutcome outcome = finished(start());
    ASSERT_FALSE(outcome->error) << outcome->errorText();
    ASSERT_TRUE(outcome->value->has_value());
    // The first star takes the task's result, the second the credential within it, which is absent
    // when a sign-in ends without one. Both were asserted above.
    const Credential& credential = **outcome->value;
    EXPECT_EQ(credential.identityToken, google.issuedIdentityToken());
    EXPECT_EQ(credential.email, QStringLiteral("person@example.com"));
    EXPECT_EQ(credential.name, QStringLiteral("Pat Example"));

    // The browser came back to the listener and got its page.
    EXPECT_EQ(browser.lastPageStatus(), 200);
    const QUrl redirectURI(itemOf(authorizationPage(), QStringLiteral("redirect_uri")));
    EXPECT_EQ(redirectURI.scheme(), QStringLiteral("http"));
    EXPECT_EQ(redirectURI.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(redirectURI.path(), QStringLiteral("/oauth2callback"));
    EXPECT_FALSE(isListening(quint16(redirectURI.port()))) << "the listener stops with the sign-in";

    // The code went back with its verifier, the client's secret and the same redirect address.
    const QList<testsupport::HttpRequest> exchanges = google.requests(FakeGoogleOAuth::tokenPath);
    ASSERT_EQ(exchanges.size(), 1);
    EXPECT_EQ(exchanges[0].header("content-type"), "application/x-www-form-urlencoded");
    QStringList names;
    // Splitting the raw body at "&" keeps the order of the fields, which the decoded form read
    // below is not asked about. It works because an "&" or "=" within a value is escaped.
    for (const QByteArray& pair : exchanges[0].body.split('&'))
        names.append(QString::fromUtf8(pair.left(pair.indexOf('='))));
    EXPECT_EQ(names, (QStringList{"code", "client_id", "client_secret", "redirect_uri", "grant_type", "code_verifier"}));
    const auto form = testsupport::formFields(exchanges[0].body);
    // The exchange has to repeat the redirect address of the authorization request, port included.
    EXPECT_EQ(form.value("redirect_uri"), redirectURI.toString());
    // Only the challenge was in the page's address. Computing it again from the verifier sent with
    // the code shows that both belong to the same sign-in.
    EXPECT_EQ(duzudevi::Pkce::codeChallenge(form.value("code_verifier")), itemOf(authorizationPage(), "code_challenge"));

    vosk::testing::expectNoSecretLogged(
        *logger, {form.value("code"), form.value("code_verifier"), FakeGoogleOAuth::clientSecret,
                  credential.identityToken, itemOf(authorizationPage(), "state"), itemOf(authorizationPage(), "nonce")});
}

TEST_F(GoogleWebSignInTest, TheAuthorizationAddressCarriesEightItemsInOrderWithIndependentTokens)
{
    // authorize only builds an address: no listener runs on port 4321 and the endpoint is not
    // contacted.
    const QUrl endpoint(QStringLiteral("https://accounts.test/o/oauth2/v2/auth"));
    const QString redirectURI = QStringLiteral("http://127.0.0.1:4321/oauth2callback");
    const std::optional<GoogleWebSignIn::Authorization> authorization =
        GoogleWebSignIn::authorize(endpoint, QStringLiteral("client.apps.test"), redirectURI);
    ASSERT_TRUE(authorization);
    EXPECT_EQ(authorization->url.adjusted(QUrl::RemoveQuery), endpoint);
    // The challenge is worked out here with Qt's hash and not with Pkce, so an error in Pkce
    // cannot appear on both sides of the comparison.
    const QString challenge = QString::fromLatin1(
        QCryptographicHash::hash(authorization->codeVerifier.toUtf8(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    const QueryItems expected{{"client_id", "client.apps.test"},
                              {"redirect_uri", redirectURI},
                              {"response_type", "code"},
                              {"scope", "openid email profile"},
                              {"state", authorization->state},
                              {"nonce", authorization->nonce},
                              {"code_challenge", challenge},
                              {"code_challenge_method", "S256"}};
    EXPECT_EQ(queryItems(authorization->url), expected);

    // A SHA-256 hash has 32 bytes, or 256 bits. At 6 bits a character that takes 43 characters
    // without padding, and the three random tokens have the same length. The characters excluded
    // below belong to plain base64 and would need escaping in an address.
    for (const QString& token : {authorization->state, authorization->codeVerifier, authorization->nonce, challenge}) {
        EXPECT_EQ(token.size(), 43) << token.toStdString();
        EXPECT_FALSE(token.contains(u'+') || token.contains(u'/') || token.contains(u'='));
    }
    // State and nonce travel openly in the page's address, so a verifier equal to either would
    // give away what PKCE keeps back until the exchange.
    EXPECT_NE(authorization->state, authorization->codeVerifier);
    EXPECT_NE(authorization->state, authorization->nonce);
    EXPECT_NE(authorization->codeVerifier, authorization->nonce);
    // RFC 7636, appendix B.
    EXPECT_EQ(duzudevi::Pkce::codeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));

    // An empty endpoint yields no authorization at all, not an address without a host.
    EXPECT_FALSE(GoogleWebSignIn::authorize(QUrl(), QStringLiteral("client"), redirectURI));
}

TEST_F(GoogleWebSignInTest, TheAnswerIsTheRedirectAddressWithExactlyThisState)
{
    GoogleWebSignIn::Authorization authorization;
    authorization.redirectURI = QStringLiteral("http://127.0.0.1:4321/oauth2callback");
    authorization.state = QStringLiteral("Abc-_9");
    const auto accepts = [&](const char* link) { return GoogleWebSignIn::isAnswer(QUrl(link), authorization); };
    EXPECT_TRUE(accepts("http://127.0.0.1:4321/oauth2callback?code=c&state=Abc-_9"));
    EXPECT_TRUE(accepts("http://localhost:4321/oauth2callback?state=Abc-_9&error=access_denied"));
    // The state is compared whole and with its case: "abc-_9" and "Abc-_9x" both differ from
    // "Abc-_9".
    EXPECT_FALSE(accepts("http://127.0.0.1:4321/oauth2callback?code=c&state=abc-_9"));
    EXPECT_FALSE(accepts("http://127.0.0.1:4321/oauth2callback?code=c&state=Abc-_9x"));
    EXPECT_FALSE(accepts("http://127.0.0.1:4321/oauth2callback?code=c"));
    // The matching state in second place does not make up for the wrong one before it.
    EXPECT_FALSE(accepts("http://127.0.0.1:4321/oauth2callback?state=other&state=Abc-_9"));
    // The next three links have the right state and differ in one part each: the port, the path
    // and the scheme.
    EXPECT_FALSE(accepts("http://127.0.0.1:4322/oauth2callback?state=Abc-_9"));
    EXPECT_FALSE(accepts("http://127.0.0.1:4321/elsewhere?state=Abc-_9"));
    EXPECT_FALSE(accepts("tarnwick://127.0.0.1:4321/oauth2callback?state=Abc-_9"));
}

TEST_F(GoogleWebSignInTest, WhatTheRedirectCarriesDecidesTheOutcome)
{
    struct Case {
        const char* query;
        bool endsWithoutCredential; // else invalidResponse
        const char* loggedError;    // nullptr: nothing logged
    };
    // An error outweighs a code in the same redirect, as the first and third rows show. Only
    // access_denied ends quietly, as a person's choice; other errors are logged by name. An empty
    // code counts as a missing one, and neither is logged.
    const Case cases[] = {
        {"error=access_denied&code=c", true, nullptr},
        {"error=server_error", false, "server_error"},
        {"error=invalid_scope&code=c", false, "invalid_scope"},
        {"code=", false, nullptr},
        {"scope=openid", false, nullptr},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.query);
        // The logger lives for the whole test, so it is emptied to make the count below belong to
        // this case alone.
        logger->clear();
        const SignInOutcome outcome = startWaiting();
        // redirect adds the right state, so the listener takes each of these as the answer and the
        // rest of the query decides the outcome.
        browser.load(redirect(QString::fromLatin1(each.query)));
        finished(outcome);
        if (each.endsWithoutCredential) {
            ASSERT_FALSE(outcome->error) << outcome->errorText();
            EXPECT_EQ(*outcome->value, std::nullopt);
        } else {
            const std::optional<VoskAuthError> error = outcome->errorAs<VoskAuthError>();
            ASSERT_TRUE(error) << outcome->errorText();
            EXPECT_EQ(error->kind(), VoskAuthError::Kind::invalidResponse);
        }
        const auto events = signInEvents();
        if (each.loggedError) {
            ASSERT_EQ(events.size(), 1);
            EXPECT_EQ(events[0].level, duzudevi::VidivLogLevel::error);
            EXPECT_EQ(events[0].message, QStringLiteral("Google sign-in was refused"));
            EXPECT_EQ(events[0].field("error"), QString::fromLatin1(each.loggedError));
        } else {
            EXPECT_TRUE(events.isEmpty());
        }
        // The fake's requests are not cleared between cases, so this holds for the cases before as
        // well.
        EXPECT_TRUE(google.requests(FakeGoogleOAuth::tokenPath).isEmpty()) << "no code was exchanged";
    }
}

TEST_F(GoogleWebSignInTest, ATokenAnswerWithoutAUsableIdTokenIsLoggedWithItsStatusAndDetail)
{
    struct Case {
        int status;
        QByteArray body;
        const char* detail;
    };
    // A status of 200 is not enough: a missing, empty or numeric id_token fails like an HTTP
    // error. The detail comes only from error texts, so the HTML page gives none, and the last row
    // drops the numeric error and keeps the description.
    const Case cases[] = {
        {400, R"({"error":"invalid_grant","error_description":"Bad Request"})", "invalid_grant: Bad Request"},
        {200, R"({"access_token":"ya29.x","token_type":"Bearer"})", ""},
        {200, R"({"id_token":""})", ""},
        {200, R"({"id_token":7})", ""},
        {500, "<html>oops</html>", ""},
        {401, R"({"error_description":"Unauthorized","error":7})", "Unauthorized"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.body.toStdString());
        logger->clear();
        // Set before the start, because the browser goes through the page and the redirect to the
        // exchange without stopping.
        google.setTokenAnswer(each.status, each.body);
        const SignInOutcome outcome = finished(start());
        const std::optional<VoskAuthError> error = outcome->errorAs<VoskAuthError>();
        ASSERT_TRUE(error) << outcome->errorText();
        EXPECT_EQ(error->kind(), VoskAuthError::Kind::invalidResponse);
        const auto events = signInEvents();
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0].level, duzudevi::VidivLogLevel::error);
        EXPECT_EQ(events[0].message, QStringLiteral("Google's token exchange failed"));
        // Compared as a QVariant so that the status is checked as a number; field is used for the
        // texts.
        EXPECT_EQ(events[0].fields.value("status"), QVariant(each.status));
        EXPECT_EQ(events[0].field("detail"), QString::fromLatin1(each.detail));
    }
}

TEST_F(GoogleWebSignInTest, AnIdTokenWithoutTheNonceOfThisSignInIsRefused)
{
    // In turn: a nonce of another sign-in, none at all, one that is a number, and a payload that
    // cannot be read. The token answer itself is a success each time, so the refusal comes from
    // the token's content.
    const QByteArray payloads[] = {
        R"({"email":"person@example.com","name":"Pat","nonce":"a-nonce-of-another-sign-in"})",
        R"({"email":"person@example.com","name":"Pat"})",
        R"({"email":"person@example.com","nonce":42})",
        "not json",
    };
    for (const QByteArray& payload : payloads) {
        SCOPED_TRACE(payload.toStdString());
        logger->clear();
        const QString token = FakeGoogleOAuth::identityToken(payload);
        // The two literals are the JSON around the token: the first ends with the opening quote of
        // the value, the second begins with its closing quote.
        google.setTokenAnswer(200, QByteArrayLiteral(R"({"id_token":")") + token.toLatin1() + "\"}");
        const SignInOutcome outcome = finished(start());
        const std::optional<VoskAuthError> error = outcome->errorAs<VoskAuthError>();
        ASSERT_TRUE(error) << outcome->errorText();
        EXPECT_EQ(error->kind(), VoskAuthError::Kind::invalidResponse);
        // The refusal leaves one log entry, and the token must not be in it although it was
        // refused.
        ASSERT_EQ(signInEvents().size(), 1);
        vosk::testing::expectNoSecretLogged(*logger, {token});
    }
}

TEST_F(GoogleWebSignInTest, ClaimsAreReadFromTheUnpaddedPayloadOfThreePieces)
{
    // Encodes bytes as a token's pieces are: the URL alphabet of base64 without the "=" at the
    // end.
    const auto piece = [](const QByteArray& bytes) {
        return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    // 16 bytes make 22 characters, which need two "=" to decode.
    const QString shortPayload = piece(R"({"name":"Ann B"})");
    ASSERT_EQ(shortPayload.size(), 22);
    const std::optional<GoogleWebSignIn::Claims> padded = GoogleWebSignIn::claims("h." + shortPayload + ".s");
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->name, QStringLiteral("Ann B"));
    // A claim that is not there is left empty and does not spoil the others.
    EXPECT_EQ(padded->email, std::nullopt);

    // "?>" and "?" encode to "_" and "-" in base64url.
    const std::optional<GoogleWebSignIn::Claims> full = GoogleWebSignIn::claims(
        "h." + piece(R"({"email":"a@b.test","name":"Zoë ?>?","nonce":"n","aud":5})") + ".s");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->email, QStringLiteral("a@b.test"));
    EXPECT_EQ(full->name, QStringLiteral("Zoë ?>?"));
    EXPECT_EQ(full->nonce, QStringLiteral("n"));

    // Split at the dots, this text has eight pieces, five of them empty. Without those, three
    // remain, the payload in the middle.
    EXPECT_TRUE(GoogleWebSignIn::claims("..h.." + shortPayload + "..s.")) << "empty pieces are dropped";
    EXPECT_FALSE(GoogleWebSignIn::claims("h." + shortPayload)) << "two pieces";
    EXPECT_FALSE(GoogleWebSignIn::claims("h." + shortPayload + ".s.x")) << "four pieces";
    // The payload must decode, be JSON, and be an object: these lines break one of the conditions
    // each, the "!!!!" below being outside the base64 alphabet. An email that is a number also
    // fails the whole token, while the numeric "aud" above, which is not read, did no harm.
    EXPECT_FALSE(GoogleWebSignIn::claims("h." + piece("not json") + ".s"));
    EXPECT_FALSE(GoogleWebSignIn::claims("h." + piece(R"(["a"])") + ".s"));
    EXPECT_FALSE(GoogleWebSignIn::claims("h." + piece(R"({"email":1})") + ".s"));
    EXPECT_FALSE(GoogleWebSignIn::claims("h.!!!!.s"));
}

TEST_F(GoogleWebSignInTest, ErrorDetailJoinsTheErrorTextsThatArePresent)
{
    // What counts is whether a text is present, not whether it says something: an empty error is
    // still joined and gives ": Bad Request". A null or a list is no text and is left out. A body
    // that is not a JSON object gives an empty detail, not a failure.
    const std::pair<QByteArray, QString> cases[] = {
        {R"({"error":"invalid_grant","error_description":"Bad Request"})", "invalid_grant: Bad Request"},
        {R"({"error":"invalid_grant"})", "invalid_grant"},
        {R"({"error_description":"Bad Request"})", "Bad Request"},
        {R"({"error":"","error_description":"Bad Request"})", ": Bad Request"},
        {R"({"error":null,"error_description":["x"]})", ""},
        {R"(["invalid_grant"])", ""},
        {"", ""},
    };
    for (const auto& [body, detail] : cases)
        EXPECT_EQ(GoogleWebSignIn::errorDetail(body), detail) << body.toStdString();
}

TEST_F(GoogleWebSignInTest, TheFormBodyEscapesAllButUnreservedCharacters)
{
    // A space becomes "%20" and a plus "%2B", since a form reader takes a bare "+" for a space.
    // The "é" is escaped by its UTF-8 bytes, C3 and A9. Letters, digits and "-._~" stay as they
    // are.
    EXPECT_EQ(GoogleWebSignIn::formBody({{"code", "4/0Ab+c d=&é"}, {"redirect_uri", "http://127.0.0.1:1/x"}, {"v", "a-._~Z9"}}),
              QByteArray("code=4%2F0Ab%2Bc%20d%3D%26%C3%A9&redirect_uri=http%3A%2F%2F127.0.0.1%3A1%2Fx&v=a-._~Z9"));
}

TEST_F(GoogleWebSignInTest, ANewerSignInReplacesTheWaitingOneAndItsListenerStops)
{
    // This local hides the fixture's fake of the same name for the rest of the test.
    const SignInOutcome google = startWaiting();
    const QUrl lateRedirect = redirect(QStringLiteral("code=c"));
    // The newer sign-in refuses every link and claims that its page opened, so nothing here can
    // end it except the fixture's clean-up. Its opener is its own, so its page is not recorded in
    // browser.
    const auto newer = startTask(vosk::BrowserSignIn::open(
        QUrl("https://backend.test/page"), [](const QUrl&) { return false; }, [](const QUrl&) { return true; }));
    finished(google);
    ASSERT_FALSE(google->error) << google->errorText();
    EXPECT_EQ(*google->value, std::nullopt);
    EXPECT_FALSE(isListening(quint16(lateRedirect.port())));

    // The listener is gone, so this load cannot reach it, but it still counts as finished. It is
    // the first load of the test, as startWaiting only opened the page.
    browser.load(lateRedirect);
    ASSERT_TRUE(waitUntil([&] { return browser.finishedLoads() == 1; }));
    EXPECT_FALSE(newer->finished) << "the replaced sign-in's redirect cannot end the newer one";
    EXPECT_TRUE(vosk::BrowserSignIn::waiting().has_value());
}

TEST_F(GoogleWebSignInTest, ARedirectWithAnotherStateIsNotTakenAnywhere)
{
    // The channel is joined to the same waiting sign-in the listener serves, and links it passes
    // on would be collected in routed. The forged redirect is thus tried by both ways in.
    vosk::OpenURLChannel channel([](const QUrl& link) { return vosk::BrowserSignIn::offer(link); });
    QList<QUrl> routed;
    channel.setDeepLinkHandler([&routed](const QUrl& link) { routed.append(link); });
    const SignInOutcome outcome = startWaiting();
    QUrl forged = redirect(QStringLiteral("code=c"));
    // Replaces the whole query and with it the right state; the address keeps the listener's real
    // port, so the request does arrive there.
    forged.setQuery(QStringLiteral("code=c&state=forged"));

    channel.open(forged);
    EXPECT_TRUE(routed.isEmpty()) << "the link channel takes no link of another scheme than tarnwick";
    browser.load(forged);
    ASSERT_TRUE(waitUntil([&] { return browser.finishedLoads() == 1; }));
    EXPECT_EQ(browser.lastPageStatus(), 400) << "the listener refuses it";
    EXPECT_FALSE(outcome->finished);

    // Loads the sign-in's own page from the fake, which redirects with the right state. The query
    // is passed on still escaped, so that the redirect address within it remains a single item.
    browser.load(google.url(QStringLiteral("/o/oauth2/v2/auth?") + authorizationPage().query(QUrl::FullyEncoded)));
    finished(outcome);
    ASSERT_FALSE(outcome->error) << outcome->errorText();
    EXPECT_TRUE(outcome->value->has_value()) << "the sign-in waited on for its own redirect";
}

TEST_F(GoogleWebSignInTest, APageTheBrowserCannotOpenFailsTheSignInAndLeavesNothingWaiting)
{
    // Must be set before the start, as the browser is asked for the page during the sign-in.
    browser.setOpens(false);
    const SignInOutcome outcome = finished(start());
    const std::optional<vosk::BrowserSignInError> error = outcome->errorAs<vosk::BrowserSignInError>();
    ASSERT_TRUE(error) << outcome->errorText();
    EXPECT_EQ(error->kind(), vosk::BrowserSignInError::Kind::pageNotOpened);
    EXPECT_FALSE(vosk::BrowserSignIn::waiting().has_value());
}

TEST_F(GoogleWebSignInTest, WithoutAClientOrEndpointsNothingIsOpened)
{
    // A failed ASSERT in here leaves only the lambda, so the lines after the call still run.
    const auto expectNotConfigured = [this](const QString& clientID) {
        const SignInOutcome outcome = finished(start(clientID));
        const std::optional<VoskAuthError> error = outcome->errorAs<VoskAuthError>();
        ASSERT_TRUE(error) << outcome->errorText();
        EXPECT_EQ(error->kind(), VoskAuthError::Kind::notConfigured);
    };
    expectNotConfigured(QString());
    vosk::BackendConfiguration withoutEndpoint = configurationFor(google);
    // The token endpoint is needed only after the browser has come back, yet its absence is found
    // before the page is opened, so nobody goes through a sign-in that cannot be completed.
    withoutEndpoint.googleTokenEndpoint = QUrl();
    const vosk::testing::ScopedBackendConfiguration broken(withoutEndpoint);
    expectNotConfigured(FakeGoogleOAuth::clientID);
    // Covers both attempts, as the recorded pages are not cleared between them.
    EXPECT_TRUE(browser.openedPages().isEmpty());
    EXPECT_FALSE(vosk::BrowserSignIn::waiting().has_value());
}
