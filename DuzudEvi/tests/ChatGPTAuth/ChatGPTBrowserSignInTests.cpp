/*
 * Drives the browser sign-in against a fake service on loopback, both as a whole and in its
 * separate steps. An attempt draws a verifier and a state, the opener sends the browser to the
 * authorize address, and a local listener receives the redirect. The callback's state is checked
 * before its code is used; the code is then exchanged for tokens, which end up in the keychain and
 * are announced once. The failure tests stop this path at different points and check what is left
 * behind: the earlier sign-in, the requests sent, the listener.
 */
#include "ChatGPTAuth/ChatGPTAuthTesting.h"
#include "FollowingBrowser.h"

#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ChatGPTAuth/ChatGPTBrowserSignIn.h"
#include "ChatGPTAuth/LoopbackCallbackServer.h"
#include "Foundation/HttpClient.h"
#include "Foundation/Pkce.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

using namespace chatgptauthtesting;
using ChatGPTAuth::AuthError;
using testsupport::FollowingBrowser;

namespace {

// Keeps the items in order and keeps duplicates, with the percent escapes decoded, so tests
// compare plain values.
QList<std::pair<QString, QString>> queryItems(const QUrl& url)
{
    return QUrlQuery(url).queryItems(QUrl::FullyDecoded);
}

// The first match wins. A missing name gives an empty string, the same as a field with an empty
// value, so tests that care about presence check the names or the field count as well.
QString fieldOf(const QList<std::pair<QString, QString>>& fields, const QString& name)
{
    for (const auto& [key, value] : fields) {
        if (key == name)
            return value;
    }
    return {};
}

class ChatGPTBrowserSignInTest : public ChatGPTAuthTest {
protected:
    // Started once the fixture's configuration is in place.
    void SetUp() override
    {
        // Must come first: the authorize address is built from the configured issuer, which the
        // base fixture points at the fake service.
        ChatGPTAuthTest::SetUp();
        attempt = ChatGPTAuth::startBrowserAuthorization(1457);
    }

    ChatGPTAuth::BrowserAuthorization attempt;

    // Builds the address the service would redirect to, so authorizationCode() can be tested
    // without a browser or a listener.
    QUrl callback(const QString& query) const { return QUrl(attempt.redirectURI + u'?' + query); }
    AuthError callbackError(const QString& query) const
    {
        return authErrorOfCall([&] { ChatGPTAuth::authorizationCode(callback(query), attempt.state); });
    }
};

} // namespace

// The challenge is the unpadded base64url form of the verifier's SHA-256 hash. The lengths follow
// from the same encoding at 6 bits a character: 32 random bytes are 256 bits and need 43
// characters, 64 bytes are 512 bits and need 86.
TEST(Pkce, ChallengeMatchesTheRfc7636ExampleAndRandomTextIsUrlSafe)
{
    EXPECT_EQ(Pkce::codeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    const QRegularExpression urlSafe("^[A-Za-z0-9_-]+$");
    QStringList drawn;
    for (int draw = 0; draw < 20; ++draw) {
        const QString text = Pkce::randomURLSafeString(32);
        EXPECT_EQ(text.size(), 43);
        EXPECT_TRUE(urlSafe.match(text).hasMatch()) << text.toStdString();
        EXPECT_FALSE(drawn.contains(text));
        drawn.append(text);
    }
    EXPECT_EQ(Pkce::randomURLSafeString(64).size(), 86);
}

TEST_F(ChatGPTBrowserSignInTest, AnAttemptHasFreshSecretsAndOneRedirectAddress)
{
    const QRegularExpression urlSafe("^[A-Za-z0-9_-]+$");
    EXPECT_EQ(attempt.codeVerifier.size(), 86);
    EXPECT_EQ(attempt.state.size(), 43);
    EXPECT_TRUE(urlSafe.match(attempt.codeVerifier).hasMatch());
    EXPECT_TRUE(urlSafe.match(attempt.state).hasMatch());
    EXPECT_EQ(attempt.redirectURI, "http://localhost:1457/auth/callback");

    const auto items = queryItems(attempt.url);
    EXPECT_EQ(fieldOf(items, "redirect_uri"), attempt.redirectURI);
    // Only the challenge travels in the address. The verifier stays in the attempt until the
    // exchange, where the service can check one against the other.
    EXPECT_EQ(fieldOf(items, "code_challenge"), Pkce::codeChallenge(attempt.codeVerifier));
    EXPECT_EQ(fieldOf(items, "state"), attempt.state);

    // The same port gives the same redirect address, so the secrets are what tells two attempts
    // apart. Reusing either one across attempts would fail here.
    const auto other = ChatGPTAuth::startBrowserAuthorization(1457);
    EXPECT_NE(other.codeVerifier, attempt.codeVerifier);
    EXPECT_NE(other.state, attempt.state);
}

// Compares the full text, so order and escaping count too: spaces in the scope become %20, while
// the colon and slashes of the redirect address stay as they are. Fixed words stand in for the
// random values to make the result predictable.
TEST_F(ChatGPTBrowserSignInTest, TheAuthorizeURLHasItsTenItemsInOrder)
{
    const QUrl url = ChatGPTAuth::authorizationURL("http://localhost:1455/auth/callback", "CHALLENGE", "STATE");
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
              server.issuer().toString() + "/oauth/authorize?response_type=code&client_id="
                  + FakeOpenAIAuthServer::clientID
                  + "&redirect_uri=http://localhost:1455/auth/callback"
                    "&scope=openid%20profile%20email%20offline_access&code_challenge=CHALLENGE"
                    "&code_challenge_method=S256&id_token_add_organizations=true&codex_cli_simplified_flow=true"
                    "&state=STATE&originator=tarnwick");
}

TEST_F(ChatGPTBrowserSignInTest, SignInInTheBrowserEndToEnd)
{
    FollowingBrowser browser;

    const ChatGPTAccount account = testsupport::runTask(ChatGPTAuth::signInWithBrowser(browser.opener()));

    EXPECT_EQ(account, (ChatGPTAccount{"account-1", QString("person@example.com"), QString("plus")}));
    EXPECT_EQ(ChatGPTAuth::currentAccount(), account);
    EXPECT_TRUE(hasKeychainItem());
    EXPECT_EQ(changeNotifications(), 1);

    // The browser was sent to the service and came back to the listener,
    // which showed the page.
    ASSERT_EQ(browser.openedURLs.size(), 1);
    EXPECT_EQ(browser.openedURLs[0].path(), FakeOpenAIAuthServer::authorizePath);
    // The sign-in can finish before the browser has received its page, so the test waits for a
    // status before looking at the page.
    EXPECT_TRUE(testsupport::waitUntil([&] { return browser.finalStatus != 0; }));
    EXPECT_EQ(browser.finalStatus, 200);
    EXPECT_EQ(browser.finalURL.path(), "/auth/callback");
    EXPECT_EQ(QString::fromUtf8(browser.finalPage), LoopbackCallbackServer::defaultSuccessPage);

    // One exchange, naming the redirect address of the authorize request;
    // the fake accepted its verifier against the challenge.
    const auto exchanges = server.requests(FakeOpenAIAuthServer::tokenPath);
    ASSERT_EQ(exchanges.size(), 1);
    EXPECT_EQ(exchanges[0].header("content-type"), "application/x-www-form-urlencoded");
    const auto fields = FakeOpenAIAuthServer::formFields(exchanges[0].body);
    QStringList names;
    for (const auto& field : fields)
        names.append(field.first);
    EXPECT_EQ(names, QStringList({"grant_type", "code", "redirect_uri", "client_id", "code_verifier"}));
    // The exchange has to repeat the redirect address of the authorize request exactly, as OAuth
    // demands. Since the listener's port is part of it, the value is taken from the address that
    // was really opened.
    EXPECT_EQ(fieldOf(fields, "redirect_uri"), fieldOf(queryItems(browser.openedURLs[0]), "redirect_uri"));
}

// A callback with the wrong state gets an error page but does not end the wait, so another local
// program cannot abort a sign-in or slip in its own code.
TEST_F(ChatGPTBrowserSignInTest, AStrayLocalRequestIsRefusedAndTheSignInGoesOn)
{
    FollowingBrowser browser;
    const BrowserOpener openInBrowser = browser.opener();
    HttpClient strayPage;
    std::optional<int> strayStatus;
    // Another local page hits the listener first, with a code of its own.
    auto strayThenBrowser = [&](const QUrl& url) {
        HttpRequest stray;
        // The listener's address is known only from the authorize address, so it is read from
        // there.
        stray.url = QUrl(fieldOf(queryItems(url), "redirect_uri") + "?code=planted&state=forged");
        HttpExchange* exchange = strayPage.start(stray);
        // The real browser starts only after the stray request has been answered, which fixes the
        // order of the two. The exchange and the address are captured by value because this runs
        // after the opener has returned.
        QObject::connect(exchange, &HttpExchange::finished, [&, exchange, url] {
            // Zero marks a request that got no response, so it cannot be confused with the 400
            // expected below.
            strayStatus = exchange->response() ? exchange->response()->status : 0;
            exchange->deleteLater();
            openInBrowser(url);
        });
        return true;
    };

    const ChatGPTAccount account = testsupport::runTask(ChatGPTAuth::signInWithBrowser(strayThenBrowser));

    EXPECT_EQ(strayStatus, 400);
    EXPECT_EQ(account.accountID, "account-1");
    const auto exchanges = server.requests(FakeOpenAIAuthServer::tokenPath);
    ASSERT_EQ(exchanges.size(), 1);
    EXPECT_NE(fieldOf(FakeOpenAIAuthServer::formFields(exchanges[0].body), "code"), "planted");
}

TEST_F(ChatGPTBrowserSignInTest, ASignInReplacesTheEarlierAccountEntirely)
{
    ChatGPTAuth::StoredTokens earlier = signIn();
    earlier.residency = QString("eu");
    earlier.isFedRAMP = true;
    // Plants an earlier sign-in with fields the fake does not issue. The token store is reset next
    // so that it reads this item instead of what it already holds.
    keychain->putItem(ChatGPTAuth::tokensKeychainService, ChatGPTAuth::tokensKeychainAccount,
                      JsonText::compact(earlier.toJson()));
    ChatGPTAuth::resetTokenStoreForTesting();
    server.setAccount({"account-2", "second@example.com", "team"});

    FollowingBrowser browser;
    testsupport::runTask(ChatGPTAuth::signInWithBrowser(browser.opener()));

    const ChatGPTAuth::StoredTokens now = *ChatGPTAuth::storedTokens();
    EXPECT_EQ(now.account, (ChatGPTAccount{"account-2", QString("second@example.com"), QString("team")}));
    // The new sign-in says nothing about residency or FedRAMP. Merging it into the old record
    // would carry the first account's values over to the second.
    EXPECT_EQ(now.residency, std::nullopt);
    EXPECT_FALSE(now.isFedRAMP);
    EXPECT_NE(now.refreshToken, earlier.refreshToken);
}

TEST_F(ChatGPTBrowserSignInTest, DenyingAccessInTheBrowserCancelsAndKeepsTheEarlierSignIn)
{
    const ChatGPTAuth::StoredTokens earlier = signIn();
    server.denyAuthorization("access_denied");
    FollowingBrowser browser;

    EXPECT_EQ(authErrorOf(ChatGPTAuth::signInWithBrowser(browser.opener())), AuthError::cancelled());

    EXPECT_EQ(ChatGPTAuth::storedTokens(), earlier);
    // A denial brings no code, so there is nothing to exchange and the token address must see no
    // request.
    EXPECT_TRUE(server.requests(FakeOpenAIAuthServer::tokenPath).isEmpty());
    // signIn() saves its tokens without announcing them, so the count is zero unless the cancelled
    // attempt itself sends a notification.
    EXPECT_EQ(changeNotifications(), 0);
}

// The service's description is preferred to its error code, so the user reads "Code already used"
// and not "invalid_grant".
TEST_F(ChatGPTBrowserSignInTest, ARefusedExchangeFailsWithTheServersMessage)
{
    server.failNextTokenRequest(400, R"({"error":"invalid_grant","error_description":"Code already used"})");
    FollowingBrowser browser;

    EXPECT_EQ(authErrorOf(ChatGPTAuth::signInWithBrowser(browser.opener())),
              AuthError::failed("ChatGPT sign-in failed: Code already used"));
    EXPECT_FALSE(ChatGPTAuth::isSignedIn());
}

TEST_F(ChatGPTBrowserSignInTest, CancellingTheWaitEndsTheAttemptAndClosesTheListener)
{
    QUrl opened;
    CancellationToken cancellation;
    auto openAndGiveUp = [&](const QUrl& url) {
        opened = url;
        // Cancels a little later, when the opener has returned and the sign-in is waiting for the
        // callback. The token is captured by value, and cancelling the copy reaches the sign-in.
        QTimer::singleShot(20ms, [cancellation] { cancellation.cancel(); });
        return true;
    };

    // Giving up from the program's side throws CancelledError, unlike a denial in the browser,
    // which is AuthError::cancelled(). Callers have to handle both.
    EXPECT_THROW(testsupport::runTask(ChatGPTAuth::signInWithBrowser(openAndGiveUp, cancellation)), CancelledError);

    const QUrl redirect(fieldOf(queryItems(opened), "redirect_uri"));
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, quint16(redirect.port()));
    EXPECT_TRUE(testsupport::waitUntil([&] { return late.state() == QAbstractSocket::UnconnectedState; }));
    // A refused connection shows that the port was released. A listener left open would accept the
    // socket, and the wait above would run out.
    EXPECT_EQ(late.error(), QAbstractSocket::ConnectionRefusedError);
}

TEST_F(ChatGPTBrowserSignInTest, NoBrowserMeansNoSignIn)
{
    // An opener that returns false ends the attempt at once with a message; no callback is
    // awaited.
    EXPECT_EQ(authErrorOf(ChatGPTAuth::signInWithBrowser([](const QUrl&) { return false; })),
              AuthError::failed("Could not open a web browser to sign in with ChatGPT."));
}

// An error in the callback is believed only if the state matches; otherwise a forged request could
// report a denial and cancel the sign-in.
TEST_F(ChatGPTBrowserSignInTest, TheStateIsCheckedBeforeAnythingElseInTheCallback)
{
    const QString state = "state=" + attempt.state;
    EXPECT_EQ(callbackError("error=access_denied&state=forged"), AuthError::stateMismatch());
    EXPECT_EQ(callbackError("error=access_denied"), AuthError::stateMismatch());
    EXPECT_EQ(callbackError("code=abc&state=forged"), AuthError::stateMismatch());
    EXPECT_EQ(callbackError("code=abc"), AuthError::stateMismatch());
    EXPECT_EQ(callbackError("code=abc&state"), AuthError::stateMismatch()) << "an item without a value is absent";
    // The true state comes second here and does not rescue the callback.
    EXPECT_EQ(callbackError("code=abc&state=forged&" + state), AuthError::stateMismatch()) << "the first item counts";

    EXPECT_EQ(callbackError("error=access_denied&" + state), AuthError::cancelled());
    EXPECT_EQ(callbackError("error=server_error&" + state), AuthError::failed("ChatGPT sign-in failed: server_error"));
    EXPECT_EQ(callbackError("error=server_error&error_description=Try%20later&" + state),
              AuthError::failed("ChatGPT sign-in failed: Try later"));
    // An empty code is treated like a missing one, so it is never sent to the exchange.
    EXPECT_EQ(callbackError("code=&" + state), AuthError::failed("ChatGPT sign-in returned no authorization code."));
    EXPECT_EQ(callbackError(state), AuthError::failed("ChatGPT sign-in returned no authorization code."));

    // The code is percent-decoded once: "a%2Bb" becomes "a+b", with the plus kept and not turned
    // into a space.
    EXPECT_EQ(ChatGPTAuth::authorizationCode(callback("code=a%2Bb&" + state), attempt.state), "a+b");
}

TEST_F(ChatGPTBrowserSignInTest, TheExchangeFormKeepsEveryValueWhole)
{
    // Full of characters that have a meaning in a form. Unescaped, it would split into extra
    // fields and bring in a second client_id and grant_type.
    const QString code = "a+b&client_id=evil&grant_type=x=y%z";
    // The fake never issued this code, so the exchange is expected to fail. Only the recorded
    // request matters, and the returned error is ignored.
    authErrorOf(ChatGPTAuth::exchangeCode(code, "http://localhost:1455/auth/callback", "verifier"));

    const auto requests = server.requests(FakeOpenAIAuthServer::tokenPath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_FALSE(requests[0].body.contains("a+b")) << "a plus sign is escaped";
    const auto fields = FakeOpenAIAuthServer::formFields(requests[0].body);
    // Exactly five fields means that no part of the code broke out into a field of its own.
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(fieldOf(fields, "code"), code);
    EXPECT_EQ(fieldOf(fields, "grant_type"), "authorization_code");
    EXPECT_EQ(fieldOf(fields, "client_id"), FakeOpenAIAuthServer::clientID);
    EXPECT_EQ(fieldOf(fields, "redirect_uri"), "http://localhost:1455/auth/callback");
}
