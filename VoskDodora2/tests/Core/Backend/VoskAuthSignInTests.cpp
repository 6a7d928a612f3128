/*
 * Checks how sessions begin and end: signing in with a provider's identity token, asking for a
 * sign-in, signing out with its later revocation, and deleting the account. Tests run these calls
 * against the fake backend and then look at the exact requests, the stored session, the change
 * notifications, analytics and logs. Failed attempts must leave the earlier state alone, including
 * the flag that asks for a sign-in. Work announced or sent after a call returns has to be waited
 * for before it is checked, so the order of the checks matters.
 */
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Backend/VoskAPIError.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskAuthSignOut.h"
#include "Core/Backend/VoskAuthSignIn.h"
#include "Core/RunningChats/RunningChats.h"
#include "Json/JsonText.h"
#include "Support/ScopedChatSessions.h"
#include "Support/VoskBackendFixture.h"
#include "ScopedHangGuard.h"

namespace vosk {
namespace {

using namespace std::chrono_literals;
using testing::errorOf;
using testsupport::FakeVoskBackend;
using testsupport::runTask;
namespace Store = VoskAuth::SessionStore;

class VoskAuthSignInTests : public testing::VoskBackendFixture {
protected:
    // Runs the sign-in to its end and lets an error escape into the test, so it suits cases that
    // are meant to succeed.
    VoskAuth::SignIn signInWith(VoskAuth::Provider provider, std::optional<QString> email = std::nullopt,
                                std::optional<QString> name = std::nullopt)
    {
        return runTask(VoskAuth::signIn(provider, QStringLiteral("identity-token"), email, name));
    }

    // Hands the task over unfinished, so that errorOf can run it and catch what it throws.
    QCoro::Task<VoskAuth::SignIn> signInTask()
    {
        return VoskAuth::signIn(VoskAuth::Provider::apple, QStringLiteral("identity-token"), std::nullopt, std::nullopt);
    }

    // The comparison with true makes an unset flag count as not requested.
    bool signInRequested() const { return defaults->boolean(VoskAuth::signInRequestedKey) == true; }

    // The expiry is not among these checks; a test that cares about it has to look for itself.
    void expectNothingStored() const
    {
        EXPECT_FALSE(VoskAuth::currentAccount());
        EXPECT_FALSE(storedAccessToken());
        EXPECT_FALSE(storedRefreshToken());
        EXPECT_FALSE(defaults->contains(Store::accountKey));
    }
};

TEST_F(VoskAuthSignInTests, TheBodyCarriesTheIdentityTokenAndOnlyTheUserInfoThereIs)
{
    struct Case {
        VoskAuth::Provider provider;
        std::optional<QString> email;
        std::optional<QString> name;
        const char* body;
    };
    // A default QString is treated like a missing value: the first two cases send no user_info at
    // all rather than one with empty fields. With an email alone, user_info has no name key.
    const Case cases[] = {
        {VoskAuth::Provider::apple, QString(), std::nullopt, R"({"identity_token":"identity-token"})"},
        {VoskAuth::Provider::google, QString(), QString(), R"({"identity_token":"identity-token"})"},
        {VoskAuth::Provider::apple, QStringLiteral("a@b.test"), std::nullopt,
         R"({"identity_token":"identity-token","user_info":{"email":"a@b.test"}})"},
        {VoskAuth::Provider::google, QStringLiteral("a@b.test"), QStringLiteral("Ada"),
         R"({"identity_token":"identity-token","user_info":{"email":"a@b.test","name":"Ada"}})"},
    };
    for (const Case& test : cases) {
        backend.clearRequests();
        signInWith(test.provider, test.email, test.name);
        const QString path = QStringLiteral("auth/") + VoskAuth::rawValue(test.provider);
        const QList<testsupport::HttpRequest> sent = backend.requests("POST", path);
        ASSERT_EQ(sent.size(), 1) << test.body;
        // Compares the exact bytes, so the order of the keys counts as well as their values.
        EXPECT_EQ(sent[0].body, QByteArray(test.body));
        // The earlier passes have already stored a session, and its access token must still not be
        // attached to a new sign-in.
        EXPECT_TRUE(sent[0].header("authorization").isEmpty());
    }
    EXPECT_FALSE(VoskAuth::deviceCheckToken());
}

TEST_F(VoskAuthSignInTests, ASignInStoresTheSessionClearsTheRequestAndAnnouncesIt)
{
    defaults->setValue(VoskAuth::signInRequestedKey, true);
    const VoskAuth::SignIn signedIn = signInWith(VoskAuth::Provider::google);

    EXPECT_EQ(signedIn.account, (VoskAccount{QStringLiteral("42"), QStringLiteral("ada@example.com"), QStringLiteral("Ada")}));
    EXPECT_FALSE(signedIn.claimedIntroCredits);
    EXPECT_EQ(VoskAuth::currentAccount(), signedIn.account);
    ASSERT_TRUE(storedAccessToken());
    EXPECT_TRUE(backend.isValidAccessToken(*storedAccessToken()));
    EXPECT_TRUE(storedRefreshToken());
    // The flag is removed rather than set to false, so a finished sign-in leaves no trace of the
    // request.
    EXPECT_FALSE(defaults->contains(VoskAuth::signInRequestedKey));
    EXPECT_EQ(changeNotifications(), 1);
    EXPECT_EQ(changesOnMainThread, 1);
    EXPECT_EQ(runTask(VoskAuth::validAccessToken(60)), *storedAccessToken()) << "the new session serves at once";
    // Neither the identity token that was sent nor the two tokens that came back may appear in the
    // logs.
    EXPECT_FALSE(logsMention(QStringLiteral("identity-token")));
    EXPECT_FALSE(logsMention(*storedAccessToken()));
    EXPECT_FALSE(logsMention(*storedRefreshToken()));
}

TEST_F(VoskAuthSignInTests, IntroCreditsCountOnlyWhenClaimed)
{
    // An empty object and null both count as not claimed, so the sign-in succeeds whether or not
    // the backend has anything to say about credits.
    const std::pair<const char*, bool> cases[] = {
        {R"({"claimed":true})", true}, {R"({"claimed":false})", false}, {"{}", false}, {"null", false}};
    for (const auto& [credits, claimed] : cases) {
        // Splices each case in as raw JSON; the last one ends in "intro_credits":null}, which a
        // sign-in must be able to read.
        const QByteArray answer = QByteArray(R"({"access_token":"a","refresh_token":"r","user":{"id":1},"intro_credits":)") +
                                  credits + "}";
        backend.enqueue("POST", "auth/apple", 200, answer);
        EXPECT_EQ(runTask(signInTask()).claimedIntroCredits, claimed) << credits;
    }
}

TEST_F(VoskAuthSignInTests, AFailedSignInStoresNothingAndKeepsTheRequest)
{
    defaults->setValue(VoskAuth::signInRequestedKey, true);
    // Takes the user out of the ordinary answer. Tokens without an account are treated as an
    // unreadable response, so they are not stored either.
    backend.setSignInUserJson(std::nullopt);
    EXPECT_EQ(errorOf<VoskAuthError>(signInTask()).message(),
              QStringLiteral("The Tarnwick backend sent a response the app could not read."));
    expectNothingStored();

    // A queued answer goes before the ordinary one, so the missing user from above plays no part
    // in this attempt.
    backend.enqueue("POST", "auth/apple", 403, R"({"detail":"Sign-in is closed."})");
    const VoskAuthError refused = errorOf<VoskAuthError>(signInTask());
    EXPECT_EQ(refused.kind(), VoskAuthError::Kind::refused);
    EXPECT_EQ(refused.message(), QStringLiteral("Sign-in is closed."));
    expectNothingStored();
    EXPECT_TRUE(signInRequested());
    EXPECT_EQ(changeNotifications(), 0);
}

TEST_F(VoskAuthSignInTests, ASessionTheKeyringWillNotKeepFailsTheSignInPlainly)
{
    defaults->setValue(VoskAuth::signInRequestedKey, true);
    // Makes the next attempt to add a keychain item fail, after the backend has already accepted
    // the sign-in. The error must then be about saving, and its message is a fixed text that
    // leaves out the keychain's own "locked".
    keychain->failNext(testsupport::InMemoryKeychainBackend::Operation::add,
                       duzudevi::KeychainStatus::failure(-1, QStringLiteral("locked")));

    const VoskAuthError failed = errorOf<VoskAuthError>(signInTask());
    EXPECT_EQ(failed.kind(), VoskAuthError::Kind::sessionNotSaved);
    EXPECT_EQ(failed.message(),
              QStringLiteral("Tarnwick could not save your sign-in to the keyring. Unlock the keyring and sign in again."));
    expectNothingStored();
    // The expiry and the account live in the defaults, not in the keychain, so a keychain failure
    // must not leave them behind as half a session.
    EXPECT_FALSE(defaults->contains(Store::expiresAtKey));
    EXPECT_TRUE(signInRequested());
}

TEST_F(VoskAuthSignInTests, ARequestToSignInIsRaisedOnceUntilTheNextSignIn)
{
    for (int call = 0; call < 10; ++call)
        VoskAuth::requestSignIn();
    EXPECT_FALSE(signInRequested()) << "the work runs later, on the main thread";
    // Counting lets the queued work run, so the flag is still unset before this line and set after
    // it. Ten calls lead to one notification.
    EXPECT_EQ(changeNotifications(), 1);
    EXPECT_TRUE(signInRequested());

    // Recreates the state after a sign-in: no flag, but a stored session. A request made while
    // somebody is signed in does nothing, so the total stays at 1 and the flag stays unset.
    defaults->remove(VoskAuth::signInRequestedKey);
    signIn();
    VoskAuth::requestSignIn();
    EXPECT_EQ(changeNotifications(), 1);
    EXPECT_FALSE(signInRequested());
}

TEST_F(VoskAuthSignInTests, SignOutWithoutARefreshTokenOnlyClears)
{
    // An access token alone is not a session. It is cleared and the change announced, but there is
    // no refresh token to revoke and no sign-out to record.
    keychain->putItem(Store::keychainService, Store::accessTokenKey, "left-over");
    VoskAuth::signOut();
    EXPECT_FALSE(storedAccessToken());
    EXPECT_EQ(changeNotifications(), 1);
    EXPECT_TRUE(analytics.client().events(QStringLiteral("sign_out")).isEmpty());
    EXPECT_EQ(analytics.client().resetCount(), 0);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(VoskAuthSignInTests, SignOutRevokesTheOldTokenAfterTheSessionIsGone)
{
    const FakeVoskBackend::Tokens tokens = signIn();
    ProductAnalyticsManager::identify(VoskAccount{QStringLiteral("7"), std::nullopt, std::nullopt}, std::nullopt);
    // Starts with a value that storage never holds. If the handler did not run, "unset" would
    // remain, so finding no value at the end proves both that the request came and that the token
    // was gone by then.
    std::optional<QString> refreshTokenWhenRevoked = QStringLiteral("unset");
    QObject::connect(&backend, &testsupport::LoopbackHttpServer::requestReceived, &backend,
                     [&](const testsupport::HttpRequest& request) {
                         if (request.path == u"/auth/revoke")
                             refreshTokenWhenRevoked = storedRefreshToken();
                     });
    // Set up before the sign-out so that the end of the revocation cannot be missed.
    QSignalSpy ended(&VoskAuth::Revocations::shared(), &VoskAuth::Revocations::revocationEnded);

    VoskAuth::signOut();
    // Checked before waiting: the session is gone as soon as signOut returns, whatever becomes of
    // the revocation.
    EXPECT_FALSE(VoskAuth::currentAccount());
    EXPECT_FALSE(storedRefreshToken());
    ASSERT_TRUE(ended.wait(testsupport::hangLimitInMilliseconds));
    // The signal's first argument tells whether the revocation succeeded.
    EXPECT_TRUE(ended.first().first().toBool());

    const QList<testsupport::HttpRequest> revoked = backend.requests("POST", "auth/revoke");
    ASSERT_EQ(revoked.size(), 1);
    EXPECT_EQ(revoked[0].body, R"({"refresh_token":")" + tokens.refreshToken.toUtf8() + R"("})");
    // The refresh token in the body is the sole credential of this request.
    EXPECT_TRUE(revoked[0].header("authorization").isEmpty());
    EXPECT_EQ(refreshTokenWhenRevoked, std::nullopt);
    EXPECT_EQ(analytics.client().events(QStringLiteral("sign_out")).size(), 1);
    EXPECT_EQ(analytics.client().resetCount(), 1);
    EXPECT_EQ(changesOnMainThread, 1);
    EXPECT_FALSE(logsMention(tokens.refreshToken));
}

TEST_F(VoskAuthSignInTests, TheRevocationsAnswerNeedsNoBodyAndItsFailureChangesNothing)
{
    QSignalSpy ended(&VoskAuth::Revocations::shared(), &VoskAuth::Revocations::revocationEnded);
    // An empty body and a JSON null both pass with a success status. A body that is not empty has
    // to be JSON, so "not json" fails despite its 200.
    const std::pair<FakeVoskBackend::Answer, bool> cases[] = {
        {FakeVoskBackend::Answer(204), true},
        {FakeVoskBackend::Answer(200), true},
        {FakeVoskBackend::Answer(200, "null"), true},
        {FakeVoskBackend::Answer(200, "not json"), false},
        {FakeVoskBackend::Answer(500, R"({"detail":"down"})"), false},
    };
    for (const auto& [answer, succeeds] : cases) {
        signIn();
        backend.enqueue("POST", "auth/revoke", answer);
        // Drops the signal of the previous round, so that first() below belongs to this one.
        ended.clear();
        VoskAuth::signOut();
        ASSERT_TRUE(ended.wait(testsupport::hangLimitInMilliseconds));
        EXPECT_EQ(ended.first().first().toBool(), succeeds) << answer.status << " " << answer.body.toStdString();
        EXPECT_FALSE(VoskAuth::currentAccount());
    }
    // Of the five rounds, "not json" alone is logged as undecodable; the 500 fails by its status.
    EXPECT_EQ(logger->eventsWithAction(QStringLiteral("vosk_auth_decode")).size(), 1);
}

TEST_F(VoskAuthSignInTests, DeletingTheAccountStopsTheChatsAndEndsTheSession)
{
    const FakeVoskBackend::Tokens tokens = signIn();
    ProductAnalyticsManager::identify(VoskAccount{QStringLiteral("7"), std::nullopt, std::nullopt}, std::nullopt);
    // A count kept under this account's id, which deleting the account has to remove along with
    // the session.
    defaults->setValue(ProductAnalyticsManager::promptCountKey(QStringLiteral("7")), 3);
    QStringList order;
    tests::ScopedChatSessions sessions;
    RunningChats::shared().setRunning(QStringLiteral("chat-1"), true);
    // Notes whether an account was still present at the moment the chat was paused. This shows the
    // order of the steps inside deleteAccount, which the final state could not reveal.
    sessions.onPause = [&] { order << (VoskAuth::currentAccount() ? "stopped while signed in" : "stopped late"); };

    runTask(VoskAuth::deleteAccount());
    EXPECT_EQ(order, QStringList{"stopped while signed in"});
    EXPECT_EQ(sessions.paused, QStringList{"chat-1: Paused."});
    const QList<testsupport::HttpRequest> deleted = backend.requests("DELETE", "auth/me");
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted[0].header("authorization"), "Bearer " + tokens.accessToken.toUtf8());
    EXPECT_TRUE(deleted[0].body.isEmpty());
    EXPECT_FALSE(VoskAuth::currentAccount());
    EXPECT_FALSE(storedRefreshToken());
    EXPECT_EQ(analytics.client().events(QStringLiteral("account_deleted")).size(), 1);
    EXPECT_FALSE(defaults->contains(ProductAnalyticsManager::promptCountKey(QStringLiteral("7"))));
    EXPECT_EQ(analytics.client().resetCount(), 1);
    EXPECT_EQ(changeNotifications(), 1);
    // Unlike signing out, deletion sends no separate revocation.
    EXPECT_EQ(backend.count("POST", "auth/revoke"), 0);
}

TEST_F(VoskAuthSignInTests, ARefusedDeletionChangesNothing)
{
    signIn();
    tests::ScopedChatSessions sessions;
    RunningChats::shared().setRunning(QStringLiteral("chat-1"), true);
    // Longer than the log allows: 350 characters are sent, and the logged detail must be the first
    // 300.
    const QString detail(350, u'x');
    backend.enqueue("DELETE", "auth/me", 409, duzudevi::JsonText::compact(duzudevi::Json{{"detail", detail.toStdString()}}));

    const VoskAPIError refused = errorOf<VoskAPIError>(VoskAuth::deleteAccount());
    EXPECT_EQ(refused.status(), 409);
    EXPECT_TRUE(VoskAuth::currentAccount());
    // The chat was left running, so chats are paused after the backend has agreed to the deletion,
    // not before.
    EXPECT_TRUE(sessions.paused.isEmpty());
    const QList<testsupport::CapturedEvent> logged = logger->eventsWithAction(QStringLiteral("vosk_api"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].field(QStringLiteral("detail")), detail.left(300));
    EXPECT_EQ(logged[0].field(QStringLiteral("method")), QStringLiteral("DELETE"));

    // With no session the call fails before anything is sent, so the count stays at 1 from the
    // refused attempt above.
    VoskAuth::clearSession();
    EXPECT_EQ(errorOf<VoskAPIError>(VoskAuth::deleteAccount()).kind(), VoskAPIError::Kind::signedOut);
    EXPECT_EQ(backend.count("DELETE", "auth/me"), 1);
}

} // namespace
} // namespace vosk
