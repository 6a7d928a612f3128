/*
 * Follows a sign-in through its separate steps and checks what each failure leaves behind.
 * startSignIn produces a request with an address, a state and a code verifier; the fake OAuth
 * server turns the address into a redirect; completeSignIn checks that redirect against the
 * request, exchanges the code, reads the account and stores both results. A redirect completes
 * only the request it was made for. Success or sign-out ends the running waits and clears the
 * flags, while a failed attempt leaves them as they were. Flags and notifications partly change
 * through the main thread's queue, so tests run it before checking them.
 */
#include "FormFields.h"
#include "GitHubAuthTesting.h"
#include "RunTask.h"

#include "Foundation/Pkce.h"
#include "GitHubAuth/GitHubAuthConfiguration.h"
#include "GitHubAuth/SignInWaiters.h"
#include "Keychain/KeychainProtection.h"

#include <QUrlQuery>

using namespace duzudevi;
using githubauthtesting::gitHubAuthDidChange;
using githubauthtesting::RunningWait;
using githubauthtesting::startWait;
using githubauthtesting::runMainThreadQueue;
using testsupport::FakeGitHubOAuth;
using testsupport::FakeGitHubServer;
using testsupport::InMemoryKeychainBackend;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

class GitHubSignInTest : public githubauthtesting::GitHubOAuthTest {
protected:
    // A wait registered and asked for, left running.
    RunningWait startAskingWait()
    {
        RunningWait wait = startWait();
        // The request flag is not expected right after the wait starts, so it is polled for.
        // Clearing the notifications afterwards leaves only what the test's own sign-in or
        // sign-out posts.
        EXPECT_TRUE(waitUntil([] { return GitHubAuth::signInRequested(); }));
        notifications.clear();
        return wait;
    }

    // The sign-in's failure text for the redirect or exchange.
    QString failureOf(const GitHubAuth::SignInRequest& request, const QUrl& redirect)
    {
        // Only SignInError is turned into text; other exceptions reach the test. The marker
        // returned on success matches none of the failure texts, so an unexpected success fails
        // the comparison.
        try {
            runTask(GitHubAuth::completeSignIn(request, redirect));
        } catch (const GitHubAuth::SignInError& error) {
            return error.message();
        }
        return QStringLiteral("<signed in>");
    }

    QUrl redirectWith(const GitHubAuth::SignInRequest& request, const QString& query)
    {
        QUrl redirect = request.redirectURI;
        // replace edits a string in place, so it works on a copy of the query. In
        // "state={state}&code=" the placeholder becomes this request's state, while a query
        // without it stays as written.
        redirect.setQuery(QString(query).replace(QStringLiteral("{state}"), request.state));
        return redirect;
    }

};

} // namespace

TEST_F(GitHubSignInTest, TheAuthorizationAddressAsksForTheScopesWithAFreshStateAndAnS256Challenge)
{
    const GitHubAuth::SignInRequest request = GitHubAuth::startSignIn();
    EXPECT_EQ(request.url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(request.url.path(), QStringLiteral("/login/oauth/authorize"));
    EXPECT_EQ(request.callbackScheme, QStringLiteral("tarnwick"));
    EXPECT_EQ(request.redirectURI, QUrl(QStringLiteral("tarnwick://github-oauth")));
    EXPECT_EQ(request.state.size(), 43);
    // PKCE requires a verifier of at least 43 characters, so this is the shortest length allowed.
    EXPECT_EQ(request.codeVerifier.size(), 43);

    // The comparison covers order as well as content, and values are compared decoded, with plain
    // spaces in the scope. The address carries the challenge derived from the verifier, not the
    // verifier itself.
    const QList<std::pair<QString, QString>> expected{
        {QStringLiteral("client_id"), FakeGitHubOAuth::clientID},
        {QStringLiteral("redirect_uri"), QStringLiteral("tarnwick://github-oauth")},
        {QStringLiteral("scope"), QStringLiteral("repo workflow read:org")},
        {QStringLiteral("state"), request.state},
        {QStringLiteral("code_challenge"), Pkce::codeChallenge(request.codeVerifier)},
        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
    };
    EXPECT_EQ(QUrlQuery(request.url).queryItems(QUrl::FullyDecoded), expected);
    EXPECT_FALSE(request.url.toString().contains(FakeGitHubOAuth::clientSecret)) << "the secret is not sent";

    const GitHubAuth::SignInRequest another = GitHubAuth::startSignIn();
    EXPECT_NE(another.state, request.state);
    EXPECT_NE(another.codeVerifier, request.codeVerifier);
    // The redirect belongs to the second request, so its state differs from the one the first
    // request holds.
    EXPECT_EQ(failureOf(request, oauth->authorize(another.url)),
              QStringLiteral("GitHub's reply did not match this sign-in. Try again."));
}

TEST_F(GitHubSignInTest, ACompletedSignInStoresTheTokenAndAccountWakesTheWaitsAndClearsTheFlags)
{
    const qint64 before = GitHubAuth::signInCount();
    // The wait has to be running before the sign-in completes, since it counts from the number of
    // sign-ins at its start.
    const RunningWait wait = startAskingWait();
    // Set directly so that the sign-in has a raised flag to clear; the wait has already raised the
    // other one.
    defaults->setValue(GitHubAuth::requiresReauthenticationKey, true);

    const GitHubAuth::SignInRequest request = GitHubAuth::startSignIn();
    const GitHubAccount account = runTask(GitHubAuth::completeSignIn(request, oauth->authorize(request.url)));

    const GitHubAccount expected{.id = 583231, .login = QStringLiteral("octo-person"), .name = QStringLiteral("Octo Person")};
    EXPECT_EQ(account, expected);
    // Read from the backend and not through GitHubAuth, whose cache could answer even if nothing
    // had been saved.
    const auto tokenItem = keychain->item(GitHubAuth::keychainService, GitHubAuth::tokenKeychainAccount);
    ASSERT_TRUE(tokenItem);
    EXPECT_EQ(tokenItem->data, oauth->issuedToken().toUtf8());
    EXPECT_EQ(tokenItem->protection, KeychainProtection::afterFirstUnlockThisDeviceOnly);
    const auto accountItem = keychain->item(GitHubAuth::keychainService, GitHubAuth::accountKeychainAccount);
    ASSERT_TRUE(accountItem);
    EXPECT_EQ(GitHubAccount::fromJson(accountItem->data), expected);
    EXPECT_EQ(accountItem->protection, KeychainProtection::afterFirstUnlockThisDeviceOnly);
    EXPECT_EQ(GitHubAuth::token(), oauth->issuedToken());
    EXPECT_EQ(GitHubAuth::account(), expected);

    EXPECT_EQ(GitHubAuth::signInCount(), before + 1);
    // The count has already risen, but the waiting coroutine needs the event loop to resume, so
    // its end is polled for.
    ASSERT_TRUE(waitUntil([&] { return wait.ended(); }));
    EXPECT_EQ(*wait.outcome, SignInWait::signedIn);
    runMainThreadQueue();
    EXPECT_FALSE(defaults->contains(GitHubAuth::requiresReauthenticationKey));
    EXPECT_FALSE(defaults->contains(GitHubAuth::signInRequestedKey));
    // Storing the sign-in and clearing two flags must add up to one announcement.
    EXPECT_EQ(notifications.posted(), QStringList{gitHubAuthDidChange});

    const QList<testsupport::HttpRequest> exchanges = server->requests("POST", FakeGitHubOAuth::tokenPath);
    // An authorization code is good for one use, so the exchange must be sent exactly once.
    ASSERT_EQ(exchanges.size(), 1);
    EXPECT_EQ(exchanges[0].header("accept"), "application/json");
    EXPECT_EQ(exchanges[0].header("content-type"), "application/x-www-form-urlencoded");
    const QHash<QString, QString> fields = testsupport::formFields(exchanges[0].body);
    EXPECT_EQ(fields.value(QStringLiteral("client_secret")), FakeGitHubOAuth::clientSecret);
    // The verifier goes out here for the first time. It lets the server match the exchange to the
    // challenge in the authorization address.
    EXPECT_EQ(fields.value(QStringLiteral("code_verifier")), request.codeVerifier);
    EXPECT_EQ(fields.value(QStringLiteral("redirect_uri")), QStringLiteral("tarnwick://github-oauth"));
    const QList<testsupport::HttpRequest> userReads = server->requests("GET", FakeGitHubOAuth::userPath);
    ASSERT_EQ(userReads.size(), 1);
    EXPECT_EQ(userReads[0].header("accept"), "application/vnd.github+json");
    EXPECT_EQ(userReads[0].header("x-github-api-version"), "2022-11-28");
}

TEST_F(GitHubSignInTest, TheRedirectIsCheckedBeforeAnythingIsSent)
{
    const GitHubAuth::SignInRequest request = GitHubAuth::startSignIn();
    struct Case {
        QString query;
        QString failure;
    };
    // An error wins over a code that is also present, as the first case shows. The description is
    // preferred to the error's own name, which is used when there is none. A state that differs or
    // has no value is a mismatch, and an empty code counts as missing.
    const QList<Case> cases{
        {QStringLiteral("error=access_denied&state={state}&code=abc"), QStringLiteral("Access was not granted on GitHub.")},
        {QStringLiteral("error=server_error&error_description=GitHub%20is%20down&state={state}"),
         QStringLiteral("GitHub sign-in failed: GitHub is down")},
        {QStringLiteral("error=temporarily_unavailable&state={state}"), QStringLiteral("GitHub sign-in failed: temporarily_unavailable")},
        {QStringLiteral("code=abc&state=other"), QStringLiteral("GitHub's reply did not match this sign-in. Try again.")},
        {QStringLiteral("code=abc&state"), QStringLiteral("GitHub's reply did not match this sign-in. Try again.")},
        {QStringLiteral("state={state}&code="), QStringLiteral("GitHub did not send back an authorization code.")},
        {QStringLiteral("state={state}"), QStringLiteral("GitHub did not send back an authorization code.")},
    };
    for (const Case& each : cases)
        EXPECT_EQ(failureOf(request, redirectWith(request, each.query)), each.failure) << each.query.toStdString();
    // The redirects are built locally, so a single recorded request would mean that a rejected
    // redirect still led to an exchange.
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(GitHubSignInTest, ATokenAnswerWithoutATokenSaysWhy)
{
    struct Case {
        QByteArray answer;
        QString failure;
    };
    // Errors with a sentence of their own ignore GitHub's description, as the expired code shows.
    // Others use the description, or the bare error name if there is none, as with "slow_down". An
    // empty token is treated like a missing one.
    const QList<Case> cases{
        {"<html>", QStringLiteral("GitHub sent a response that could not be read.")},
        {"[]", QStringLiteral("GitHub sent a response that could not be read.")},
        {R"({"access_token":""})", QStringLiteral("GitHub sign-in failed: no token was returned")},
        {R"({"error":"bad_verification_code","error_description":"The code passed is incorrect or expired."})",
         QStringLiteral("The sign-in took too long and GitHub's code expired. Try again.")},
        {R"({"error":"incorrect_client_credentials"})", QStringLiteral("GitHub rejected this build's OAuth App client ID or secret.")},
        {R"({"error":"redirect_uri_mismatch"})",
         QStringLiteral("The OAuth App's callback URL on GitHub must be tarnwick://github-oauth.")},
        {R"({"error":"unsupported_grant_type","error_description":"Grant type is not supported."})",
         QStringLiteral("GitHub sign-in failed: Grant type is not supported.")},
        {R"({"error":"slow_down"})", QStringLiteral("GitHub sign-in failed: slow_down")},
    };
    for (const Case& each : cases) {
        const GitHubAuth::SignInRequest request = GitHubAuth::startSignIn();
        // The status is 200 even for the errors, so the failure has to be recognized from the
        // body.
        oauth->setTokenAnswer(200, each.answer);
        EXPECT_EQ(failureOf(request, oauth->authorize(request.url)), each.failure) << each.answer.constData();
    }
    // Checked once after the loop: none of the answers may leave an item behind.
    EXPECT_EQ(keychain->itemCount(), 0);
}

TEST_F(GitHubSignInTest, AnAccountThatCannotBeReadOrSavedStoresNothingAndTheWaitsGoOn)
{
    // One wait runs through both failed attempts, to show that neither of them ends it.
    const RunningWait wait = startAskingWait();

    GitHubAuth::SignInRequest request = GitHubAuth::startSignIn();
    oauth->setUserAnswer(401, R"({"message":"Bad credentials"})");
    EXPECT_EQ(failureOf(request, oauth->authorize(request.url)),
              QStringLiteral("Signed in, but GitHub did not return the account."));
    EXPECT_EQ(keychain->itemCount(), 0);

    // The token is saved, the account is not: the token goes again.
    request = GitHubAuth::startSignIn();
    // The counter is shared because the hook keeps its own copy and can still be called by the
    // keychain after this function has returned.
    auto adds = std::make_shared<int>(0);
    // The hook runs before each add and arms a failure on the second. The first add, the token,
    // succeeds and the account's add fails, which is the case where something has to be undone.
    keychain->setBeforeOperation(InMemoryKeychainBackend::Operation::add, [this, adds] {
        if (++*adds == 2)
            keychain->failNext(InMemoryKeychainBackend::Operation::add, KeychainStatus::failure(-1, QStringLiteral("locked")));
    });
    EXPECT_EQ(failureOf(request, oauth->authorize(request.url)),
              QStringLiteral("Signed in, but the token could not be saved to the keychain."));
    EXPECT_EQ(*adds, 2);
    EXPECT_EQ(keychain->itemCount(), 0);
    // The keychain is already empty, so this checks that the token was not left in the cache
    // either.
    EXPECT_EQ(GitHubAuth::token(), std::nullopt);

    // Running the queue first gives a wrongly woken wait, or a queued announcement, the chance to
    // appear before the checks.
    runMainThreadQueue();
    EXPECT_FALSE(wait.ended());
    EXPECT_TRUE(GitHubAuth::signInRequested()) << "a failed sign-in leaves the flags alone";
    EXPECT_TRUE(notifications.posted().isEmpty());
}

TEST_F(GitHubSignInTest, AnAccountWithoutANameIsStoredWithoutIt)
{
    oauth->setAccountJson(R"({"id":9,"login":"nameless","name":null,"type":"User"})");
    const GitHubAuth::SignInRequest request = GitHubAuth::startSignIn();
    const GitHubAccount account = runTask(GitHubAuth::completeSignIn(request, oauth->authorize(request.url)));
    EXPECT_EQ(account.name, std::nullopt);
    // The bytes are compared exactly: the null name is left out instead of being stored as null,
    // and the "type" field from GitHub's answer is dropped.
    EXPECT_EQ(keychainItem(GitHubAuth::accountKeychainAccount), QByteArray(R"({"id":9,"login":"nameless"})"));
}

TEST_F(GitHubSignInTest, SigningOutForgetsTheSignInDismissesTheWaitsAndClearsTheFlags)
{
    const GitHubAuth::SignInRequest request = GitHubAuth::startSignIn();
    runTask(GitHubAuth::completeSignIn(request, oauth->authorize(request.url)));
    // Taken after the completed sign-in, so the later comparison shows that signing out neither
    // raises nor resets the count.
    const qint64 count = GitHubAuth::signInCount();
    const RunningWait wait = startAskingWait();
    defaults->setValue(GitHubAuth::requiresReauthenticationKey, true);

    GitHubAuth::signOut();
    // The items and the cached values are gone as soon as the call returns. The wait and the flags
    // are checked after events have run.
    EXPECT_EQ(keychain->itemCount(), 0);
    EXPECT_EQ(GitHubAuth::token(), std::nullopt);
    EXPECT_EQ(GitHubAuth::account(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return wait.ended(); }));
    // The wait has to tell a sign-out from a sign-in, because in both cases it simply ends.
    EXPECT_EQ(*wait.outcome, SignInWait::dismissed);
    EXPECT_EQ(GitHubAuth::signInCount(), count);
    runMainThreadQueue();
    EXPECT_FALSE(GitHubAuth::requiresReauthentication());
    EXPECT_FALSE(GitHubAuth::signInRequested());
    EXPECT_EQ(notifications.posted(), QStringList{gitHubAuthDidChange});

    // Signed out already: still clears and announces.
    defaults->setValue(GitHubAuth::signInRequestedKey, true);
    notifications.clear();
    GitHubAuth::signOut();
    runMainThreadQueue();
    EXPECT_FALSE(GitHubAuth::signInRequested());
    EXPECT_EQ(notifications.posted(), QStringList{gitHubAuthDidChange});
}

TEST_F(GitHubSignInTest, WithoutAClientSecretNothingStartsOrCompletes)
{
    // Started while the configuration is still complete, so that there is a valid request to
    // finish after the secret is gone.
    const GitHubAuth::SignInRequest request = GitHubAuth::startSignIn();
    GitHubAuthConfiguration withoutSecret = GitHubAuth::configuration();
    // A secret of blanks counts as missing. The rest of the configuration is kept, so the secret
    // alone causes the refusals.
    withoutSecret.clientSecret = QStringLiteral("  ");
    const testsupport::ScopedGitHubAuthConfiguration scoped(withoutSecret);
    EXPECT_THROW(GitHubAuth::startSignIn(), GitHubAuth::SignInError);
    // Completing checks the configuration again. The redirect matches the request, so the refusal
    // cannot come from the state check.
    EXPECT_EQ(failureOf(request, oauth->authorize(request.url)), QStringLiteral("GitHub sign-in is not set up in this build."));
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(GitHubSignInTest, TheTokenDoesNotFollowARedirectOfTheAccountReadToAnotherHost)
{
    // The address leads to the same fake server under a different host name, so the followed
    // request can be inspected although the client sees another host.
    const QUrl elsewhere = server->url(QStringLiteral("/elsewhere"), FakeGitHubServer::otherHost);
    server->redirect("GET", FakeGitHubOAuth::userPath, elsewhere.toEncoded());
    // The 404 makes the account read fail after the redirect, so the sign-in ends with the error
    // expected below.
    server->json("GET", QStringLiteral("/elsewhere"), R"({"message":"Not Found"})", 404);

    const GitHubAuth::SignInRequest request = GitHubAuth::startSignIn();
    EXPECT_EQ(failureOf(request, oauth->authorize(request.url)),
              QStringLiteral("Signed in, but GitHub did not return the account."));
    const QList<testsupport::HttpRequest> followed = server->requests("GET", QStringLiteral("/elsewhere"));
    // Exactly one request shows that the redirect really was followed. Without it the check for a
    // missing authorization header would have nothing to look at.
    ASSERT_EQ(followed.size(), 1);
    EXPECT_TRUE(followed[0].header("authorization").isEmpty());
    EXPECT_EQ(keychain->itemCount(), 0);
}
