/*
 * Tests sign-in by device code against the fake auth server: a code is started, polled for until
 * it is approved, refused, cancelled or out of time, and after approval exchanged for tokens. The
 * fixture's code() fetches an answer from the fake and then replaces its interval and lifetime. A
 * test scripts the poll answers or changes the issuer, runs completeDeviceAuthorization() and
 * looks at the result and the number of polls. The waits run on the real clock.
 */
#include "ChatGPTAuth/ChatGPTAuthTesting.h"

#include "ChatGPTAuth/ChatGPTDeviceSignIn.h"

using namespace chatgptauthtesting;
using ChatGPTAuth::AuthError;
using ChatGPTAuth::DeviceAuthorization;
using DevicePoll = FakeOpenAIAuthServer::DevicePoll;

namespace {

class ChatGPTDeviceCodeSignInTest : public ChatGPTAuthTest {
protected:
    // A code as the service hands it out, with a short interval for tests.
    DeviceAuthorization code(double interval = 0.05, double lifetime = 30)
    {
        DeviceAuthorization authorization = testsupport::runTask(ChatGPTAuth::startDeviceAuthorization());
        // Set after parsing, because the parser raises intervals below one second to 1 and would
        // turn 0.05 into a full second.
        authorization.interval = interval;
        authorization.expiresAt = Date::now().addingSeconds(lifetime);
        return authorization;
    }

    qsizetype polls() const { return server.requests(FakeOpenAIAuthServer::devicePollPath).size(); }
};

// Puts raw JSON into the answer, so that a test can send a number, a string or something of the
// wrong type: 10 gives "interval":10, and an empty argument leaves the key out.
double intervalOf(const QByteArray& intervalJson)
{
    const QByteArray body = R"({"device_auth_id":"d","user_code":"U")"
                            + (intervalJson.isEmpty() ? QByteArray() : ",\"interval\":" + intervalJson) + "}";
    return ChatGPTAuth::parseDeviceAuthorization(body, Date()).interval;
}

} // namespace

TEST_F(ChatGPTDeviceCodeSignInTest, TheCodeAnswerIsReadTolerantly)
{
    const Date received = Date::fromSecondsSinceReference(1000);
    const DeviceAuthorization parsed = ChatGPTAuth::parseDeviceAuthorization(
        R"({"device_auth_id":"dev-1","usercode":"WXYZ-9876","interval":"3","expires_at":"ignored"})", received);
    // The expiry is the time of receipt plus 900 s, here 1900, and the expires_at in the answer
    // has no effect. The code is also accepted under the spelling usercode, and the interval as
    // the string "3".
    EXPECT_EQ(parsed, (DeviceAuthorization{"WXYZ-9876", QUrl(server.issuer().toString() + "/codex/device"),
                                           received.addingSeconds(900), "dev-1", 3}));

    // Values below one second are raised to 1, so 0, 0.5 and -4 cannot cause rapid polling. A
    // number inside a string is read after trimming. What is missing, not a number or too long
    // becomes 5; 901 is already too long, being one second more than the code's life of 900 s.
    const std::vector<std::pair<QByteArray, double>> intervals{
        {"0", 1}, {"0.5", 1}, {"10", 10}, {"\" \\t2.5 \"", 2.5}, {"\"soon\"", 5}, {"", 5}, {"true", 5},
        // Unbounded values would sleep forever or past the code's expiry.
        {"\"inf\"", 5}, {"\"nan\"", 5}, {"1e300", 5}, {"\"1e300\"", 5}, {"901", 5}, {"-4", 1}};
    for (const auto& [json, seconds] : intervals)
        EXPECT_EQ(intervalOf(json), seconds) << json.toStdString();

    for (const QByteArray& unusable : {QByteArray("[]"), QByteArray("not json"), QByteArray(R"({"user_code":"U"})"),
                                       QByteArray(R"({"device_auth_id":"d"})"),
                                       QByteArray(R"({"device_auth_id":"d","user_code":7})")}) {
        EXPECT_EQ(authErrorOfCall([&] { ChatGPTAuth::parseDeviceAuthorization(unusable, received); }),
                  AuthError::failed("ChatGPT sign-in could not start: no code was returned."))
            << unusable.toStdString();
    }
}

TEST_F(ChatGPTDeviceCodeSignInTest, AStartThatTheServiceRefusesSaysWhy)
{
    server.setUserCodeAnswer(429, R"({"error":{"message":"Slow down there"}})");
    EXPECT_EQ(authErrorOf(ChatGPTAuth::startDeviceAuthorization()),
              AuthError::failed("Could not start ChatGPT sign-in: Slow down there"));
}

TEST_F(ChatGPTDeviceCodeSignInTest, SignInThroughPendingSlowDownAndApproval)
{
    const DeviceAuthorization authorization = code(0.05);
    EXPECT_EQ(authorization.userCode, "ABCD-1234");
    EXPECT_EQ(server.requests(FakeOpenAIAuthServer::userCodePath)[0].body,
              R"({"client_id":")" + FakeOpenAIAuthServer::clientID.toUtf8() + R"("})");
    // The first three answers keep the wait going and the fourth ends it, which is why exactly
    // four polls are expected below.
    server.setDevicePollScript({DevicePoll::pending, DevicePoll::slowDown, DevicePoll::pending, DevicePoll::approved});

    const ChatGPTAccount account = testsupport::runTask(ChatGPTAuth::completeDeviceAuthorization(authorization));

    EXPECT_EQ(account.accountID, "account-1");
    EXPECT_EQ(ChatGPTAuth::currentAccount(), account);
    EXPECT_EQ(changeNotifications(), 1);
    const auto sent = server.requests(FakeOpenAIAuthServer::devicePollPath);
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(JsonText::parse(sent[0].body), Json({{"device_auth_id", "device-auth-1"}, {"user_code", "ABCD-1234"}}));

    // The fake accepts the exchange only with the verifier it handed out and
    // the issuer's device callback as the redirect address.
    const auto fields = FakeOpenAIAuthServer::formFields(server.requests(FakeOpenAIAuthServer::tokenPath)[0].body);
    EXPECT_EQ(fields[2], std::pair(QString("redirect_uri"), server.issuer().toString() + "/deviceauth/callback"));
}

TEST_F(ChatGPTDeviceCodeSignInTest, TheWaitEndsAtTheExpiryWithoutPollingPastIt)
{
    server.setDevicePollScript(QList<DevicePoll>(100, DevicePoll::pending));
    const DeviceAuthorization authorization = code(0.1, 0.35);

    EXPECT_EQ(authErrorOf(ChatGPTAuth::completeDeviceAuthorization(authorization)), AuthError::expired());
    // Polls at 0.1, 0.2 and 0.3 s at most (fewer on a busy machine); none
    // once the 0.35 s are over.
    EXPECT_LE(polls(), 3);
    EXPECT_FALSE(ChatGPTAuth::isSignedIn());

    // The first poll waits an interval; one longer than the time left (ten
    // minutes, past the hang limit) ends at the expiry without a poll.
    server.clearRequests();
    EXPECT_EQ(authErrorOf(ChatGPTAuth::completeDeviceAuthorization(code(600, 0.2))), AuthError::expired());
    EXPECT_EQ(polls(), 0);
}

TEST_F(ChatGPTDeviceCodeSignInTest, ASlowDownLengthensTheWaitByTheConfiguredStep)
{
    // With a step of ten minutes the wait after "slow_down" runs to the
    // expiry; the short interval alone would have polled some twenty times.
    changeConfiguration([](ChatGPTAuthConfiguration& configuration) { configuration.deviceSlowDownStep = 10min; });
    server.setDevicePollScript(QList<DevicePoll>{DevicePoll::slowDown} + QList<DevicePoll>(100, DevicePoll::pending));

    EXPECT_EQ(authErrorOf(ChatGPTAuth::completeDeviceAuthorization(code(0.05, 1))), AuthError::expired());
    // The first poll comes at 0.05 s and is told to slow down; the next would be due some 600 s
    // later, far beyond the lifetime of 1 s.
    EXPECT_EQ(polls(), 1);
}

TEST_F(ChatGPTDeviceCodeSignInTest, PollingGoesOnWhileTheNetworkIsDown)
{
    // The code has to be fetched while the server can still be reached. After that a failed
    // connection must not end the wait, so the result is an expiry and not a network error.
    const DeviceAuthorization authorization = code(0.05, 0.4);
    pointIssuerAtClosedPort();

    EXPECT_EQ(authErrorOf(ChatGPTAuth::completeDeviceAuthorization(authorization)), AuthError::expired());
}

TEST_F(ChatGPTDeviceCodeSignInTest, OtherRefusalsEndTheWait)
{
    // A 429 with this body is not taken as a request to slow down; it ends the wait and its
    // message reaches the caller.
    server.route("POST", "/tired/api/accounts/deviceauth/token", [](const testsupport::HttpRequest&, auto responder) {
        responder->respondJson(429, R"({"error":{"message":"Too many requests"}})");
    });
    // A success status alone is not an approval: this body lacks the verifier that the exchange
    // needs.
    server.route("POST", "/odd/api/accounts/deviceauth/token", [](const testsupport::HttpRequest&, auto responder) {
        responder->respondJson(200, R"({"authorization_code":"c"})");
    });
    // Fetched before the issuer changes, since the routes under /tired and /odd answer just the
    // poll request.
    const DeviceAuthorization authorization = code();

    changeConfiguration([&](ChatGPTAuthConfiguration& configuration) { configuration.issuer = server.url("/tired"); });
    EXPECT_EQ(authErrorOf(ChatGPTAuth::completeDeviceAuthorization(authorization)),
              AuthError::failed("ChatGPT sign-in failed: Too many requests"));
    changeConfiguration([&](ChatGPTAuthConfiguration& configuration) { configuration.issuer = server.url("/odd"); });
    EXPECT_EQ(authErrorOf(ChatGPTAuth::completeDeviceAuthorization(authorization)),
              AuthError::failed("ChatGPT sign-in returned a response that could not be read."));
    EXPECT_FALSE(ChatGPTAuth::isSignedIn());
}

TEST_F(ChatGPTDeviceCodeSignInTest, CancellingEndsTheWait)
{
    // Interval and lifetime past the hang limit: only the cancellation ends the wait.
    const DeviceAuthorization authorization = code(600, 600);
    CancellationToken cancellation;
    // The timer cancels a copy of the token, so this works because copies share one state. The
    // caller gets CancelledError here, not an AuthError.
    QTimer::singleShot(30ms, [cancellation] { cancellation.cancel(); });

    EXPECT_THROW(testsupport::runTask(ChatGPTAuth::completeDeviceAuthorization(authorization, cancellation)),
                 CancelledError);
    EXPECT_EQ(polls(), 0);
}
