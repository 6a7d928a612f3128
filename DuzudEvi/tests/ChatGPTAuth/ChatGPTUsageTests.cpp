/*
 * Runs ChatGPTUsage::fetch against a fake backend and checks what is sent, how the answer is
 * decoded and which error each failure becomes. The first fixture points the process-wide
 * ChatGPTAuth configuration at that backend, while RecordingCredentials supplies numbered tokens,
 * so a test can match the tokens handed out against the requests received. Answers queued on the
 * backend are used up in order, and with none queued it serves a success with two windows. The
 * second fixture repeats the fetch with tokens from a test sign-in, and the last tests check the
 * window arithmetic without any network.
 */
#include "CapturingLogger.h"
#include "ChatGPTAuth/ChatGPTAuthTesting.h"
#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"
#include "ChatGPTAuth/ChatGPTAuthError.h"
#include "ChatGPTAuth/ChatGPTUsage.h"
#include "FakeChatGPTBackend.h"
#include "Foundation/HttpError.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "RunTask.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace duzudevi;
using testsupport::FakeChatGPTBackend;
using testsupport::runTask;

namespace {

// Goes straight to the decoder with no HTTP, for cases where only the shape of the JSON matters.
ChatGPTUsage decode(const QByteArray& json)
{
    return decodeJson<ChatGPTUsage>(JsonText::parse(json));
}

// resetAt stays 0 because the tests that build windows this way look only at the label and the
// share left.
ChatGPTUsage::Window window(qint64 seconds, double usedPercent = 0)
{
    return ChatGPTUsage::Window{.usedPercent = usedPercent, .limitWindowSeconds = seconds, .resetAt = 0};
}

// Hands out "token-1", "token-2", ... and records what each call named as refused.
struct RecordingCredentials {
    // One entry per call, with nullopt when the caller had no refused token to name. Its size also
    // numbers the tokens.
    QList<std::optional<QString>> refusedTokens;

    ChatGPTUsage::CredentialsSource source()
    {
        // The coroutine reaches refusedTokens through the closure's captured pointer, so both the
        // closure and this struct must outlive the call.
        return [this](std::optional<QString> refused) -> QCoro::Task<ChatGPTCredentials> {
            // Appending before the token is built makes the numbering start at one: the first call
            // gives token-1, and a retry after its refusal gives token-2.
            refusedTokens.append(refused);
            co_return ChatGPTCredentials{.accessToken = QStringLiteral("token-%1").arg(refusedTokens.size()),
                                         .accountID = QStringLiteral("account-7"),
                                         .residency = QStringLiteral("us"),
                                         .isFedRAMP = false};
        };
    }
};

// The configuration is shared by the whole process, so the fixture saves it on construction,
// changes it in SetUp and puts it back in TearDown. Backend, logger and credentials are fresh for
// each test, so request and call counts start at zero.
class ChatGPTUsageTest : public ::testing::Test {
protected:
    void SetUp() override { useOrigin(backend.origin()); }

    // Without this, later tests in the same process would keep addressing a backend that no longer
    // exists.
    void TearDown() override { ChatGPTAuth::setConfiguration(originalConfiguration); }

    void useOrigin(const QString& origin)
    {
        // Copies the saved configuration rather than the current one, so repeated calls within a
        // test differ from it in the origin alone.
        ChatGPTAuthConfiguration local = originalConfiguration;
        local.chatGPTOrigin = origin;
        ChatGPTAuth::setConfiguration(local);
    }

    // An exception thrown in the task comes out of this call, which the EXPECT_THROW checks depend
    // on.
    ChatGPTUsage fetch(CancellationToken cancellation = {})
    {
        return runTask(ChatGPTUsage::fetch(credentials.source(), cancellation));
    }

    // The message of the AuthError the fetch fails with.
    QString fetchFailure()
    {
        // Only AuthError is caught. Other exception types pass through to the test, which is why
        // the decoding and redirect tests call fetch directly.
        try {
            fetch();
        } catch (const ChatGPTAuth::AuthError& error) {
            EXPECT_EQ(error.kind(), ChatGPTAuth::AuthError::Kind::failed);
            return error.message();
        }
        // Reached only when the fetch succeeded. The empty message returned afterwards makes the
        // caller's comparison fail as well.
        ADD_FAILURE() << "the fetch did not fail with AuthError";
        return {};
    }

    // Initialised while the fixture is constructed, before SetUp replaces the configuration, so it
    // holds the values to restore.
    const ChatGPTAuthConfiguration originalConfiguration = ChatGPTAuth::configuration();
    testsupport::ScopedCapturingLogger logger;
    FakeChatGPTBackend backend;
    RecordingCredentials credentials;
};

} // namespace

TEST_F(ChatGPTUsageTest, FetchSendsTheCredentialsAndReadsBothWindows)
{
    const ChatGPTUsage usage = fetch();

    const std::vector<ChatGPTUsage::Window> windows = usage.windows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0], (ChatGPTUsage::Window{.usedPercent = 12.5, .limitWindowSeconds = 18000, .resetAt = 1767225600}));
    // 18000 seconds divided by 3600 is 5, hence "5h".
    EXPECT_EQ(windows[0].label(), QStringLiteral("5h"));
    // 100 - 12.5 leaves 87.5, and the fraction is dropped rather than rounded up.
    EXPECT_EQ(windows[0].remainingPercent(), 87);
    // resetAt counts seconds since the Unix epoch, so the expected date is given in UTC and does
    // not depend on the machine's time zone.
    EXPECT_EQ(windows[0].resetDate().toDateTime(), QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(windows[1].label(), QStringLiteral("Weekly"));
    EXPECT_EQ(windows[1].remainingPercent(), 60);

    ASSERT_EQ(backend.usageRequests().size(), 1);
    const testsupport::HttpRequest request = backend.usageRequests().first();
    EXPECT_EQ(request.method, QByteArray("GET"));
    EXPECT_TRUE(request.body.isEmpty());
    EXPECT_EQ(request.header("authorization"), QByteArray("Bearer token-1"));
    EXPECT_EQ(request.header("accept"), QByteArray("application/json"));
    EXPECT_EQ(request.header("chatgpt-account-id"), QByteArray("account-7"));
    EXPECT_EQ(request.header("originator"), QByteArray("tarnwick"));
    EXPECT_TRUE(request.header("user-agent").startsWith("tarnwick/"));
    EXPECT_EQ(request.header("x-openai-internal-codex-residency"), QByteArray("us"));
    // isFedRAMP is false in the recorded credentials, and the header then carries no value at all.
    EXPECT_TRUE(request.header("x-openai-fedramp").isEmpty());
    // A single nullopt means the source was asked once, with no token reported as refused.
    EXPECT_EQ(credentials.refusedTokens, (QList<std::optional<QString>>{std::nullopt}));
}

TEST_F(ChatGPTUsageTest, OneRefusalIsRetriedWithCredentialsRefreshedForTheRefusedToken)
{
    // Only one refusal is queued, so the retry meets the backend's standing success.
    backend.enqueueUsageAnswer(401, R"({"error": {"message": "token expired"}})");

    EXPECT_EQ(fetch().windows().size(), 2u);

    // The second call must name token-1, so that a real source knows which token to replace
    // instead of handing it out again.
    EXPECT_EQ(credentials.refusedTokens, (QList<std::optional<QString>>{std::nullopt, QStringLiteral("token-1")}));
    ASSERT_EQ(backend.usageRequests().size(), 2);
    EXPECT_EQ(backend.usageRequests()[1].header("authorization"), QByteArray("Bearer token-2"));
}

TEST_F(ChatGPTUsageTest, StatusesOtherThanSuccessFailWithTheStatus)
{
    // Two refusals are needed to reach the error: the first is answered with a retry, the second
    // ends the fetch.
    backend.enqueueUsageAnswer(401, "{}");
    backend.enqueueUsageAnswer(401, "{}");
    EXPECT_EQ(fetchFailure(), QStringLiteral("Usage is unavailable from OpenAI (HTTP 401)."));
    EXPECT_EQ(backend.usageRequests().size(), 2);

    // Cleared so that the next count covers the 503 alone.
    backend.clearRequests();
    backend.enqueueUsageAnswer(503, "upstream down");
    EXPECT_EQ(fetchFailure(), QStringLiteral("Usage is unavailable from OpenAI (HTTP 503)."));
    // A 503 is not retried. Had it been, the second request would have met the standing success
    // and fetchFailure would have reported that nothing failed.
    EXPECT_EQ(backend.usageRequests().size(), 1);

    // One event per failed fetch, not per request: the two 401 answers share the first event, and
    // the 503 is the second, at index 1.
    const auto failures = logger->eventsWithAction("fetch_chatgpt_usage");
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures[1].fields.value("status").toInt(), 503);
    for (const auto& event : logger->events())
        EXPECT_FALSE(QVariant(event.fields).toString().contains("token-"));
}

TEST_F(ChatGPTUsageTest, AnAnswerThatDoesNotReadFailsWithTheDecodersError)
{
    // One defect each: a missing reset_at, a number given as a string, a fraction where whole
    // seconds are expected, an array in place of an object, and text that is not JSON.
    const std::vector<QByteArray> unreadable{
        R"({"rate_limit": {"primary_window": {"used_percent": 1, "limit_window_seconds": 60}}})",
        R"({"rate_limit": {"primary_window": {"used_percent": "1", "limit_window_seconds": 60, "reset_at": 1}}})",
        R"({"rate_limit": {"primary_window": {"used_percent": 1, "limit_window_seconds": 1.5, "reset_at": 1}}})",
        R"({"rate_limit": [1]})",
        "<html>maintenance</html>",
    };
    for (const QByteArray& body : unreadable) {
        SCOPED_TRACE(body.toStdString());
        // The status is 200 each time, so the failure can only come from reading the body.
        backend.enqueueUsageAnswer(200, body);
        EXPECT_THROW(fetch(), JsonDecodeError);
    }
}

TEST_F(ChatGPTUsageTest, AbsentWindowsAreLeftOut)
{
    // A null limit, a missing limit and a null window all count as absent and give an empty list.
    // That differs from a window that is present but lacks a field, which is an error.
    EXPECT_TRUE(decode(R"({"rate_limit": null})").windows().empty());
    EXPECT_TRUE(decode(R"({"plan_type": "free"})").windows().empty());
    EXPECT_TRUE(decode(R"({"rate_limit": {"primary_window": null}})").windows().empty());

    backend.enqueueUsageAnswer(
        200, R"({"rate_limit": {"secondary_window": {"used_percent": 3, "limit_window_seconds": 604800, "reset_at": 5}}})");
    const std::vector<ChatGPTUsage::Window> windows = fetch().windows();
    // The secondary window moves up to index 0 when there is no primary one, so position does not
    // tell which window it is. The label, taken from the length, does.
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].label(), QStringLiteral("Weekly"));
    EXPECT_EQ(windows[0].usedPercent, 3.0);
}

TEST_F(ChatGPTUsageTest, FailuresOfTheCredentialsAndCancellationStopBeforeAnyRequest)
{
    const ChatGPTUsage::CredentialsSource signedOut = [](std::optional<QString>) -> QCoro::Task<ChatGPTCredentials> {
        throw ChatGPTAuth::AuthError::notSignedIn();
        // Never reached, but a co_return in the body is what makes the lambda a coroutine, so the
        // error travels in the task instead of being thrown by the call itself.
        co_return ChatGPTCredentials{};
    };
    EXPECT_THROW(
        {
            try {
                runTask(ChatGPTUsage::fetch(signedOut));
            } catch (const ChatGPTAuth::AuthError& error) {
                EXPECT_EQ(error, ChatGPTAuth::AuthError::notSignedIn());
                // Rethrown after the comparison so that the surrounding EXPECT_THROW still sees
                // the exception type.
                throw;
            }
        },
        ChatGPTAuth::AuthError);

    CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_THROW(fetch(cancelled), CancelledError);
    // Covers both halves of the test: neither the failed credentials nor the token cancelled
    // beforehand let a request out.
    EXPECT_TRUE(backend.usageRequests().isEmpty());
}

TEST_F(ChatGPTUsageTest, CancellingAWaitingRequestEndsItAtOnce)
{
    backend.stallNextUsageRequest();
    CancellationToken cancellation;
    // Cancelling from the signal ensures the request has already reached the backend, so the fetch
    // is waiting for an answer. Copies of a token share one state, so cancelling the captured copy
    // ends the fetch.
    QObject::connect(&backend, &testsupport::LoopbackHttpServer::requestReceived, [cancellation] { cancellation.cancel(); });

    EXPECT_THROW(runTask(ChatGPTUsage::fetch(credentials.source(), cancellation)), CancelledError);
    EXPECT_EQ(backend.usageRequests().size(), 1);
}

TEST_F(ChatGPTUsageTest, CredentialsGoOnlyToSecureAddressesAndNeverFollowARedirectElsewhere)
{
    useOrigin(QStringLiteral("http://chatgpt.example"));
    EXPECT_EQ(fetchFailure(), QStringLiteral("Usage is unavailable from OpenAI: "
                                             "http://chatgpt.example/backend-api/wham/usage is not a secure (https) address."));
    // The address is checked before the credentials are asked for, so no token is even produced
    // for an insecure origin.
    EXPECT_TRUE(credentials.refusedTokens.isEmpty());
    useOrigin(backend.origin());

    // A second server is another origin, and its request list shows whether anything reached it.
    FakeChatGPTBackend elsewhere;
    backend.enqueueUsageAnswer(302, {}, {{"Location", elsewhere.url(FakeChatGPTBackend::usagePath).toEncoded()}});
    try {
        fetch();
        ADD_FAILURE() << "the redirect to another origin was followed";
    } catch (const HttpError& error) {
        // The blocked redirect surfaces as a network error, not as an AuthError naming status 302.
        EXPECT_EQ(error.networkError(), QNetworkReply::InsecureRedirectError);
    }
    EXPECT_TRUE(elsewhere.requests().isEmpty());

    // Within the same origin a redirect is followed.
    backend.enqueueUsageAnswer(307, {}, {{"Location", FakeChatGPTBackend::usagePath.toUtf8() + "?moved=1"}});
    EXPECT_EQ(fetch().windows().size(), 2u);
    const testsupport::HttpRequest redirected = backend.usageRequests().last();
    EXPECT_EQ(redirected.query.queryItemValue("moved"), QStringLiteral("1"));
    // token-2 is not a refresh here. The insecure address asked for no token and the blocked
    // redirect used token-1, so this fetch is the second to ask.
    EXPECT_EQ(redirected.header("authorization"), QByteArray("Bearer token-2"));
}

// The usage request against the real token store: the refused access token
// is refreshed at the sign-in service and the retry carries the new one.
class ChatGPTUsageSignedInTest : public chatgptauthtesting::ChatGPTAuthTest {
protected:
    // Serves usage answers only. The sign-in service is the base fixture's server.
    FakeChatGPTBackend backend;
};

TEST_F(ChatGPTUsageSignedInTest, ARefusedTokenIsRefreshedThroughTheSignIn)
{
    changeConfiguration([this](ChatGPTAuthConfiguration& configuration) { configuration.chatGPTOrigin = backend.origin(); });
    const ChatGPTAuth::StoredTokens signedIn = signIn();
    backend.enqueueUsageAnswer(401, "{}");

    // Called without a source, fetch takes its credentials from the stored sign-in.
    EXPECT_EQ(runTask(ChatGPTUsage::fetch()).windows().size(), 2u);

    ASSERT_EQ(backend.usageRequests().size(), 2);
    EXPECT_EQ(backend.usageRequests()[0].header("authorization"), "Bearer " + signedIn.accessToken.toUtf8());
    EXPECT_EQ(backend.usageRequests()[0].header("chatgpt-account-id"), QByteArray("account-1"));
    // Read after the fetch, so this is the token the refresh left in the store, while signedIn
    // still holds the refused one.
    const QString refreshed = ChatGPTAuth::storedTokens()->accessToken;
    EXPECT_NE(refreshed, signedIn.accessToken);
    EXPECT_EQ(backend.usageRequests()[1].header("authorization"), "Bearer " + refreshed.toUtf8());
    // One refusal costs exactly one request to the token endpoint.
    EXPECT_EQ(server.requests(testsupport::FakeOpenAIAuthServer::tokenPath).size(), 1);
}

TEST_F(ChatGPTUsageSignedInTest, WithoutASignInNothingIsRequested)
{
    changeConfiguration([this](ChatGPTAuthConfiguration& configuration) { configuration.chatGPTOrigin = backend.origin(); });
    EXPECT_EQ(chatgptauthtesting::authErrorOf(ChatGPTUsage::fetch()), ChatGPTAuth::AuthError::notSignedIn());
    EXPECT_TRUE(backend.usageRequests().isEmpty());
}

TEST(ChatGPTUsageWindow, LabelsNameTheWindowsLength)
{
    // Below an hour the label counts whole minutes with a minimum of one, so 59, 0 and -120 all
    // give "1m" and 3599 gives "59m". From an hour on it counts hours, and only the exact 604800
    // reads "Weekly": twice that is "336h".
    const std::vector<std::pair<qint64, QString>> cases{
        {300, "5m"},   {59, "1m"},     {0, "1m"},       {-120, "1m"},    {3599, "59m"},
        {3600, "1h"},  {18000, "5h"},  {86400, "24h"},  {604800, "Weekly"}, {1209600, "336h"},
    };
    for (const auto& [seconds, label] : cases)
        EXPECT_EQ(window(seconds).label(), label) << seconds;
}

TEST(ChatGPTUsageWindow, TheShareLeftIsAWholePercentFromZeroToAHundred)
{
    // The share left is rounded down and kept within 0 to 100: 99.9 used leaves 0.1 and shows 0,
    // 250 used shows 0, and -5 used shows 100. NaN counts as nothing used.
    const std::vector<std::pair<double, qint64>> cases{
        {12.5, 87}, {0.5, 99}, {99.9, 0}, {100, 0}, {250, 0}, {0, 100}, {-5, 100}, {std::nan(""), 100},
    };
    for (const auto& [used, left] : cases)
        EXPECT_EQ(window(3600, used).remainingPercent(), left) << used;
}
