/*
 * Checks how a stored session hands out access tokens, renews them and ends, against a fake
 * backend and fixture-owned keychain, defaults, logger and analytics. A typical test plants a
 * session with a chosen lifetime, queues backend answers if it needs special ones, asks for a
 * token, then compares the result with the stored values, the requests sent and the change
 * notifications. Concurrent tests start several coroutines at once and read their slots after all
 * have settled. Answers must be queued before the call that consumes them, and request counts add
 * up within a test until they are cleared.
 */
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskAuthSignOut.h"
#include "Core/Backend/VoskAuthError.h"
#include "Core/Backend/VoskSessionStore.h"
#include "Foundation/HttpError.h"
#include "Json/JsonText.h"
#include "Support/VoskBackendFixture.h"

#include <QCoroTask>

namespace vosk {
namespace {

using namespace std::chrono_literals;
using testing::errorOf;
using testsupport::FakeVoskBackend;
using testsupport::runTask;
namespace Store = VoskAuth::SessionStore;

class VoskAuthSessionTests : public testing::VoskBackendFixture {
protected:
    // Counts requests as they reach the backend, even while a delayed answer is still held back,
    // so a test can wait on it to know that a refresh is under way.
    int refreshes() const { return backend.count("POST", "auth/refresh"); }

    // Starts callers at once; each settles its slot of the results.
    struct Callers {
        // Both vectors share one index per caller. Once a caller has settled, exactly one of its
        // two slots is filled.
        std::vector<std::optional<QString>> tokens;
        std::vector<std::optional<VoskAuthError>> errors;
        // Raised as a caller's last step, so when it equals the number of slots the results are
        // complete.
        int finished = 0;
    };
    // The slots are sized before the loop because a QCoro task starts running as soon as it is
    // called: a caller that need not suspend writes its slot before the next one starts. The
    // returned tasks are dropped, which does not stop them.
    std::shared_ptr<Callers> startCallers(int count, double minimumValidity = 60)
    {
        auto callers = std::make_shared<Callers>();
        callers->tokens.resize(count);
        callers->errors.resize(count);
        for (int index = 0; index < count; ++index)
            callToken(callers, index, minimumValidity);
        return callers;
    }
    // Static and holding the shared pointer by value, so the coroutine keeps the results alive by
    // itself, even if a failed ASSERT ends the test while a caller is still suspended.
    static QCoro::Task<> callToken(std::shared_ptr<Callers> callers, int index, double minimumValidity)
    {
        try {
            callers->tokens[index] = co_await VoskAuth::validAccessToken(minimumValidity);
        } catch (const VoskAuthError& error) {
            // Other exception types are not caught here. They would skip the increment below, and
            // allFinished would then miss one caller and report false.
            callers->errors[index] = error;
        }
        ++callers->finished;
    }
    bool allFinished(const std::shared_ptr<Callers>& callers)
    {
        return testsupport::waitUntil([&] { return callers->finished == int(callers->tokens.size()); });
    }
};

TEST_F(VoskAuthSessionTests, TheStoredTokenServesWhileItOutlastsTheCallersMargin)
{
    struct Case {
        double secondsLeft;
        double minimumValidity;
        bool refreshes;
    };
    const Case cases[] = {
        {60, 60, true},     // exactly the margin away: renewed
        {90, 60, false},    // well past the margin: served, even on a machine that stalls between the lines
        {600, 60, false},   // ten minutes left serves ordinary requests
        {600, 900, true},   // but not the update headers' longer margin
        {-5, 60, true},     // already expired
    };
    for (const Case& test : cases) {
        // Signs in anew per case, since a renewal in the case before has replaced the stored
        // tokens. The requests are cleared afterwards so that the count belongs to this case
        // alone.
        const FakeVoskBackend::Tokens tokens = signIn(test.secondsLeft);
        backend.clearRequests();
        const QString token = runTask(VoskAuth::validAccessToken(test.minimumValidity));
        EXPECT_EQ(refreshes(), test.refreshes ? 1 : 0) << test.secondsLeft << " s left, margin " << test.minimumValidity;
        // Checks both directions: a served call returns the very token that was stored, a renewed
        // one must return a different token.
        EXPECT_EQ(token == tokens.accessToken, !test.refreshes);
        EXPECT_EQ(storedAccessToken(), token);
    }
}

TEST_F(VoskAuthSessionTests, NoExpiryOrARefusedTokenIsRenewedEvenWhenFresh)
{
    const FakeVoskBackend::Tokens fresh = signIn(1800);
    // The second argument names an access token that was refused elsewhere. It equals the stored
    // one here, so its remaining 1800 s do not save it and a refresh is sent.
    const QString renewed = runTask(VoskAuth::validAccessToken(60, fresh.accessToken));
    EXPECT_NE(renewed, fresh.accessToken);
    EXPECT_EQ(refreshes(), 1);

    // Another caller's refused token that is no longer stored changes nothing.
    EXPECT_EQ(runTask(VoskAuth::validAccessToken(60, fresh.accessToken)), renewed);
    EXPECT_EQ(refreshes(), 1);

    // Without a stored expiry the remaining time cannot be judged, so the token is renewed
    // although it came from the refresh just above. That makes the second refresh of this test.
    defaults->remove(Store::expiresAtKey);
    EXPECT_NE(runTask(VoskAuth::validAccessToken(60)), renewed);
    EXPECT_EQ(refreshes(), 2);
}

TEST_F(VoskAuthSessionTests, WithoutARefreshTokenNobodyIsSignedInAndNothingIsSent)
{
    // Plants all parts of a session except the refresh token: an access token, an expiry an hour
    // ahead and an account. The refresh token decides whether somebody is signed in, so none of
    // these leftovers may be served or reported.
    keychain->putItem(Store::keychainService, Store::accessTokenKey, "access-left-over");
    // The expiry is stored as an absolute time in seconds since the reference date, not as a
    // lifetime.
    defaults->setValue(Store::expiresAtKey, duzudevi::Date::now().addingSeconds(3600).secondsSinceReference());
    defaults->setValue(Store::accountKey, QStringLiteral(R"({"id":"7"})"));

    EXPECT_EQ(errorOf<VoskAuthError>(VoskAuth::validAccessToken(60)).kind(), VoskAuthError::Kind::signedOut);
    EXPECT_FALSE(VoskAuth::currentAccount());
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(VoskAuthSessionTests, TenConcurrentCallersShareOneRefresh)
{
    // A negative lifetime plants a token that has already expired, so no caller can be served from
    // storage and all ten need the refresh.
    signIn(-1);
    const auto callers = startCallers(10);
    ASSERT_TRUE(allFinished(callers));

    EXPECT_EQ(refreshes(), 1);
    // Must come before the loop: if all the callers had failed, their empty slots would compare
    // equal and the loop would pass.
    ASSERT_TRUE(callers->tokens[0]);
    for (const std::optional<QString>& token : callers->tokens)
        EXPECT_EQ(token, callers->tokens[0]);
    EXPECT_TRUE(backend.isValidAccessToken(*callers->tokens[0]));
    EXPECT_EQ(storedAccessToken(), callers->tokens[0]);
    EXPECT_EQ(changeNotifications(), 0) << "a refresh announces nothing";
}

TEST_F(VoskAuthSessionTests, CallersOnAnotherThreadJoinTheSameRefresh)
{
    signIn(-1);
    const auto onMain = startCallers(1);
    QThread worker;
    worker.start();
    QString workerToken;
    std::atomic_bool workerDone = false;
    // The object exists to carry work to the other thread. Once it has been moved, invokeMethod
    // queues the lambda in the worker's event loop instead of running it here, so the coroutine
    // starts on the worker.
    auto* context = new QObject;
    context->moveToThread(&worker);
    QMetaObject::invokeMethod(context, [&] {
        // The pointers are passed as parameters because parameters are copied into the coroutine's
        // frame. Captures would stay in the temporary lambda, which is gone after the first
        // suspension.
        [](QString* into, std::atomic_bool* done) -> QCoro::Task<> {
            *into = co_await VoskAuth::validAccessToken(60);
            *done = true;
        }(&workerToken, &workerDone);
    });
    ASSERT_TRUE(allFinished(onMain));
    // The flag is set after the token is written, so once it reads true the plain QString can be
    // read from this thread.
    ASSERT_TRUE(testsupport::waitUntil([&] { return workerDone.load(); }));
    // The object now belongs to the worker, so it has to be deleted there. Qt also carries out
    // pending deferred deletions when a thread finishes, so the quit that follows does not leak
    // it.
    context->deleteLater();
    worker.quit();
    // The thread must have ended before it goes out of scope, as destroying a running QThread
    // aborts the program.
    worker.wait();

    EXPECT_EQ(refreshes(), 1);
    EXPECT_EQ(workerToken, onMain->tokens[0]);
}

TEST_F(VoskAuthSessionTests, ARefusedRefreshSignsOutOnceAndEveryWaiterHearsSignedOut)
{
    // Both statuses count as a final refusal of the refresh token and end the session, in contrast
    // to the 503 in the next test, which leaves it in place.
    for (const int status : {401, 404}) {
        const FakeVoskBackend::Tokens tokens = signIn(-1);
        backend.clearRequests();
        backend.enqueue("POST", "auth/refresh", status, R"({"detail":"Invalid refresh token"})");
        // Events and notifications add up over both rounds, so each round is measured against the
        // counts taken just before it.
        const int signOutsBefore = int(analytics.client().events(QStringLiteral("sign_out")).size());
        const int changesBefore = changeNotifications();

        const auto callers = startCallers(5);
        ASSERT_TRUE(allFinished(callers));
        for (const std::optional<VoskAuthError>& error : callers->errors) {
            ASSERT_TRUE(error) << status;
            EXPECT_EQ(error->kind(), VoskAuthError::Kind::signedOut);
        }
        EXPECT_FALSE(VoskAuth::currentAccount());
        EXPECT_FALSE(storedAccessToken());
        EXPECT_FALSE(storedRefreshToken());
        EXPECT_FALSE(defaults->contains(Store::expiresAtKey));
        EXPECT_FALSE(defaults->contains(Store::accountKey));

        // Five waiters shared the refusal, yet the session ends once: one notification, one
        // revocation and one analytics event, not five.
        EXPECT_EQ(changeNotifications() - changesBefore, 1);
        EXPECT_EQ(changesOnMainThread, changes.count());
        // The callers can settle while the revocation is still on its way, so it is awaited before
        // it is counted.
        ASSERT_TRUE(waitForRevocations());
        EXPECT_EQ(backend.count("POST", "auth/revoke"), 1);
        // Storage is already empty by now, so the old refresh token must have been read before the
        // session was cleared.
        EXPECT_EQ(backend.revokedRefreshTokens().last(), tokens.refreshToken);
        EXPECT_EQ(analytics.client().events(QStringLiteral("sign_out")).size(), signOutsBefore + 1);
    }
}

TEST_F(VoskAuthSessionTests, AFailedRefreshChangesNothingAndTheNextCallTriesAgain)
{
    const FakeVoskBackend::Tokens tokens = signIn(-1);
    const QVariant expiry = defaults->value(Store::expiresAtKey);
    // One 503 is queued for three callers. They all fail with it because they share one request; a
    // second request would have received the backend's ordinary answer and succeeded.
    backend.enqueue("POST", "auth/refresh", 503, R"({"detail":"Service busy"})");

    const auto callers = startCallers(3);
    ASSERT_TRUE(allFinished(callers));
    for (const std::optional<VoskAuthError>& error : callers->errors) {
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), VoskAuthError::Kind::http);
        EXPECT_EQ(error->status(), 503);
        // For a 5xx the message is the general text with the status, and the server's own detail
        // is left out.
        EXPECT_EQ(error->message(), QStringLiteral("The Tarnwick backend failed (HTTP 503)."));
    }
    EXPECT_EQ(storedAccessToken(), tokens.accessToken);
    EXPECT_EQ(storedRefreshToken(), tokens.refreshToken);
    EXPECT_EQ(defaults->value(Store::expiresAtKey), expiry);
    EXPECT_EQ(VoskAuth::currentAccount()->id, QStringLiteral("7"));
    EXPECT_EQ(changeNotifications(), 0);

    // A failure is not remembered: the next call sends a second refresh, which gets the backend's
    // ordinary answer.
    EXPECT_TRUE(backend.isValidAccessToken(runTask(VoskAuth::validAccessToken(60))));
    EXPECT_EQ(refreshes(), 2);
}

TEST_F(VoskAuthSessionTests, ARefreshAnswerKeepsWhatItLeavesOut)
{
    const FakeVoskBackend::Tokens tokens = signIn(-1, QStringLiteral(R"({"id":42,"email":"a@b.test"})"));
    // With rotation off and no lifetime in the answer, the old refresh token has to stay and the
    // expiry has to come from a default.
    backend.setRefreshRotatesRefreshToken(false);
    backend.setExpiresIn(std::nullopt);

    const QString renewed = runTask(VoskAuth::validAccessToken(60));
    EXPECT_EQ(storedAccessToken(), renewed);
    EXPECT_EQ(storedRefreshToken(), tokens.refreshToken);
    // The stored expiry is absolute, so the present time is subtracted to get the lifetime. The
    // default is 1800 s, and the tolerance of 5 s covers the time that passes between writing and
    // reading it.
    const double expiresIn = defaults->number(Store::expiresAtKey).value() - duzudevi::Date::now().secondsSinceReference();
    EXPECT_NEAR(expiresIn, 1800, 5);
    // The id was planted as the number 42 and reads back as text. The email survives the refresh,
    // and the name that was never given stays absent.
    EXPECT_EQ(VoskAuth::currentAccount(), (VoskAccount{QStringLiteral("42"), QStringLiteral("a@b.test"), std::nullopt}));
}

TEST_F(VoskAuthSessionTests, ARefreshThatEndsAfterSignOutOrAnotherSignInWritesNothing)
{
    // Signed out while the refresh is under way.
    signIn(-1);
    backend.enqueue("POST", "auth/refresh",
                    FakeVoskBackend::Answer::delayed(200, R"({"access_token":"late-access","refresh_token":"late-refresh"})", 200ms));
    auto callers = startCallers(1);
    // The request must have arrived before the sign-out. Otherwise the session might end before
    // the refresh began, which is a different case from the one meant here.
    ASSERT_TRUE(testsupport::waitUntil([&] { return refreshes() == 1; }));
    VoskAuth::signOut();
    ASSERT_TRUE(allFinished(callers));
    ASSERT_TRUE(callers->errors[0]);
    // The late answer is a valid 200, yet its token is not handed out, because the session it was
    // meant for has ended.
    EXPECT_EQ(callers->errors[0]->kind(), VoskAuthError::Kind::signedOut);
    EXPECT_FALSE(storedAccessToken());
    EXPECT_FALSE(storedRefreshToken());
    EXPECT_FALSE(defaults->contains(Store::expiresAtKey));

    // Another account signed in while the refresh is under way.
    signIn(-1);
    backend.enqueue("POST", "auth/refresh",
                    FakeVoskBackend::Answer::delayed(200, R"({"access_token":"late-access","refresh_token":"late-refresh"})", 200ms));
    callers = startCallers(1);
    // Two, because the request from the first half has not been cleared.
    ASSERT_TRUE(testsupport::waitUntil([&] { return refreshes() == 2; }));
    VoskAuth::TokenResponse other;
    other.accessToken = QStringLiteral("other-access");
    other.refreshToken = QStringLiteral("other-refresh");
    other.user = VoskAccount{QStringLiteral("8"), std::nullopt, std::nullopt};
    // Replaces the session while the old one's refresh is still open. When the late answer
    // arrives, its tokens must not overwrite these. What the waiting caller receives is left open
    // here; the test looks at storage alone.
    ASSERT_TRUE(VoskAuth::storeSession(other));
    ASSERT_TRUE(allFinished(callers));
    EXPECT_EQ(storedAccessToken(), QStringLiteral("other-access"));
    EXPECT_EQ(storedRefreshToken(), QStringLiteral("other-refresh"));
    EXPECT_EQ(VoskAuth::currentAccount()->id, QStringLiteral("8"));
}

TEST_F(VoskAuthSessionTests, ARefusalOfAnEndedSessionsRefreshLeavesTheNewSessionAlone)
{
    signIn(-1);
    backend.enqueue("POST", "auth/refresh", FakeVoskBackend::Answer::delayed(401, R"({"detail":"expired"})", 200ms));
    const auto callers = startCallers(1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return refreshes() == 1; }));
    // Issues tokens at the backend without touching the stored session; storeSession below is what
    // switches to them.
    const FakeVoskBackend::Tokens next = backend.issueTokens();
    VoskAuth::TokenResponse signedIn;
    signedIn.accessToken = next.accessToken;
    signedIn.refreshToken = next.refreshToken;
    ASSERT_TRUE(VoskAuth::storeSession(signedIn));
    ASSERT_TRUE(allFinished(callers));

    // The caller asked on behalf of the ended session, so it hears signedOut and is not given the
    // new session's token.
    EXPECT_EQ(callers->errors[0]->kind(), VoskAuthError::Kind::signedOut);
    EXPECT_EQ(storedRefreshToken(), next.refreshToken);
    // The refusal must not take the usual path of a refused refresh, which would clear the new
    // session and record a sign-out.
    EXPECT_TRUE(analytics.client().events(QStringLiteral("sign_out")).isEmpty());
}

TEST_F(VoskAuthSessionTests, UnreadableAnswersLogWhereReadingStoppedAndNoToken)
{
    const FakeVoskBackend::Tokens tokens = signIn(-1);
    // The answers are used in order, one per pass of the loop: first valid JSON with a number
    // where text is needed, then something that is not JSON. Both contain "secret-", so a log
    // entry that quoted the answer would be found.
    backend.enqueue("POST", "auth/refresh", 200, R"({"access_token":17,"refresh_token":"secret-refresh"})");
    backend.enqueue("POST", "auth/refresh", 200, R"(secret-access-token")");

    // Listed in the same order as the queued answers. The first names the field where reading
    // stopped, the second a byte position; neither quotes the content.
    for (const char* expected : {R"(The answer could not be read at "access_token".)", "The answer is not valid JSON (byte 1)."}) {
        logger->clear();
        // The second pass refreshes again because an unreadable answer leaves the expired session
        // as it was.
        EXPECT_EQ(errorOf<VoskAuthError>(VoskAuth::validAccessToken(60)).kind(), VoskAuthError::Kind::invalidResponse);
        const QList<testsupport::CapturedEvent> events = logger->eventsWithAction(QStringLiteral("vosk_auth_decode"));
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0].level, duzudevi::VidivLogLevel::error);
        EXPECT_EQ(events[0].message, QStringLiteral("Tarnwick backend response could not be decoded"));
        EXPECT_EQ(events[0].field(QStringLiteral("path")), QStringLiteral("auth/refresh"));
        EXPECT_EQ(events[0].field(QStringLiteral("error")), QString::fromUtf8(expected));
        EXPECT_FALSE(logsMention(QStringLiteral("secret-")));
        EXPECT_FALSE(logsMention(tokens.refreshToken));
    }
    EXPECT_EQ(storedRefreshToken(), tokens.refreshToken);
}

TEST_F(VoskAuthSessionTests, TheSessionsRequestsCarryTheClientHeadersAndASortedBody)
{
    analytics.client().setDeviceID(QStringLiteral("device-1"));
    // The keys are given as b, a and must arrive as a, b, so the body does not depend on the order
    // in which it was written.
    const QByteArray answer = runTask(VoskAuth::send(QStringLiteral("auth/revoke"), "POST",
                                                     duzudevi::Json{{"b", 1}, {"a", "x"}}));
    EXPECT_EQ(answer, "{}");
    analytics.client().setDeviceID(QString());
    // Reverses the options of the first request: no body, no device ID, but a bearer token. The
    // matching headers have to disappear or appear accordingly.
    runTask(VoskAuth::send(QStringLiteral("auth/revoke"), "POST", std::nullopt, QStringLiteral("bearer-1")));

    const QList<testsupport::HttpRequest> sent = backend.requests("POST", "auth/revoke");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].body, R"({"a":"x","b":1})");
    EXPECT_EQ(sent[0].header("content-type"), "application/json");
    EXPECT_EQ(sent[0].header("accept"), "application/json");
    EXPECT_EQ(sent[0].header("x-client-type"), "quiver_box");
    EXPECT_EQ(sent[0].header("x-app-version"), BackendConfiguration::fromBuild().appVersion.toUtf8());
    EXPECT_EQ(sent[0].header("x-device-id"), "device-1");
    // send adds no credentials of its own; the header comes solely from a token passed to it.
    EXPECT_TRUE(sent[0].header("authorization").isEmpty());
    EXPECT_TRUE(sent[1].body.isEmpty());
    EXPECT_TRUE(sent[1].header("content-type").isEmpty());
    EXPECT_TRUE(sent[1].header("x-device-id").isEmpty());
    EXPECT_EQ(sent[1].header("authorization"), "Bearer bearer-1");
}

TEST_F(VoskAuthSessionTests, SendTurnsRefusalsAndStatusesIntoTheSessionsErrors)
{
    // Each call of failure() uses up one of these answers in order, so the checks below have to
    // keep the same sequence.
    backend.enqueue("POST", "auth/apple", 403, "");
    backend.enqueue("POST", "auth/apple", 403, R"({"detail":"This account is suspended."})");
    backend.enqueue("POST", "auth/apple", 500, "");
    backend.enqueue("POST", "auth/apple", 409, R"({"detail":"Taken"})");
    const auto failure = [] {
        return errorOf<VoskAuthError>(VoskAuth::send(QStringLiteral("auth/apple"), "POST", duzudevi::Json::object()));
    };
    const VoskAuthError refusedEmpty = failure();
    EXPECT_EQ(refusedEmpty.kind(), VoskAuthError::Kind::refused);
    EXPECT_EQ(refusedEmpty.message(), QStringLiteral("The Tarnwick backend refused the sign-in."));
    EXPECT_EQ(failure().message(), QStringLiteral("This account is suspended."));
    EXPECT_EQ(failure().message(), QStringLiteral("The Tarnwick backend failed (HTTP 500)."));
    // A 409 passes the server's detail on as the message, unlike the 5xx answers, which get the
    // general text.
    const VoskAuthError conflict = failure();
    EXPECT_EQ(conflict.status(), 409);
    EXPECT_EQ(conflict.message(), QStringLiteral("Taken"));
}

TEST_F(VoskAuthSessionTests, CredentialsGoOnlyOverHttpsOrToThisMachine)
{
    // The token has expired, so the call would have to send the refresh token, the credential that
    // must not travel over plain HTTP to another machine.
    const FakeVoskBackend::Tokens tokens = signIn(-1);
    testing::ScopedBackendConfiguration offMachine(configurationFor(QUrl(QStringLiteral("http://backend.example.invalid/"))));
    EXPECT_THROW(runTask(VoskAuth::validAccessToken(60)), duzudevi::HttpError);
    EXPECT_EQ(storedRefreshToken(), tokens.refreshToken);

    // Takes over from the configuration above while both exist. An empty address means no backend
    // at all, reported as notConfigured although a session is still stored.
    testing::ScopedBackendConfiguration none(configurationFor(QUrl()));
    EXPECT_EQ(errorOf<VoskAuthError>(VoskAuth::validAccessToken(60)).kind(), VoskAuthError::Kind::notConfigured);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(VoskAuthSessionTests, ClearingTheSessionRemovesEveryItemAndAnnouncesItOnTheMainThread)
{
    signIn();
    // A stored "on" is forgotten; an explicit "off" is the person's and stays (the sharing's own tests).
    defaults->setValue(QStringLiteral("tarnwick.aiTrainingSharing.optedIn"), true);
    VoskAuth::clearSession();
    EXPECT_EQ(changes.count(), 0) << "announced later, never at once";
    EXPECT_FALSE(storedAccessToken());
    EXPECT_FALSE(storedRefreshToken());
    EXPECT_FALSE(defaults->contains(Store::accountKey));
    EXPECT_FALSE(defaults->contains(Store::expiresAtKey));
    EXPECT_FALSE(defaults->contains(QStringLiteral("tarnwick.aiTrainingSharing.optedIn")));
    // Lets the pending announcement arrive before counting, whereas the direct count above saw it
    // still outstanding. Storage was therefore empty before anyone was told.
    EXPECT_EQ(changeNotifications(), 1);
    EXPECT_EQ(changesOnMainThread, 1);
    EXPECT_TRUE(backend.requests().isEmpty()) << "clearing revokes nothing";
}

} // namespace
} // namespace vosk
