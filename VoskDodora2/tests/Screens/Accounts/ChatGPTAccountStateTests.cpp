/*
 * Drives ChatGPTAccountState through sign-in, sign-out, expiry and usage reads, and checks its
 * properties, change signals, analytics events and log entries. The fixture swaps process-wide
 * state (keychain backend, auth configuration, cached tokens) before a test and puts it back
 * afterwards. Tasks begin to run as soon as they are created and runTask finishes them, so a test
 * can look at the state, answer a held request or press Cancel in between. Changes made through
 * ChatGPTAuth directly reach a state by way of queued announcements, which is why tests call
 * settle() before checking their effect.
 */
#include "Screens/Accounts/ChatGPTAccountState.h"

#include "Screens/SignIn/SignInTesting.h"
#include "Support/RecordingAnalyticsClient.h"

#include "Core/SignIn/SignInPageError.h"
#include "Screens/SignIn/WebSignInSheet.h"

#include "CapturingLogger.h"
#include "EndsWithNobodySignedInToChatGPT.h"
#include "FakeChatGPTBackend.h"
#include "FakeOpenAIAuthServer.h"
#include "FollowingBrowser.h"
#include "InMemoryKeychainBackend.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"
#include "ChatGPTAuth/ChatGPTTokenEndpoint.h"
#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "Json/JsonText.h"
#include "Keychain/KeychainManager.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

using namespace duzudevi;
using namespace std::chrono_literals;
using signintesting::settle;
using testsupport::FakeChatGPTBackend;
using testsupport::FakeOpenAIAuthServer;
using testsupport::runTask;
using testsupport::waitUntil;
using vosk::ChatGPTAccountState;

namespace {

const QString signedOutEvent = QStringLiteral("chatgpt_signed_out");
const QString usageAction = QStringLiteral("chatGPTUsage");
// What the state reports for the fake server's default Account, so tests that call storeTokensOf()
// without an argument compare against it.
const ChatGPTAccount firstAccount{QStringLiteral("account-1"), QStringLiteral("person@example.com"), QStringLiteral("plus")};
const FakeOpenAIAuthServer::Account secondAccount{QStringLiteral("account-2"), QStringLiteral("other@example.com"),
                                                  QStringLiteral("pro")};

// The account state over an in-memory keychain and private settings, with
// the sign-in service and the ChatGPT backend faked on loopback, analytics
// and the log recorded, and a clock that moves only when the test moves it.
class ChatGPTAccountStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setBackend hands back the backend it replaces. It is kept so that TearDown can restore
        // it for whatever runs next in this process.
        previousKeychain = KeychainManager::shared().setBackend(keychain);
        ChatGPTAuthConfiguration configuration = authServer.configuration();
        // Tokens come from one fake server and usage from another, so the auth server's
        // configuration needs its ChatGPT origin replaced.
        configuration.chatGPTOrigin = backend.origin();
        ChatGPTAuth::setConfiguration(configuration);
        // Comes after the new keychain and configuration are in place, so that tokens cached from
        // an earlier test are not used and the next lookup reads the in-memory keychain.
        ChatGPTAuth::resetTokenStoreForTesting();
        // Announcements still queued by an earlier test do not reach this one.
        QCoreApplication::sendPostedEvents();
    }

    void TearDown() override
    {
        // Work still queued has to run while the fakes are installed. Restoring first would let it
        // reach the previous keychain and the default configuration.
        settle();
        ChatGPTAuth::resetTokenStoreForTesting();
        ChatGPTAuth::setConfiguration({});
        KeychainManager::shared().setBackend(previousKeychain);
    }

    // Builds a state that reads whatever tokens are stored at that moment. Without an argument it
    // gets the browser that completes the sign-in by itself; tests that need a sign-in to stay
    // pending or fail pass their own opener.
    std::unique_ptr<ChatGPTAccountState> makeState(BrowserOpener openBrowser = {})
    {
        if (!openBrowser)
            openBrowser = followingBrowser.opener();
        // The clock is read through the fixture at every call, so advancing the member later also
        // moves time for a state that already exists. The state must therefore not outlive the
        // fixture.
        return std::make_unique<ChatGPTAccountState>(vosk::ChatGPTAccountEnvironment{std::move(openBrowser), [this] { return clock; }});
    }

    // Tokens stored as another part of the app would, without a browser.
    void storeTokensOf(const FakeOpenAIAuthServer::Account& account = {})
    {
        // The account has to be set before issueTokens(), which issues for the current account.
        // Nothing is announced here, so a state that already exists does not learn of the tokens;
        // call this before makeState() or use signInElsewhere().
        authServer.setAccount(account);
        ChatGPTAuth::saveTokens(ChatGPTAuth::parseTokenResponse(authServer.issueTokens()), std::nullopt);
    }

    // A sign-in completed elsewhere, announced as the sign-in flows announce it.
    void signInElsewhere(const FakeOpenAIAuthServer::Account& account = {})
    {
        storeTokensOf(account);
        ChatGPTAuth::notifyChange();
        settle();
    }

    // Makes the stored access token stale, so the next use refreshes it.
    void expireStoredTokens()
    {
        // Needs stored tokens: the optional is dereferenced without a check.
        ChatGPTAuth::StoredTokens tokens = *ChatGPTAuth::storedTokens();
        tokens.expiresAt = Date::now().addingSeconds(-10);
        // Written straight to the keychain, past the token store. The reset below is what makes
        // the store pick up the new expiry instead of the tokens it has cached.
        keychain->putItem(ChatGPTAuth::tokensKeychainService, ChatGPTAuth::tokensKeychainAccount,
                          JsonText::compact(tokens.toJson()));
        ChatGPTAuth::resetTokenStoreForTesting();
    }

    // Has three outcomes: no value when the flag was never written, otherwise the stored true or
    // false. EXPECT_FALSE(wasSignedIn()) therefore asks that nothing is stored, while
    // EXPECT_EQ(wasSignedIn(), false) asks for a stored false.
    std::optional<bool> wasSignedIn() const { return defaults->boolean(ChatGPTAccountState::wasSignedInKey); }

    QStringList eventNames()
    {
        QStringList names;
        for (const auto& event : analytics.client().events())
            names.append(event.name);
        return names;
    }

    // Counts requests from the start of the test as the backend receives them, including one that
    // it is still holding.
    qsizetype usageRequestCount() const { return backend.usageRequests().size(); }

    // Starts a read that the backend holds until answerHeldUsageRequest().
    QCoro::Task<> heldRead(ChatGPTAccountState* state)
    {
        // The hold must be set before the read starts, or the backend could answer at once.
        backend.holdNextUsageRequest();
        // The count runs on through a test that makes several reads, so the wait is for one more
        // than now rather than for a fixed number.
        const qsizetype before = usageRequestCount();
        // This read is unforced, so the state needs an account and must not be inside the minute
        // after an earlier read.
        QCoro::Task<> read = state->refreshUsage(false);
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this
        // function has to return the task.
        EXPECT_TRUE(waitUntil([&] { return usageRequestCount() == before + 1; }));
        EXPECT_TRUE(state->isLoadingUsage());
        return read;
    }

    // Members are destroyed in reverse order, so this one outlives the keychain, the servers and
    // the recorders declared below it.
    testsupport::EndsWithNobodySignedInToChatGPT nobodySignedInAtEnd;
    testsupport::ScopedCapturingLogger logger;
    vosk::testing::ScopedRecordingAnalytics analytics;
    testsupport::ScopedUserDefaults defaults;
    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain =
        std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::shared_ptr<KeychainBackend> previousKeychain;
    FakeOpenAIAuthServer authServer;
    FakeChatGPTBackend backend;
    testsupport::FollowingBrowser followingBrowser;
    // Starts far from the zero time point, so a reading is never equal to a default-constructed
    // time.
    std::chrono::steady_clock::time_point clock = std::chrono::steady_clock::time_point() + 1000h;
};

} // namespace

TEST_F(ChatGPTAccountStateTest, ASignInInTheBrowserPublishesTheAccountAndRemembersThatThePersonWasSignedIn)
{
    const auto state = makeState();
    ASSERT_FALSE(state->account());
    EXPECT_FALSE(state->isExpired());
    // Nothing has been written yet; a stored false would fail here.
    EXPECT_FALSE(wasSignedIn());
    QSignalSpy signingIn(state.get(), &ChatGPTAccountState::isSigningInChanged);
    QSignalSpy accountChanges(state.get(), &ChatGPTAccountState::accountChanged);

    QCoro::Task<bool> signIn = state->signIn(QStringLiteral("model_picker"));
    // Checked before runTask: the flag goes up during the call to signIn, not at some later turn
    // of the event loop.
    EXPECT_TRUE(state->isSigningIn());
    EXPECT_TRUE(runTask(std::move(signIn)));

    EXPECT_EQ(state->account(), firstAccount);
    EXPECT_FALSE(state->isSigningIn());
    // One change when the sign-in starts and one when it ends.
    EXPECT_EQ(signingIn.count(), 2);
    EXPECT_EQ(accountChanges.count(), 1);
    EXPECT_FALSE(state->signInError());
    EXPECT_EQ(wasSignedIn(), true);
    EXPECT_FALSE(state->sheet().isShowing());
    EXPECT_EQ(eventNames(), (QStringList{"chatgpt_sign_in_started", "chatgpt_sign_in_succeeded"}));
    const auto started = analytics.client().events(QStringLiteral("chatgpt_sign_in_started"));
    // The whole map is compared, so an extra property on this event fails the test. The success
    // event below is checked by single values and may carry more.
    EXPECT_EQ(started[0].properties, (QVariantMap{{"method", "browser"}, {"entry_point", "model_picker"}}));
    const auto succeeded = analytics.client().events(QStringLiteral("chatgpt_sign_in_succeeded"));
    EXPECT_EQ(succeeded[0].properties.value("plan"), "plus");
    EXPECT_EQ(succeeded[0].properties.value("entry_point"), "model_picker");
}

TEST_F(ChatGPTAccountStateTest, ASecondSignInWhileOneRunsAnswersFalseAndACancelledOneShowsNoError)
{
    // This browser does not complete the sign-in, so the first attempt stays pending with its
    // sheet open until Cancel is pressed.
    signintesting::ScriptedBrowser browser;
    const auto state = makeState(browser.opener());

    QCoro::Task<bool> first = state->signIn(QStringLiteral("accounts"));
    ASSERT_TRUE(state->sheet().isShowing());
    // The second call finishes while the first is still pending, and the count below shows that it
    // was turned away before sending a started event.
    EXPECT_FALSE(runTask(state->signIn(QStringLiteral("model_picker"))));
    EXPECT_EQ(analytics.client().events(QStringLiteral("chatgpt_sign_in_started")).size(), 1);
    EXPECT_TRUE(state->isSigningIn()) << "the first sign-in still runs";

    signintesting::pressCancel(state->sheet());
    EXPECT_FALSE(runTask(std::move(first)));

    EXPECT_FALSE(state->isSigningIn());
    EXPECT_FALSE(state->signInError());
    EXPECT_FALSE(state->account());
    const auto failed = analytics.client().events(QStringLiteral("chatgpt_sign_in_failed"));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0].properties.value("reason"), "cancelled");
    // The failure belongs to the first attempt, so it carries that attempt's entry point and not
    // the one of the refused call.
    EXPECT_EQ(failed[0].properties.value("entry_point"), "accounts");
}

TEST_F(ChatGPTAccountStateTest, AFailedSignInShowsItsErrorUntilTheNextSignInBegins)
{
    signintesting::ScriptedBrowser browser;
    // The opener now reports that no browser could be opened, which ends the sign-in with an error
    // instead of leaving it waiting.
    browser.opens = false;
    const auto state = makeState(browser.opener());

    EXPECT_FALSE(runTask(state->signIn(QStringLiteral("accounts"))));
    EXPECT_EQ(state->signInError(), vosk::SignInPageError().message());
    EXPECT_FALSE(state->isSigningIn());
    EXPECT_EQ(logger->eventsWithAction(QStringLiteral("chatGPTSignIn")).size(), 1);

    browser.opens = true;
    QCoro::Task<bool> again = state->signIn(QStringLiteral("accounts"));
    // The error is gone as soon as the new attempt starts, before it has any result.
    EXPECT_FALSE(state->signInError()) << "a new attempt clears the old error";
    signintesting::pressCancel(state->sheet());
    EXPECT_FALSE(runTask(std::move(again)));
    // A cancel is reported as a false answer but leaves no error text behind, unlike the failure
    // above.
    EXPECT_FALSE(state->signInError());
}

TEST_F(ChatGPTAccountStateTest, DismissingTheFailureClearsItOnce)
{
    signintesting::ScriptedBrowser browser;
    browser.opens = false;
    const auto state = makeState(browser.opener());
    EXPECT_FALSE(runTask(state->signIn(QStringLiteral("model_picker"))));
    ASSERT_TRUE(state->signInError());
    QSignalSpy errorChanges(state.get(), &ChatGPTAccountState::signInErrorChanged);

    state->clearSignInError();
    EXPECT_FALSE(state->signInError());
    // With no error left to clear, the second call must not emit a change, so the spy stays at
    // one.
    state->clearSignInError();
    EXPECT_EQ(errorChanges.count(), 1);
}

TEST_F(ChatGPTAccountStateTest, SigningOutForgetsTheSignInTheUsageAndTheFlagAndSendsOneEvent)
{
    // Stored before the state is made, so the account is there straight after construction, with
    // no announcement needed.
    storeTokensOf();
    const auto state = makeState();
    ASSERT_EQ(state->account(), firstAccount);
    // Finding stored tokens at construction is enough to set the flag; no sign-in ran through this
    // state.
    EXPECT_EQ(wasSignedIn(), true);
    runTask(state->refreshUsage(false));
    ASSERT_TRUE(state->usage());

    state->signOut(QStringLiteral("accounts"));

    // Checked without settle(): signOut() brings the state up to date before it returns.
    EXPECT_FALSE(state->account());
    EXPECT_FALSE(state->isExpired());
    EXPECT_EQ(wasSignedIn(), false);
    EXPECT_FALSE(ChatGPTAuth::isSignedIn());
    EXPECT_FALSE(state->usage());
    EXPECT_FALSE(state->usageUpdatedAt());
    auto events = analytics.client().events(signedOutEvent);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties, (QVariantMap{{"reason", "user"}, {"entry_point", "accounts"}}));

    // Lets the announcement of the sign-out arrive. The count below then also shows that the state
    // did not take its own sign-out for an expiry and send a second event.
    settle();
    state->signOut(QStringLiteral("accounts"));
    EXPECT_EQ(analytics.client().events(signedOutEvent).size(), 1) << "no account, no event";
}

TEST_F(ChatGPTAccountStateTest, TokensRemovedElsewhereExpireTheSignInWithOneEventAndAnExplicitSignOutEndsIt)
{
    storeTokensOf();
    const auto state = makeState();
    // Delivers what storing the tokens may have queued, so the spy below counts nothing but the
    // removal.
    settle();
    QSignalSpy expiredChanges(state.get(), &ChatGPTAccountState::isExpiredChanged);

    // Goes past the state's own signOut(). Tokens that vanish this way while the flag is true
    // count as an expiry, not as the person's choice.
    ChatGPTAuth::signOut();
    settle();

    EXPECT_FALSE(state->account());
    EXPECT_TRUE(state->isExpired());
    EXPECT_EQ(expiredChanges.count(), 1);
    auto events = analytics.client().events(signedOutEvent);
    ASSERT_EQ(events.size(), 1);
    // No entry point here, since no screen asked for this sign-out.
    EXPECT_EQ(events[0].properties, (QVariantMap{{"reason", "expired"}}));

    // A second state over the same settings finds no tokens but a flag that is still true, and
    // that combination is what makes it expired from the start.
    const auto atLaunch = makeState();
    EXPECT_TRUE(atLaunch->isExpired()) << "a former sign-in stays expired across a start";

    // Announces a removal again while the sign-in has already expired; both states hear it and
    // neither may send another event.
    ChatGPTAuth::signOut();
    settle();
    // There is no account to sign out of, yet the call still has work to do: it stores false in
    // the flag, which ends the expired condition.
    state->signOut(QStringLiteral("accounts"));
    EXPECT_FALSE(state->isExpired());
    EXPECT_EQ(wasSignedIn(), false);
    EXPECT_EQ(analytics.client().events(signedOutEvent).size(), 1) << "neither a second notice nor the sign-out sends one";
}

TEST_F(ChatGPTAccountStateTest, ARefreshTheSignInServiceRefusesDuringAUsageReadExpiresTheSignIn)
{
    storeTokensOf();
    const auto state = makeState();
    settle();
    // With a stale access token the usage read has to refresh first, and the refusal queued below
    // answers that refresh.
    expireStoredTokens();
    authServer.failNextTokenRequest(401, R"({"error":{"code":"refresh_token_expired"}})");

    runTask(state->refreshUsage(false));
    settle();

    // The read stopped at the refused refresh, so the usage backend was never asked.
    EXPECT_EQ(usageRequestCount(), 0);
    EXPECT_FALSE(state->account());
    EXPECT_TRUE(state->isExpired());
    EXPECT_FALSE(state->usageError()) << "the change of account cleared the failed read";
    EXPECT_FALSE(state->isLoadingUsage());
    auto events = analytics.client().events(signedOutEvent);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties.value("reason"), "expired");
}

TEST_F(ChatGPTAccountStateTest, UnforcedReadsComeAtMostOnceAMinuteCountedFromTheStartOfTheLastRead)
{
    storeTokensOf();
    const auto state = makeState();
    // The update time is a wall-clock Date and does not come from the fixture's clock, so it is
    // compared with a real time taken before the read.
    const Date before = Date::now();

    runTask(state->refreshUsage(false));
    ASSERT_EQ(usageRequestCount(), 1);
    ASSERT_TRUE(state->usage());
    EXPECT_EQ(state->usage()->windows().size(), 2u);
    EXPECT_EQ(state->usage()->rateLimit->primaryWindow->usedPercent, 12.5);
    ASSERT_TRUE(state->usageUpdatedAt());
    EXPECT_GE(*state->usageUpdatedAt(), before);
    EXPECT_FALSE(state->isLoadingUsage());

    struct Step {
        std::chrono::seconds advance;
        bool force;
        qsizetype requestsAfter;
    };
    // Traced from the first read at 0 s: the call at 30 s is held back and the forced one at 30 s
    // goes through and restarts the minute. At 89 s just 59 s have passed, so nothing is sent; at
    // 90 s exactly 60 s have passed, which is enough. The last call falls into the minute begun by
    // that third read.
    const QList<Step> steps{
        {30s, false, 1}, // 30 s after the first read
        {0s, true, 2},   // forced: at once
        {59s, false, 2}, // 59 s after the forced read
        {1s, false, 3},  // a minute after it
        {0s, false, 3},
    };
    for (const Step& step : steps) {
        clock += step.advance;
        runTask(state->refreshUsage(step.force));
        EXPECT_EQ(usageRequestCount(), step.requestsAfter);
    }
}

TEST_F(ChatGPTAccountStateTest, AFailedReadShowsTheUnavailableTextLogsOnceAndTheNextGoodReadClearsIt)
{
    storeTokensOf();
    const auto state = makeState();
    runTask(state->refreshUsage(false));
    ASSERT_TRUE(state->usage());
    // The queued answers are used up in order by the next two requests. The request after those
    // gets the backend's standing good answer.
    backend.enqueueUsageAnswer(500, R"({"detail":"down"})");
    backend.enqueueUsageAnswer(503, R"({"detail":"down"})");

    clock += 60s;
    runTask(state->refreshUsage(false));
    EXPECT_EQ(state->usageError(), ChatGPTAccountState::usageUnavailableText);
    // A failed read drops the earlier usage together with its time, so old numbers do not stand
    // beside the error.
    EXPECT_FALSE(state->usage());
    EXPECT_FALSE(state->usageUpdatedAt());
    auto logged = logger->eventsWithAction(usageAction);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].level, VidivLogLevel::warning);
    EXPECT_EQ(logged[0].message, QStringLiteral("ChatGPT usage could not be read"));
    // The HTTP status goes to the log, while the person sees the fixed unavailable text.
    EXPECT_EQ(logged[0].field("error"), QStringLiteral("Usage is unavailable from OpenAI (HTTP 500)."));

    clock += 10s;
    runTask(state->refreshUsage(false));
    EXPECT_EQ(usageRequestCount(), 2) << "a failed read counts for the throttle";
    EXPECT_EQ(state->usageError(), ChatGPTAccountState::usageUnavailableText);

    // Forced, so it passes the throttle and takes the queued 503. An error is already showing, so
    // this second failure adds no log entry.
    runTask(state->refreshUsage(true));
    EXPECT_EQ(usageRequestCount(), 3);
    EXPECT_EQ(logger->eventsWithAction(usageAction).size(), 1) << "not logged again while the error shows";

    runTask(state->refreshUsage(true));
    EXPECT_FALSE(state->usageError());
    EXPECT_TRUE(state->usage());
}

TEST_F(ChatGPTAccountStateTest, NoReadStartsWhileOneIsUnderWayOrWithoutAnAccount)
{
    const auto signedOut = makeState();
    runTask(signedOut->refreshUsage(true));
    EXPECT_EQ(usageRequestCount(), 0);
    EXPECT_FALSE(signedOut->isLoadingUsage());

    // The state was made with nobody signed in and learns of the account from the announcement.
    // The alias below gives it a fitting name from here on.
    signInElsewhere();
    ASSERT_TRUE(signedOut->account());
    const auto& state = signedOut;
    QCoro::Task<> read = heldRead(state.get());
    // This call finishes while the backend still holds the first read, so it neither sends a
    // request nor stays blocked behind the other.
    runTask(state->refreshUsage(true));
    EXPECT_EQ(usageRequestCount(), 1) << "a forced read waits for the one under way";

    ASSERT_TRUE(backend.answerHeldUsageRequest(200, FakeChatGPTBackend::standingUsageBody));
    runTask(std::move(read));
    EXPECT_TRUE(state->usage());
    EXPECT_FALSE(state->isLoadingUsage());
}

TEST_F(ChatGPTAccountStateTest, AReadThatEndsAfterTheAccountChangedChangesNothing)
{
    struct Case {
        const char* name;
        std::function<void(ChatGPTAccountState&)> changeAccount;
        // The status of the late answer. Both a good and a failed one are tried, because each
        // could leave its own trace: usage or an error.
        int heldStatus;
    };
    const QList<Case> cases{
        {"signed out, good answer", [](ChatGPTAccountState& state) { state.signOut(QStringLiteral("accounts")); }, 200},
        {"signed out, failed answer", [](ChatGPTAccountState& state) { state.signOut(QStringLiteral("accounts")); }, 500},
        {"another account, good answer", [this](ChatGPTAccountState&) { signInElsewhere(secondAccount); }, 200},
        {"another account, failed answer", [this](ChatGPTAccountState&) { signInElsewhere(secondAccount); }, 500},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Also sets the auth server back to the default account after a round that switched it to
        // the second one.
        storeTokensOf();
        const auto state = makeState();
        QCoro::Task<> read = heldRead(state.get());
        const QUuid readGeneration = state->usageGeneration();

        testCase.changeAccount(*state);
        // A change of account gives the state a new generation, so a read begun under the old one
        // can be told apart when it ends.
        EXPECT_NE(state->usageGeneration(), readGeneration);
        EXPECT_FALSE(state->isLoadingUsage()) << "the change ended the loading at once";
        const QUuid current = state->usageGeneration();
        // The spies are attached after the account change, whose own signals are expected. From
        // here any signal would come from the outdated read.
        QSignalSpy usageChanges(state.get(), &ChatGPTAccountState::usageChanged);
        QSignalSpy errorChanges(state.get(), &ChatGPTAccountState::usageErrorChanged);
        QSignalSpy loadingChanges(state.get(), &ChatGPTAccountState::isLoadingUsageChanged);

        ASSERT_TRUE(backend.answerHeldUsageRequest(testCase.heldStatus, FakeChatGPTBackend::standingUsageBody));
        runTask(std::move(read));

        EXPECT_FALSE(state->usage());
        EXPECT_FALSE(state->usageError());
        EXPECT_FALSE(state->usageUpdatedAt());
        EXPECT_FALSE(state->isLoadingUsage());
        EXPECT_EQ(state->usageGeneration(), current);
        EXPECT_EQ(usageChanges.count() + errorChanges.count() + loadingChanges.count(), 0);
        EXPECT_TRUE(logger->eventsWithAction(usageAction).isEmpty());

        // The clock has not moved since the held read began, so this unforced read passes because
        // the account change also reset the throttle. After a sign-out there is no account and
        // hence no usage; after a switch both must be present, and one comparison covers the two
        // cases.
        runTask(state->refreshUsage(false));
        EXPECT_EQ(state->usage().has_value(), state->account().has_value())
            << "the new account's first read is not held back by the old one";
        // Leaves nobody signed in, so the next round starts from the same point.
        ChatGPTAuth::signOut();
        settle();
    }
}

TEST_F(ChatGPTAccountStateTest, AnAnswerForAnAccountSignedOutWithoutAReloadIsDropped)
{
    storeTokensOf();
    const auto state = makeState();
    QCoro::Task<> read = heldRead(state.get());
    const QUuid generation = state->usageGeneration();

    // The tokens go without an announcement, so no reload replaces the read.
    KeychainManager::shared().deleteItem(ChatGPTAuth::tokensKeychainService, ChatGPTAuth::tokensKeychainAccount);
    // Without this the token store could go on answering from its cache, and the deletion would go
    // unnoticed.
    ChatGPTAuth::resetTokenStoreForTesting();
    ASSERT_TRUE(backend.answerHeldUsageRequest(200, FakeChatGPTBackend::standingUsageBody));
    runTask(std::move(read));

    // The same generation shows that no reload took place. The answer must have been dropped
    // because nobody is signed in, not because the generation had moved on.
    EXPECT_EQ(state->usageGeneration(), generation);
    EXPECT_FALSE(state->usage());
    EXPECT_FALSE(state->usageError());
    EXPECT_FALSE(state->isLoadingUsage());
}

TEST_F(ChatGPTAccountStateTest, AStateThatGoesAwayEndsItsRunningReadAndSignInWithoutTouchingIt)
{
    storeTokensOf();
    auto state = makeState();
    QCoro::Task<> read = heldRead(state.get());
    // The backend never answers this request. The task must still finish once its state is gone,
    // or runTask would not return normally.
    state.reset();
    runTask(std::move(read));
    EXPECT_TRUE(logger->eventsWithAction(usageAction).isEmpty());

    ChatGPTAuth::signOut();
    signintesting::ScriptedBrowser browser;
    auto signingIn = makeState(browser.opener());
    QCoro::Task<bool> signIn = signingIn->signIn(QStringLiteral("accounts"));
    // Makes sure the sign-in has reached the browser and is waiting there when its state is
    // destroyed.
    ASSERT_EQ(browser.opened.size(), 1);
    signingIn.reset();
    EXPECT_FALSE(runTask(std::move(signIn)));
    EXPECT_TRUE(analytics.client().events(QStringLiteral("chatgpt_sign_in_succeeded")).isEmpty());
}

TEST_F(ChatGPTAccountStateTest, ACancelledReadKeepsTheLastUsageItsTimeAndItsErrorAndOnlyEndsTheLoading)
{
    storeTokensOf();
    const auto state = makeState();
    runTask(state->refreshUsage(false));
    ASSERT_TRUE(state->usage());
    const auto usage = state->usage();
    const auto updatedAt = state->usageUpdatedAt();

    // Runs one forced read up to the point where the backend holds it, then cancels it. A failed
    // ASSERT leaves this lambda but not the test around it.
    const auto cancelledRead = [&] {
        backend.holdNextUsageRequest();
        const qsizetype before = usageRequestCount();
        const CancellationToken cancellation;
        // Forced because the clock stands still in this test, so an unforced read would be held
        // back by the first one.
        QCoro::Task<> read = state->refreshUsage(true, cancellation);
        ASSERT_TRUE(waitUntil([&] { return usageRequestCount() == before + 1; }));
        ASSERT_TRUE(state->isLoadingUsage());
        cancellation.cancel();
        runTask(std::move(read));
        EXPECT_FALSE(state->isLoadingUsage());
    };

    cancelledRead();
    EXPECT_EQ(state->usage(), usage);
    EXPECT_EQ(state->usageUpdatedAt(), updatedAt);
    EXPECT_FALSE(state->usageError());

    backend.enqueueUsageAnswer(500, R"({"detail":"down"})");
    runTask(state->refreshUsage(true));
    ASSERT_EQ(state->usageError(), ChatGPTAccountState::usageUnavailableText);
    // The same cancel once more, now with an error showing instead of usage, since either of them
    // must survive it.
    cancelledRead();
    EXPECT_EQ(state->usageError(), ChatGPTAccountState::usageUnavailableText) << "a failure's text stays until a read ends";
    EXPECT_FALSE(state->usage());
    EXPECT_EQ(logger->eventsWithAction(usageAction).size(), 1) << "the cancel is not logged";

    runTask(state->refreshUsage(true));
    EXPECT_TRUE(state->usage());
    EXPECT_FALSE(state->usageError());
}
