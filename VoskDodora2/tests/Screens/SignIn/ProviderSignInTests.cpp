/*
 * Drives Apple and Google sign-in through VoskAuth against a fake backend, a fake Google server
 * and a scripted browser, so no test needs a real account. A typical test sets what the provider
 * or the backend will answer, runs the sign-in to its end, then checks four places: the returned
 * value or thrown error, the requests the backend received, the analytics events and the captured
 * log. Cancelling yields an empty result, while other failures throw. The Google tests must
 * install a configuration before calling configureGoogle, because sign-in uses the client set at
 * that call.
 */
#include "Core/SignIn/ProviderSignIn.h"

#include "Core/Analytics/AITrainingSharing.h"
#include "Core/DeepLinks/OpenURLChannel.h"
#include "Core/Backend/VoskAuth.h"
#include "Foundation/HttpError.h"
#include "Json/JsonText.h"
#include "Core/SignIn/BrowserSignIn.h"
#include "Core/SignIn/GoogleSignInConfiguration.h"
#include "Support/BrowserSignInTesting.h"
#include "Support/VoskBackendFixture.h"

#include "ClosedLoopbackPort.h"
#include "FakeGoogleOAuth.h"


namespace vosk {
namespace {

using testsupport::FakeGoogleOAuth;
using testsupport::FakeVoskBackend;
using testsupport::runTask;
using testing::errorOf;

// Apple's page answers through the application's link; Google's through the
// loopback redirect.
class ProviderSignInTests : public testing::VoskBackendFixture {
protected:
    // Links the browser is told to follow go into the channel, which is how Apple's answer gets
    // back to the waiting sign-in. The deep link handler does nothing, so a link that reaches it
    // has no effect on the test.
    ProviderSignInTests()
    {
        browser.setLinkHandler([this](const QUrl& link) { channel.open(link); });
        channel.setDeepLinkHandler([](const QUrl&) {});
    }

    // A test may stop early at a failed assertion with a sign-in still waiting. The destructor
    // body runs before the members are destroyed, so the pending sign-in ends while the browser,
    // the channel and the fake Google still exist.
    ~ProviderSignInTests() override { testing::endPendingBrowserSignIn(); }

    // Starts from the fixture's configuration, so the backend address stays that of the fake, and
    // points both Google endpoints at the fake server. Passing an empty client id produces the
    // case of a build without Google sign-in.
    BackendConfiguration withGoogle(const QString& clientID) const
    {
        BackendConfiguration configured = backendConfiguration();
        configured.googleClientID = clientID;
        configured.googleClientSecret = FakeGoogleOAuth::clientSecret;
        configured.googleAuthorizationEndpoint = google.authorizationEndpoint();
        configured.googleTokenEndpoint = google.tokenEndpoint();
        return configured;
    }

    // Sets what Apple's step reports next. With neither argument holding a value, Apple succeeds
    // but sends no user data, which is one of the relay address cases below.
    void answerAppleWith(std::optional<QByteArray> userJson, std::optional<QString> error = std::nullopt)
    {
        FakeVoskBackend::AppleSignInOutcome outcome;
        outcome.userJson = std::move(userJson);
        outcome.error = std::move(error);
        backend.setAppleSignInOutcome(outcome);
    }

    // Runs the task to completion. An empty result means the person cancelled; other failures
    // leave as exceptions, so tests that expect one call VoskAuth directly inside errorOf.
    std::optional<VoskAuth::SignIn> signInWithApple() { return runTask(VoskAuth::signInWithApple(browser.opener())); }

    QList<testing::RecordingAnalyticsClient::Event> events(const char* name)
    {
        return analytics.client().events(QString::fromLatin1(name));
    }

    // The failure recorded, in the log and in analytics, exactly once.
    void expectOneFailure(const QString& method, const QString& reason)
    {
        // Counts over everything captured so far, not just the last sign-in, so this helper suits
        // the first failure in a test. A failed ASSERT here returns from the helper only, and the
        // calling test carries on.
        const auto logged = logger->eventsWithAction(QStringLiteral("captureAuthenticationFailure"));
        ASSERT_EQ(logged.size(), 1);
        EXPECT_EQ(logged[0].level, duzudevi::VidivLogLevel::error);
        EXPECT_EQ(logged[0].message, QStringLiteral("Authentication failed"));
        EXPECT_EQ(logged[0].field(QStringLiteral("method")), method);
        EXPECT_EQ(logged[0].field(QStringLiteral("reason")), reason);
        const auto captured = events("user_authentication_failed");
        ASSERT_EQ(captured.size(), 1);
        // The whole map is compared, so an extra property, such as an error text or an address,
        // would fail the test too.
        EXPECT_EQ(captured[0].properties,
                  (QVariantMap{{QStringLiteral("method"), method}, {QStringLiteral("reason"), reason}}));
        EXPECT_TRUE(events("user_authenticated").isEmpty());
    }

    FakeGoogleOAuth google;
    testsupport::ScriptedBrowser browser;
    OpenURLChannel channel;
};

TEST_F(ProviderSignInTests, AnAppleSignInIdentifiesTheAccountRecordsItAndTurnsSharingOn)
{
    answerAppleWith(QByteArray(R"({"name":{"firstName":"Ada","lastName":"Lovelace"},"email":"x1@privaterelay.appleid.com"})"));
    const std::optional<VoskAuth::SignIn> signedIn = signInWithApple();
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(signedIn->account.email, QStringLiteral("ada@example.com"));
    EXPECT_FALSE(signedIn->claimedIntroCredits);
    EXPECT_EQ(VoskAuth::currentAccount(), signedIn->account);

    const auto sent = backend.requests("POST", QStringLiteral("auth/apple"));
    ASSERT_EQ(sent.size(), 1);
    // Compared byte for byte, so key order and spacing count. The two name parts are joined by one
    // space: "Ada" and "Lovelace" become "Ada Lovelace".
    EXPECT_EQ(sent[0].body, QByteArray(R"({"identity_token":"apple-identity-token","user_info":)"
                                       R"({"email":"x1@privaterelay.appleid.com","name":"Ada Lovelace"}})"));
    EXPECT_EQ(analytics.client().identifiedAs(), QStringLiteral("ada@example.com"));
    const auto authenticated = events("user_authenticated");
    ASSERT_EQ(authenticated.size(), 1);
    EXPECT_EQ(authenticated[0].properties, (QVariantMap{{QStringLiteral("is_private_relay_email"), true},
                                                       {QStringLiteral("method"), QStringLiteral("apple")},
                                                       {QStringLiteral("claimed_intro_credits"), false}}));
    const auto optedIn = events("ai_training_sharing_auto_opted_in");
    ASSERT_EQ(optedIn.size(), 1);
    EXPECT_EQ(optedIn[0].properties.value(QStringLiteral("method")), QStringLiteral("apple"));
    EXPECT_TRUE(AITrainingSharing::shared().isOptedIn());
    EXPECT_TRUE(logger->eventsWithAction(QStringLiteral("captureAuthenticationFailure")).isEmpty());
    EXPECT_FALSE(logsMention(QStringLiteral("apple-identity-token")));
}

TEST_F(ProviderSignInTests, OnlyAnAppleRelayAddressCountsAsPrivate)
{
    // The domain match is case-sensitive, as the second row shows. User data without an address,
    // and no user data at all, both count as not private instead of failing the sign-in.
    const std::pair<std::optional<QByteArray>, bool> cases[] = {
        {QByteArray(R"({"email":"abc@privaterelay.appleid.com"})"), true},
        {QByteArray(R"({"email":"abc@PrivateRelay.AppleID.com"})"), false},
        {QByteArray(R"({"email":"abc@icloud.com"})"), false},
        {QByteArray(R"({"name":{"firstName":"Ada"}})"), false},
        {std::nullopt, false},
    };
    for (const auto& [userJson, isPrivate] : cases) {
        SCOPED_TRACE(userJson.value_or("no user").toStdString());
        answerAppleWith(userJson);
        // The cases share one fixture, so events pile up across the loop. In the third case two
        // are already there, the count must become three, and last() is the one just recorded.
        const qsizetype before = events("user_authenticated").size();
        ASSERT_TRUE(signInWithApple());
        const auto authenticated = events("user_authenticated");
        ASSERT_EQ(authenticated.size(), before + 1);
        EXPECT_EQ(authenticated.last().properties.value(QStringLiteral("is_private_relay_email")), QVariant(isPrivate));
    }
}

TEST_F(ProviderSignInTests, ClosingApplesPageIsACancellationRecordedOnce)
{
    // This one error code is read as the person backing out: the result is empty, nothing is
    // thrown, and no exchange with the backend is attempted.
    answerAppleWith(std::nullopt, QStringLiteral("user_cancelled_authorize"));
    EXPECT_EQ(signInWithApple(), std::nullopt);
    expectOneFailure(QStringLiteral("apple"), QStringLiteral("cancelled"));
    EXPECT_TRUE(backend.requests("POST", QStringLiteral("auth/apple")).isEmpty());
}

TEST_F(ProviderSignInTests, AFailedAppleStepIsAProviderErrorAndReachesTheCaller)
{
    // An error code other than the cancellation one must throw, so that the caller can tell a
    // broken step from a person who changed their mind.
    answerAppleWith(std::nullopt, QStringLiteral("invalid_request"));
    EXPECT_EQ(errorOf<VoskAuthError>(VoskAuth::signInWithApple(browser.opener())).kind(),
              VoskAuthError::Kind::invalidResponse);
    expectOneFailure(QStringLiteral("apple"), QStringLiteral("provider_error"));
}

TEST_F(ProviderSignInTests, ARefusedExchangeIsForbiddenAndAnyOtherFailureAServerError)
{
    // No Apple outcome is set, so the fake's default answer carries the sign-in as far as the
    // exchange, where the queued reply is used. A 403 becomes the refused kind and its detail text
    // becomes the error's message; the 500 further down becomes the http kind.
    backend.enqueue("POST", "auth/apple", 403, R"({"detail":"Sign-in is closed."})");
    const VoskAuthError refused = errorOf<VoskAuthError>(VoskAuth::signInWithApple(browser.opener()));
    EXPECT_EQ(refused.kind(), VoskAuthError::Kind::refused);
    EXPECT_EQ(refused.message(), QStringLiteral("Sign-in is closed."));
    expectOneFailure(QStringLiteral("apple"), QStringLiteral("forbidden"));

    // Drops the first failure from the log so that the second can be counted alone. The check
    // below reads only the log, since expectOneFailure would also count analytics events.
    logger->clear();
    backend.enqueue("POST", "auth/apple", 500, R"({"detail":"down"})");
    EXPECT_EQ(errorOf<VoskAuthError>(VoskAuth::signInWithApple(browser.opener())).kind(), VoskAuthError::Kind::http);
    const auto logged = logger->eventsWithAction(QStringLiteral("captureAuthenticationFailure"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].field(QStringLiteral("reason")), QStringLiteral("server_error"));
    EXPECT_FALSE(VoskAuth::currentAccount());
}

TEST_F(ProviderSignInTests, AFirstSignInThatClaimedIntroCreditsSaysSo)
{
    // The user here has nothing but an id, which is enough for the sign-in to succeed. The claimed
    // flag has to reach both the returned value and the analytics event.
    backend.enqueue("POST", "auth/apple", 200,
                    R"({"access_token":"a","refresh_token":"r","user":{"id":1},"intro_credits":{"claimed":true}})");
    const std::optional<VoskAuth::SignIn> signedIn = signInWithApple();
    ASSERT_TRUE(signedIn);
    EXPECT_TRUE(signedIn->claimedIntroCredits);
    const auto authenticated = events("user_authenticated");
    ASSERT_EQ(authenticated.size(), 1);
    EXPECT_EQ(authenticated[0].properties.value(QStringLiteral("claimed_intro_credits")), QVariant(true));
}

TEST_F(ProviderSignInTests, AGoogleSignInGoesThroughTheConfiguredClient)
{
    // Must stand before configureGoogle, which reads the client id from the configuration in force
    // at that moment.
    const testing::ScopedBackendConfiguration configured(withGoogle(FakeGoogleOAuth::clientID));
    VoskAuth::configureGoogle();
    EXPECT_EQ(VoskAuth::googleClientID(), FakeGoogleOAuth::clientID);

    const std::optional<VoskAuth::SignIn> signedIn = runTask(VoskAuth::signInWithGoogle(browser.opener()));
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(signedIn->account.id, QStringLiteral("42"));
    const auto sent = backend.requests("POST", QStringLiteral("auth/google"));
    ASSERT_EQ(sent.size(), 1);
    const duzudevi::Json body = duzudevi::JsonText::parse(sent[0].body);
    EXPECT_EQ(QString::fromStdString(body["identity_token"].get<std::string>()), google.issuedIdentityToken());
    EXPECT_EQ(body["user_info"], duzudevi::Json({{"email", "person@example.com"}, {"name", "Pat Example"}}));

    const auto authenticated = events("user_authenticated");
    ASSERT_EQ(authenticated.size(), 1);
    // No relay property is expected for Google, and the exact comparison would catch one.
    EXPECT_EQ(authenticated[0].properties, (QVariantMap{{QStringLiteral("method"), QStringLiteral("google")},
                                                       {QStringLiteral("claimed_intro_credits"), false}}));
    EXPECT_EQ(events("ai_training_sharing_auto_opted_in").size(), 1);
    EXPECT_FALSE(logsMention(google.issuedIdentityToken()));
}

TEST_F(ProviderSignInTests, DecliningAtGoogleIsACancellationAndAnUnreachableBackendAServerError)
{
    const testing::ScopedBackendConfiguration configured(withGoogle(FakeGoogleOAuth::clientID));
    VoskAuth::configureGoogle();
    google.setAuthorizationError(QStringLiteral("access_denied"));
    EXPECT_EQ(runTask(VoskAuth::signInWithGoogle(browser.opener())), std::nullopt);
    expectOneFailure(QStringLiteral("google"), QStringLiteral("cancelled"));

    logger->clear();
    google.setAuthorizationError(std::nullopt);
    BackendConfiguration unreachable = withGoogle(FakeGoogleOAuth::clientID);
    // Only the backend address is replaced by a port nobody listens on. The Google endpoints still
    // lead to the fake, so Google's step succeeds and the failure comes from the exchange. It
    // surfaces as HttpError, not VoskAuthError, yet is recorded with the same server_error reason
    // as a 500.
    const testsupport::ClosedLoopbackPort closed;
    unreachable.baseURLText = closed.address(QStringLiteral("http"), QStringLiteral("/")).toString();
    const testing::ScopedBackendConfiguration noBackend(unreachable);
    EXPECT_THROW(runTask(VoskAuth::signInWithGoogle(browser.opener())), duzudevi::HttpError);
    const auto logged = logger->eventsWithAction(QStringLiteral("captureAuthenticationFailure"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].field(QStringLiteral("reason")), QStringLiteral("server_error"));
}

TEST_F(ProviderSignInTests, WithoutAGoogleClientNothingOpensAndNothingIsRecorded)
{
    const testing::ScopedBackendConfiguration configured(withGoogle(QString()));
    EXPECT_EQ(VoskAuth::googleClientID(), std::nullopt) << "an empty client id counts as none";
    // Without a client this logs an error and returns normally, so a launch goes on and the
    // problem shows up only when someone tries to sign in.
    VoskAuth::configureGoogle();
    const auto logged = logger->eventsWithAction(QStringLiteral("configure_google_sign_in"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].level, duzudevi::VidivLogLevel::error);

    EXPECT_EQ(errorOf<VoskAuthError>(VoskAuth::signInWithGoogle(browser.opener())).kind(),
              VoskAuthError::Kind::notConfigured);
    EXPECT_TRUE(browser.openedPages().isEmpty());
    EXPECT_TRUE(logger->eventsWithAction(QStringLiteral("captureAuthenticationFailure")).isEmpty());
    EXPECT_TRUE(events("user_authentication_failed").isEmpty());

    // A client id that appears only after the launch's configuration is not used.
    const testing::ScopedBackendConfiguration later(withGoogle(FakeGoogleOAuth::clientID));
    // configureGoogle is not called again after the change, so the sign-in must still refuse
    // before it opens a page.
    EXPECT_EQ(errorOf<VoskAuthError>(VoskAuth::signInWithGoogle(browser.opener())).kind(),
              VoskAuthError::Kind::notConfigured);
    EXPECT_TRUE(browser.openedPages().isEmpty());
}

} // namespace
} // namespace vosk
