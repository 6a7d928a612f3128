/*
 * Checks what becomes of a provider request's outcome, first in the classifier alone and then in
 * the sender that acts on its decisions. The classifier turns one transfer result into a decision
 * to parse, fail, retry after a delay or refresh credentials, and it keeps retry counts between
 * calls, so the order of calls within a test matters. The sender runs against a fake server on the
 * local machine: it waits, sends again or rebuilds the request, and reports through callbacks that
 * the fixture stores. The last test covers the forwarder that turns stream updates into what is
 * shown live.
 */
#include "AgentLoop/StreamUpdateForwarder.h"
#include "ChatGPTAuth/ChatGPTAuth.h"
#include "Json/JsonText.h"
#include "ProviderTransport/HttpResultClassifier.h"
#include "ProviderTransport/ProviderRequestSender.h"
#include "ProviderTransport/ReasoningSummaries.h"

#include "CapturingLogger.h"
#include "FakeModelServer.h"
#include "RunTask.h"
#include "ClosedLoopbackPort.h"

#include <QSslSocket>
#include <gtest/gtest.h>
#include <thread>

using namespace duzudevi;
using testsupport::FakeModelServer;
using testsupport::ScriptedAnswer;
using testsupport::CapturingLogger;
using testsupport::runTask;
using testsupport::waitUntil;
using testsupport::LoopbackHttpServer;
using testsupport::HttpResponder;
using testsupport::ScopedCapturingLogger;
using testsupport::CapturedEvent;
using namespace std::chrono_literals;
using HttpResultDecisionAction = HttpResultDecision::Action;

namespace {

// Pauses share this text whatever their cause, so the cause has to be checked separately through
// the pause reason.
const QString pausedMessage = QStringLiteral("Paused. Reopen the app to resume.");

ProviderTransferResult answer(int status, const QByteArray& body = {}, QList<std::pair<QByteArray, QByteArray>> headers = {})
{
    ProviderTransferResult result;
    result.response = ProviderHttpResponse{status, std::move(headers), QUrl("https://api.example.com/v1/messages")};
    // An empty body is not stored, so a 200 built without one looks like an answer that brought no
    // data.
    if (!body.isEmpty())
        result.body = body;
    return result;
}

// No response is set, which describes a transfer that failed before any HTTP status was known. The
// flag says that part of the answer had already been handed on, which rules out a repeat.
ProviderTransferResult failure(ProviderNetworkError error, bool deliveredBytes = false)
{
    ProviderTransferResult result;
    result.failure = std::move(error);
    result.deliveredBytes = deliveredBytes;
    return result;
}

ProviderTransferResult refused()
{
    // A refused connection is an error that may be repeated, so tests use it to spend the network
    // retries.
    return failure(ProviderNetworkError::urlError(URLErrorCode::cannotConnectToHost, "Connection refused"));
}

void expectPause(const HttpResultDecision& decision, ResumableChatPauseReason reason)
{
    ASSERT_EQ(decision.action, HttpResultDecisionAction::fail);
    // The error is optional, so its presence is asserted before it is read; a failed ASSERT leaves
    // this helper and not the whole test.
    ASSERT_TRUE(decision.error);
    EXPECT_EQ(decision.error->kind(), VidivError::Kind::requestPaused);
    EXPECT_EQ(decision.error->pauseReason(), reason);
    EXPECT_EQ(decision.error->message(), pausedMessage);
}

void expectFailure(const HttpResultDecision& decision, const QString& description)
{
    ASSERT_EQ(decision.action, HttpResultDecisionAction::fail);
    ASSERT_TRUE(decision.error);
    EXPECT_EQ(decision.error->message(), description);
}

ProviderRequestContext context(AIProviderRequestFormat format, const QString& baseURL = "https://api.example.com/v1")
{
    // The provider chosen here is the one named at the start of the expected "Premium Models API
    // error" messages.
    return ProviderRequestContext{"trace-1", AIProvider::premiumModels, "m", format, baseURL};
}

// Whether reasoning summaries are disabled is remembered for the whole process, so it is reset on
// both sides of a test. The classifier is a member, and googletest builds a new fixture for each
// test, so its counts start at zero every time.
class HttpResultClassification : public ::testing::Test {
protected:
    void SetUp() override { ReasoningSummaries::resetForTesting(); }
    void TearDown() override { ReasoningSummaries::resetForTesting(); }

    // The 3 is the round and 120 ms the duration. Both come back later, in the retry telemetry and
    // in the logged duration_ms.
    HttpResultDecision classify(const ProviderTransferResult& result) { return classifier.classify(result, 3, 120ms); }

    // Classifies the same result until it fails and returns the delays granted before that. The
    // failing call adds no delay: a 503 gives 5, 15 and 30, and the fourth call ends the loop. The
    // limit stops the loop if no failure ever comes. Afterwards the retry count stays used up,
    // which the callers rely on.
    std::vector<qint64> delaysUntilFailure(const ProviderTransferResult& result, int limit = 10)
    {
        std::vector<qint64> delays;
        for (int attempt = 0; attempt < limit; ++attempt) {
            const HttpResultDecision decision = classify(result);
            if (decision.action == HttpResultDecisionAction::fail)
                break;
            delays.push_back(decision.delay.count());
        }
        return delays;
    }

    // Members are built in the order they are declared, so the capturing logger is in place before
    // the classifier exists and outlives it.
    ScopedCapturingLogger logger;
    HttpResultClassifier classifier{context(AIProviderRequestFormat::anthropicMessages)};
};

} // namespace

TEST_F(HttpResultClassification, SuccessHandsTheBodyOnAndEmptyOrOtherSuccessesFail)
{
    const HttpResultDecision parsed = classify(answer(200, R"({"id":"msg_1"})", {{"x-request-id", "req_1"}}));
    EXPECT_EQ(parsed.action, HttpResultDecisionAction::parse);
    EXPECT_EQ(parsed.body, QByteArray(R"({"id":"msg_1"})"));
    // The provider's request id is kept in the state as well as in the log entry checked below.
    EXPECT_EQ(classifier.state().latestProviderRequestID, QStringLiteral("req_1"));

    // A 200 with no data is a failure, and a 201 is one even with a body.
    expectFailure(classify(answer(200)), "No data received from the AI provider.");
    EXPECT_EQ(classify(answer(201, "{}")).error->statusCode(), 201);

    // The 200 with a body was classified first, so the first breadcrumb belongs to it.
    const auto success = logger->breadcrumbs();
    ASSERT_FALSE(success.isEmpty());
    EXPECT_EQ(success.first().message, "Provider API success");
    EXPECT_EQ(success.first().category, "provider_api");
    EXPECT_EQ(success.first().fields->value("provider_request_id").toString(), "req_1");
}

TEST_F(HttpResultClassification, ServerStatusesGetThreeRetriesBetweenSuccesses)
{
    const ProviderTransferResult unavailable = answer(503, R"({"error":{"message":"upstream busy"}})");
    EXPECT_EQ(delaysUntilFailure(unavailable), (std::vector<qint64>{5, 15, 30}));
    // Failing does not give the retries back: with the count used up, another 503 fails at once.
    expectFailure(classify(unavailable), "Premium Models API error (status 503): upstream busy");

    // A parsed answer restores the retries.
    classify(answer(200, "{}"));
    EXPECT_EQ(classify(answer(529)).action, HttpResultDecisionAction::retryAfterServerError);
    // The line above already took the first retry, with its 5 seconds, so 15 and 30 are left.
    EXPECT_EQ(delaysUntilFailure(answer(529)), (std::vector<qint64>{15, 30}));
    expectFailure(classify(answer(529)), "Server is overloaded. Please try again after some time.");
    // Other server failures are no reason to wait.
    expectFailure(classify(answer(500, R"({"error":{"message":"boom"}})")), "Premium Models API error (status 500): boom");
}

TEST_F(HttpResultClassification, RateLimitWaitsAtLeastFifteenSecondsFiveTimes)
{
    // A date in Retry-After is not read as a number of seconds, so the waits are those used
    // without a header. The fifth wait, 16, is the first to rise above the floor of 15.
    EXPECT_EQ(delaysUntilFailure(answer(429, {}, {{"Retry-After", "Tue, 16 Dec 2025 10:00:00 GMT"}})),
              (std::vector<qint64>{15, 15, 15, 15, 16}));
    expectFailure(classify(answer(429)), "Premium Models API error (status 429): Rate limit hit. Try again after some time.");

    classify(answer(200, "{}"));
    // A requested 3 seconds is raised to the floor of 15, while 120 is longer and is used as it
    // stands.
    EXPECT_EQ(classify(answer(429, {}, {{"retry-after", "3"}})).delay, 15s);
    EXPECT_EQ(classify(answer(429, {}, {{"Retry-After", "120"}})).delay, 120s);

    struct Case {
        int retryNumber;
        std::optional<QByteArray> header;
        qint64 delay;
    };
    // The header counts only if all of it is a whole number, a leading plus included. A fraction,
    // a leading space, an empty value and a number too large for 64 bits are treated like no
    // header. Retry 5 makes that visible, because its own delay of 16 differs from the floor of
    // 15. There is no cap at a day: 86400 is used in full.
    const std::vector<Case> cases = {
        {1, "86400", 86400}, {1, "+20", 20}, {1, "-5", 15}, {5, "0", 16}, {5, "1.5", 16},
        {5, " 20", 16},      {5, "", 16},    {5, std::nullopt, 16},       {1, "99999999999999999999", 15},
    };
    for (const Case& test : cases)
        EXPECT_EQ(HttpResultClassifier::rateLimitDelaySeconds(test.retryNumber, test.header), test.delay)
            << test.header.value_or("<none>").constData();
}

TEST_F(HttpResultClassification, UsageLimitsOfTheResponsesFormatFailAtOnce)
{
    // The fixture's classifier uses the Messages format, so this test needs one of its own for the
    // Responses format.
    HttpResultClassifier responses(context(AIProviderRequestFormat::openAIResponses));
    const QByteArray quota = R"({"error":{"type":"x","code":"insufficient_quota"}})";
    const HttpResultDecision decision = responses.classify(answer(429, quota), 1, 10ms);
    // The code field decides here; the type in the body is an arbitrary "x". Waiting would not
    // restore credit, so no retry is offered.
    expectFailure(decision, "Your OpenAI account is out of credits or over its spend limit.");
    EXPECT_EQ(decision.error->kind(), VidivError::Kind::serviceError);
    // Other formats take the same body as an ordinary rate limit.
    EXPECT_EQ(classify(answer(429, quota)).action, HttpResultDecisionAction::retryAfterRateLimit);
}

TEST_F(HttpResultClassification, RejectedCredentialIsRefreshedOnceBetweenSuccesses)
{
    const ProviderTransferResult rejected = answer(401, R"({"detail":"Not authenticated"})");
    // Refreshing is off until it is switched on, so the first 401 fails directly.
    expectFailure(classify(rejected), "Premium Models API error (status 401): Not authenticated");

    classifier.setCanRefreshCredentials(true);
    EXPECT_EQ(classify(rejected).action, HttpResultDecisionAction::refreshCredentials);
    // The one refresh has been used. Failing the second 401 prevents an endless cycle of
    // refreshing and being rejected.
    expectFailure(classify(rejected), "Premium Models API error (status 401): Not authenticated");
    // A success in between allows one more refresh.
    classify(answer(200, "{}"));
    EXPECT_EQ(classify(rejected).action, HttpResultDecisionAction::refreshCredentials);
}

TEST_F(HttpResultClassification, ReasoningSummaryRefusalIsRepeatedOnceInTheProcess)
{
    const QByteArray refusal = R"({"error":{"message":"Unsupported","param":"reasoning.summary","code":"unsupported_value"}})";
    HttpResultClassifier responses(context(AIProviderRequestFormat::openAIResponses));
    // The first refusal turns summaries off for the process and asks for a repeat without them.
    // When the same refusal comes again they are already off, so repeating could not help and it
    // fails as an ordinary 400.
    EXPECT_EQ(responses.classify(answer(400, refusal), 1, 10ms).action, HttpResultDecisionAction::retryWithoutReasoningSummary);
    EXPECT_TRUE(ReasoningSummaries::disabled());
    expectFailure(responses.classify(answer(400, refusal), 1, 10ms), "Premium Models API error (status 400): Unsupported");

    // After the reset, the Messages format gets the same body. The refusal means nothing special
    // there, so the request fails and the shared switch stays as it was.
    ReasoningSummaries::resetForTesting();
    expectFailure(classify(answer(400, refusal)), "Premium Models API error (status 400): Unsupported");
    EXPECT_FALSE(ReasoningSummaries::disabled());
}

TEST_F(HttpResultClassification, ContextOverflowAndErrorBodiesBecomeErrors)
{
    // The status takes part in the decision: this body means an overflow with status 400, but with
    // 413 it is an ordinary error.
    EXPECT_EQ(classify(answer(400, R"({"error":{"code":"context_length_exceeded","message":"too long"}})")).error->kind(),
              VidivError::Kind::contextWindowExceeded);
    expectFailure(classify(answer(413, R"({"error":{"code":"context_length_exceeded","message":"too long"}})")),
                  "Premium Models API error (status 413): too long");
    // Without a message the start of the raw body is shown.
    const QByteArray html = "<html>" + QByteArray(600, 'x') + "</html>";
    // Sets the server retries as used up, because a 502 would otherwise ask for a retry instead of
    // failing.
    classifier.state().serverRetryCount = 3;
    const HttpResultDecision gateway = classify(answer(502, html, {{"request-id", "req_7"}}));
    // The body is 6 + 600 + 7 = 613 bytes long. The first 500 are kept, which is the opening tag
    // and 494 of the x characters.
    EXPECT_EQ(gateway.error->detail(), QString::fromLatin1(html.left(500)));

    // Three failing answers were classified above, so the search needs the status as well as the
    // message to find the right entry.
    const auto errors = logger->events();
    const auto event = std::find_if(errors.begin(), errors.end(), [](const CapturedEvent& e) {
        return e.message == "Provider API error" && e.field("status_code") == "413";
    });
    ASSERT_NE(event, errors.end());
    EXPECT_EQ(event->field("status_code"), "413");
    // The body has no error type and the answer no request id header; the log holds placeholder
    // words for them instead of leaving the fields out.
    EXPECT_EQ(event->field("error_type"), "unknown");
    EXPECT_EQ(event->field("request_id_header"), "missing");
    EXPECT_EQ(event->field("duration_ms"), "120");
}

TEST_F(HttpResultClassification, NetworkErrorsRetryTwiceOnlyBeforeAnyAnswer)
{
    const HttpResultDecision first = classify(failure(
        ProviderNetworkError::urlError(URLErrorCode::notConnectedToInternet, "offline")));
    EXPECT_EQ(first.action, HttpResultDecisionAction::retryAfterNetworkError);
    EXPECT_EQ(first.delay, 15s);
    EXPECT_EQ(first.thinkingText, QStringLiteral("Not connected to internet. Retrying in 15 seconds..."));
    // Read this as retry 1 of 2, in round 3, after a wait of 15 seconds.
    EXPECT_EQ(first.telemetry, (NetworkRetryTelemetryEvent{NetworkRetryTelemetryEvent::Kind::started, 1, 2, 3, 15,
                                                           QStringLiteral("Not connected to internet")}));
    EXPECT_EQ(classify(refused()).delay, 30s);
    // The two retries, after 15 and 30 seconds, are spent, so the third failure pauses the chat.
    expectPause(classify(refused()), ResumableChatPauseReason::networkRetriesExceeded);

    // Pretends that one retry was made. The next success then reports it in its telemetry and sets
    // the count back to zero.
    classifier.state().networkRetryCount = 1;
    EXPECT_EQ(classify(answer(200, "{}")).telemetry,
              (NetworkRetryTelemetryEvent{NetworkRetryTelemetryEvent::Kind::succeeded, 1, 2, 3, std::nullopt, std::nullopt}));
    EXPECT_EQ(classifier.state().networkRetryCount, 0);

    // Once anything of the answer arrived, or the connection stood, a repeat could duplicate output.
    expectPause(classify(failure(ProviderNetworkError::urlError(URLErrorCode::cannotConnectToHost, "x"), true)),
                ResumableChatPauseReason::networkRetriesExceeded);
    // A timeout pauses on its first occurrence, although the retry count is zero and would still
    // allow repeats.
    expectPause(classify(failure(ProviderNetworkError::urlError(URLErrorCode::timedOut, "x"))),
                ResumableChatPauseReason::networkRetriesExceeded);
    expectPause(classify(failure(ProviderNetworkError::urlError(URLErrorCode::networkConnectionLost, "x"))),
                ResumableChatPauseReason::networkRetriesExceeded);
    // Cancelling has a pause reason of its own, so it can be told from a lost network.
    expectPause(classify(failure(ProviderNetworkError::urlError(URLErrorCode::cancelled, "x"))),
                ResumableChatPauseReason::requestCancelled);
    // Waiting does not cure an untrusted certificate, so this is a plain failure and not a pause.
    expectFailure(classify(failure(ProviderNetworkError::urlError(URLErrorCode::serverCertificateUntrusted, "bad cert"))),
                  "Network error: bad cert");
    // None of the failures since the last success was repeated, so the count has not moved.
    EXPECT_EQ(classifier.state().networkRetryCount, 0);

    const auto events = logger->events();
    // The search stops at the first network error, which is the offline one from the top of the
    // test; the reason and code below are therefore that one's.
    const auto networkEvent = std::find_if(events.begin(), events.end(), [](const CapturedEvent& e) {
        return e.message == "Provider API network error";
    });
    ASSERT_NE(networkEvent, events.end());
    EXPECT_EQ(networkEvent->field("reason"), "Not connected to internet");
    EXPECT_EQ(networkEvent->field("url_error_code"), "-1009");
}

TEST_F(HttpResultClassification, StreamFailuresAndMissingAnswersFailWithoutRetry)
{
    // The status is 200 but the stream then reported an error. The failure has to be looked at
    // before the status, or a broken answer would be handed on as a good one.
    ProviderTransferResult streamFailure = answer(200);
    streamFailure.failure = ProviderStreamError::provider("Overloaded");
    expectFailure(classify(streamFailure), "Premium Models API error (status 200): Overloaded");
    // This result has neither a response nor a failure, and it must still end in an error.
    expectFailure(classify(ProviderTransferResult{}), "Invalid response.");
}

TEST_F(HttpResultClassification, CodexTurnStateIsTakenFromTheFirstAnswerOfTheBackend)
{
    HttpResultClassifier codex(context(AIProviderRequestFormat::openAIResponses, ChatGPTAuth::codexBaseURL()));
    // The first answer's value is kept; the second answer must not replace it.
    codex.classify(answer(200, "{}", {{"x-codex-turn-state", "ts-1"}}), 1, 1ms);
    codex.classify(answer(200, "{}", {{"x-codex-turn-state", "ts-2"}}), 2, 1ms);
    EXPECT_EQ(codex.state().codexTurnState, QStringLiteral("ts-1"));

    // The base URL has to match exactly. A trailing slash is enough for the header to be ignored.
    HttpResultClassifier prefixOnly(context(AIProviderRequestFormat::openAIResponses, ChatGPTAuth::codexBaseURL() + "/"));
    prefixOnly.classify(answer(200, "{}", {{"x-codex-turn-state", "ts-1"}}), 1, 1ms);
    EXPECT_EQ(prefixOnly.state().codexTurnState, std::nullopt);
}

namespace {

// Gives the complete event stream of a reply as bytes, so that tests can split it into chunks or
// cut it short.
QByteArray textStream(AIProviderRequestFormat format, const QString& text)
{
    return FakeModelServer::eventStreamBody(FakeModelServer::textAnswerEvents(format, text));
}

// The reply text inside an assembled Messages response.
QString assembledAnthropicText(const QByteArray& body)
{
    // The reply arrives as a stream but is handed back as one assembled response, so the text is
    // found in its first content block.
    const Json response = JsonText::parse(body);
    return QString::fromStdString(response.at("content").at(0).at("text").get<std::string>());
}

// A loop's requests against the fake model server, with retry waits cut to
// milliseconds (the nominal seconds are recorded).
class RequestRetryLadders : public ::testing::Test {
protected:
    void SetUp() override { ReasoningSummaries::resetForTesting(); }

    // Builds a sender for the given address and connects the recording callbacks. It can be called
    // again within a test, which replaces the sender, but the recorded waits, texts and telemetry
    // carry on and the cancellation token stays the same.
    void makeSender(const QString& baseURL, ProviderSessionConfiguration configuration = {},
                    AIProviderRequestFormat format = AIProviderRequestFormat::anthropicMessages)
    {
        // Kept because request() builds its address from it, also when the sender asks for a
        // rebuild later.
        m_baseURL = baseURL;
        sender = std::make_unique<ProviderRequestSender>(context(format, baseURL), configuration, cancellation);
        // The nominal seconds are recorded before the wait is shortened. With the default factor
        // of 1, a wait of 15 seconds takes 15 ms.
        sender->setRetryWait([this](std::chrono::seconds nominal) {
            waits.push_back(nominal.count());
            return std::chrono::milliseconds(nominal.count()) * realWaitPerNominalSecond;
        });
        ProviderRequestSender::Callbacks callbacks;
        callbacks.rebuildRequest = [this] {
            // The body carries the number of the rebuild, so the server's record shows which build
            // was sent.
            ++rebuilds;
            return request(QStringLiteral(R"({"rebuild":%1})").arg(rebuilds).toUtf8());
        };
        // The hook is looked up when an update arrives, so a test may set it after calling
        // makeSender. It runs once the text has been stored.
        callbacks.onThinkingUpdate = [this](qint64, const QString& text) {
            thinking.push_back(text);
            if (onThinking)
                onThinking();
        };
        callbacks.onNetworkRetryTelemetry = [this](const NetworkRetryTelemetryEvent& event) { telemetry.push_back(event); };
        // Only reply text is stored, but the hook runs for every kind of update.
        callbacks.onStreamUpdate = [this](AgentStreamUpdateKind kind, const QString& text,
                                          const std::optional<AgentToolStreamProgress>&) {
            if (kind == AgentStreamUpdateKind::response)
                liveTexts.push_back(text);
            if (onLiveText)
                onLiveText();
        };
        // Copied at this point, so a test has to set its refresh function before it calls
        // makeSender.
        callbacks.refreshCredentials = refreshCredentials;
        sender->setCallbacks(callbacks);
    }

    ProviderRequest request(const QByteArray& body = R"({"round":1})") const
    {
        ProviderRequest built;
        built.url = QUrl(m_baseURL + "/messages");
        built.setHeader("Content-Type", "application/json");
        // The key is read when the request is built. A request rebuilt after a refresh therefore
        // carries the new key, while one resent unchanged keeps the old.
        built.setHeader("x-api-key", apiKey);
        built.body = body;
        return built;
    }

    // Runs a whole round, retries included, and waits for its end. No value means that the round
    // ended with neither a body nor an error, which the cancellation tests expect.
    std::optional<ProviderReply> send(const ProviderRequest& built)
    {
        return runTask(sender->sendRound(built, 1));
    }

    static void expectError(const std::optional<ProviderReply>& reply, const QString& description)
    {
        ASSERT_TRUE(reply);
        // A reply is either a body or an error. Checking which one first keeps std::get from
        // throwing.
        ASSERT_TRUE(std::holds_alternative<VidivError>(*reply)) << "got a body";
        EXPECT_EQ(std::get<VidivError>(*reply).message(), description);
    }

    static void expectNetworkPause(const std::optional<ProviderReply>& reply)
    {
        ASSERT_TRUE(reply);
        ASSERT_TRUE(std::holds_alternative<VidivError>(*reply)) << "got a body";
        EXPECT_EQ(std::get<VidivError>(*reply).pauseReason(), ResumableChatPauseReason::networkRetriesExceeded);
    }

    // Gives a marker text when there is no body, so the caller's comparison fails with a readable
    // value.
    static QString replyText(const std::optional<ProviderReply>& reply)
    {
        if (!reply || !std::holds_alternative<QByteArray>(*reply))
            return QStringLiteral("<no body>");
        return assembledAnthropicText(std::get<QByteArray>(*reply));
    }

    static ProviderSessionConfiguration shortTimeouts()
    {
        ProviderSessionConfiguration configuration;
        // The request timeout limits how long the connection may be silent, and the resource
        // timeout limits the whole transfer.
        configuration.requestTimeout = 200ms;
        configuration.resourceTimeout = 2s;
        return configuration;
    }

    const QString messagesPath = FakeModelServer::route(AIProviderRequestFormat::anthropicMessages);
    ScopedCapturingLogger logger;
    FakeModelServer server;
    // Copies of the token share one state: tests cancel through a copy on another thread and the
    // sender notices.
    CancellationToken cancellation;
    std::unique_ptr<ProviderRequestSender> sender;
    QString apiKey = QStringLiteral("key-1");
    std::function<QCoro::Task<>()> refreshCredentials;
    int realWaitPerNominalSecond = 1;
    std::vector<qint64> waits;
    int rebuilds = 0;
    std::vector<QString> thinking;
    std::vector<QString> liveTexts;
    std::vector<NetworkRetryTelemetryEvent> telemetry;
    std::function<void()> onThinking;
    std::function<void()> onLiveText;

private:
    QString m_baseURL;
};

} // namespace

TEST_F(RequestRetryLadders, RateLimitResendsTheSameBytesAfterItsWaits)
{
    makeSender(server.baseURL());
    const QByteArray slowDown = R"({"error":{"message":"slow down"}})";
    // The requested 3 seconds become 15, while the 20 of the next answer are used as given.
    server.script(messagesPath, ScriptedAnswer::json(429, slowDown, {{"Retry-After", "3"}}));
    server.script(messagesPath, ScriptedAnswer::json(429, slowDown, {{"Retry-After", "20"}}));
    server.script(messagesPath, ScriptedAnswer::streamInChunks(textStream(AIProviderRequestFormat::anthropicMessages, "Hello"), 7));

    const auto reply = send(request());
    EXPECT_EQ(replyText(reply), "Hello");
    EXPECT_EQ(waits, (std::vector<qint64>{15, 20}));
    // A rate limit says nothing against the request itself, so it is sent again without being
    // rebuilt.
    EXPECT_EQ(rebuilds, 0);
    const auto requests = server.requests(messagesPath);
    ASSERT_EQ(requests.size(), 3);
    for (const testsupport::HttpRequest& sent : requests) {
        EXPECT_EQ(sent.body, requests.first().body);
        EXPECT_EQ(sent.header("x-api-key"), "key-1");
    }
    // The successful third answer sets the count back.
    EXPECT_EQ(sender->retryState().rateLimitRetryCount, 0);
}

TEST_F(RequestRetryLadders, RateLimitGivesUpAfterFiveRetries)
{
    makeSender(server.baseURL());
    server.setStandingAnswer(messagesPath, ScriptedAnswer::json(429, "{}", {{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}}));

    expectError(send(request()), "Premium Models API error (status 429): Rate limit hit. Try again after some time.");
    EXPECT_EQ(waits, (std::vector<qint64>{15, 15, 15, 15, 16}));
    // The first request and five retries make six.
    EXPECT_EQ(server.requests(messagesPath).size(), 6);
}

TEST_F(RequestRetryLadders, ServerErrorsRebuildTheRoundAfterEachWait)
{
    makeSender(server.baseURL());
    server.setStandingAnswer(messagesPath, ScriptedAnswer::json(503, R"({"error":{"message":"upstream busy"}})"));

    expectError(send(request()), "Premium Models API error (status 503): upstream busy");
    EXPECT_EQ(waits, (std::vector<qint64>{5, 15, 30}));
    EXPECT_EQ(rebuilds, 3);
    // The first request carries the original body and the three after it are rebuilds, so the last
    // one holds number 3.
    const auto requests = server.requests(messagesPath);
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[3].body, R"({"rebuild":3})");

    // The budget holds until a success: the next round gets no retries at all.
    server.script(messagesPath, ScriptedAnswer::json(529, R"({"type":"error","error":{"type":"overloaded_error"}})"));
    // The 503 answers used up the retries and a 529 draws on the same count, so this round fails
    // on its first answer.
    expectError(send(request()), "Server is overloaded. Please try again after some time.");
}

TEST_F(RequestRetryLadders, ServerErrorsFollowedBySuccessResetTheBudget)
{
    makeSender(server.baseURL());
    server.script(messagesPath, ScriptedAnswer::json(502, "{}"));
    server.script(messagesPath, ScriptedAnswer::json(504, "{}"));
    server.script(messagesPath, ScriptedAnswer::streamInChunks(textStream(AIProviderRequestFormat::anthropicMessages, "Back"), 16));

    EXPECT_EQ(replyText(send(request())), "Back");
    // The 502 and the 504 share one sequence of waits, so the second waits 15 seconds and not 5
    // again.
    EXPECT_EQ(waits, (std::vector<qint64>{5, 15}));
    EXPECT_EQ(sender->retryState().serverRetryCount, 0);
}

TEST_F(RequestRetryLadders, RefusedConnectionsRetryTwiceThenPause)
{
    // Holds a local port on which nothing answers, so each attempt is refused.
    const testsupport::ClosedLoopbackPort closed;
    makeSender(closed.address(QStringLiteral("http"), QStringLiteral("/v1")).toString());

    expectNetworkPause(send(request()));
    EXPECT_EQ(waits, (std::vector<qint64>{15, 30}));
    // Each retry shows two texts, one while it waits and one when the new attempt starts.
    EXPECT_EQ(thinking, (std::vector<QString>{"Cannot connect to host. Retrying in 15 seconds...", "Retrying connection...",
                                              "Cannot connect to host. Retrying in 30 seconds...", "Retrying connection..."}));
    ASSERT_EQ(telemetry.size(), 2u);
    // This is the second of two retries, in round 1, after 30 seconds. The pause that follows
    // sends no event of this kind.
    EXPECT_EQ(telemetry[1], (NetworkRetryTelemetryEvent{NetworkRetryTelemetryEvent::Kind::started, 2, 2, 1, 30,
                                                        QStringLiteral("Cannot connect to host")}));
}

TEST_F(RequestRetryLadders, SuccessAfterANetworkRetryIsReported)
{
    // Optional, so that the port can be given up in the middle of the test.
    auto closed = std::make_optional<testsupport::ClosedLoopbackPort>();
    const quint16 port = closed->number();
    makeSender(closed->address(QStringLiteral("http"), QStringLiteral("/v1")).toString());
    std::unique_ptr<FakeModelServer> lateServer;
    // Runs on the first status text, which arrives after the first refusal and before the next
    // attempt. The port has to be released before the server can take it over, and later texts
    // must not start a second server.
    onThinking = [&] {
        if (lateServer)
            return;
        closed.reset();
        lateServer = std::make_unique<FakeModelServer>(port);
        lateServer->script(messagesPath, ScriptedAnswer::streamInChunks(textStream(AIProviderRequestFormat::anthropicMessages, "Up"), 5));
    };

    EXPECT_EQ(replyText(send(request())), "Up");
    ASSERT_EQ(telemetry.size(), 2u);
    EXPECT_EQ(telemetry[0].kind, NetworkRetryTelemetryEvent::Kind::started);
    // The success event names the retry that got through, 1 of 2, and has neither a delay nor a
    // reason.
    EXPECT_EQ(telemetry[1], (NetworkRetryTelemetryEvent{NetworkRetryTelemetryEvent::Kind::succeeded, 1, 2, 1,
                                                        std::nullopt, std::nullopt}));
}

TEST_F(RequestRetryLadders, DroppedConnectionsPauseWithoutRepeatingTheRequest)
{
    const QByteArray stream = textStream(AIProviderRequestFormat::anthropicMessages, "Hello there");
    // A stream that ends properly but before its format's final event is as
    // cut as one whose connection dropped: Qt does not always tell them apart.
    const QByteArray withoutFinalEvent = stream.left(stream.indexOf("event: message_stop"));
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        qsizetype requestsOnTheWire;
    };
    std::vector<Case> cases;
    // Qt itself sends a request once more when its connection closed before
    // any byte of answer; the request still counts as one attempt.
    cases.push_back({"closed before answering", ScriptedAnswer::closeWithoutResponse(), 2});
    // The client has already seen part of this answer, so exactly one request may reach the
    // server.
    cases.push_back({"cut mid-body", ScriptedAnswer::streamInChunks(stream, 40, 5ms).droppedAfter(6), 1});
    cases.push_back({"ended without its final event", ScriptedAnswer::streamInChunks(withoutFinalEvent, 64), 1});

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new server for each case lets the count of requests start from zero.
        FakeModelServer fresh;
        makeSender(fresh.baseURL());
        // A standing answer is used because the first case brings a second request, which must
        // meet the same behaviour.
        fresh.setStandingAnswer(messagesPath, test.answer);
        logger->clear();
        expectNetworkPause(send(request()));
        EXPECT_EQ(fresh.requests(messagesPath).size(), test.requestsOnTheWire);
        EXPECT_EQ(logger->breadcrumbs().value(0).message, "AI provider HTTP request");
        // One entry is logged for each attempt, even when two requests reach the server. The
        // logger is cleared above so that earlier cases do not count.
        EXPECT_EQ(logger->breadcrumbs().size(), 1);
        // No case may ask for a wait; the list is shared by the cases, so a single retry in any of
        // them would show here.
        EXPECT_TRUE(waits.empty());
    }
    // The cut stream showed its text up to the drop, and never more.
    ASSERT_FALSE(liveTexts.empty());
    // Live texts grow from the start of the reply, so each one must be a prefix of the full text.
    for (const QString& text : liveTexts)
        EXPECT_TRUE(QStringLiteral("Hello there").startsWith(text)) << text.toStdString();
}

TEST_F(RequestRetryLadders, StallsPauseOnceTheLimitPasses)
{
    struct Case {
        const char* name;
        ScriptedAnswer answer;
    };
    std::vector<Case> cases;
    cases.push_back({"silent before the headers", ScriptedAnswer::stall()});
    cases.push_back({"silent after the headers", ScriptedAnswer::stall(true)});
    // Each byte comes in time, but the whole transfer takes too long.
    const QByteArray stream = textStream(AIProviderRequestFormat::anthropicMessages, "Slow");
    // Chunks of 8 bytes every 100 ms stay under the silence limit of 200 ms. Only the limit on the
    // whole transfer, 600 ms and so about six chunks, can end this one.
    cases.push_back({"steady but too long", ScriptedAnswer::streamInChunks(stream, 8, 100ms)});

    ProviderSessionConfiguration limits = shortTimeouts();
    // Shortened from the 2 seconds of shortTimeouts so that the steady stream runs into it soon.
    limits.resourceTimeout = 600ms;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        FakeModelServer fresh;
        makeSender(fresh.baseURL(), limits);
        fresh.script(messagesPath, test.answer);
        expectNetworkPause(send(request()));
        // A timeout is not repeated, because the server may already be working on the request.
        EXPECT_EQ(fresh.requests(messagesPath).size(), 1);
    }
    const auto events = logger->events();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const CapturedEvent& event) {
        return event.message == "Provider API network error" && event.field("reason") == "Request timed out";
    }));
}

TEST_F(RequestRetryLadders, ARejectedCredentialIsRefreshedOnce)
{
    // Stands for a sign-in that yields a new key. The rebuilt request picks it up from apiKey.
    refreshCredentials = [this]() -> QCoro::Task<> {
        apiKey = QStringLiteral("key-2");
        co_return;
    };
    makeSender(server.baseURL());
    server.script(messagesPath, ScriptedAnswer::json(401, R"({"detail":"Not authenticated"})"));
    server.script(messagesPath, ScriptedAnswer::streamInChunks(textStream(AIProviderRequestFormat::anthropicMessages, "Hi"), 3));
    EXPECT_EQ(replyText(send(request())), "Hi");
    const auto requests = server.requests(messagesPath);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].header("x-api-key"), "key-2");

    // The success above allowed another refresh. This round is rejected, refreshes, is rejected
    // again and fails, adding two requests to the first two.
    server.setStandingAnswer(messagesPath, ScriptedAnswer::json(401, R"({"detail":"Not authenticated"})"));
    expectError(send(request()), "Premium Models API error (status 401): Not authenticated");
    EXPECT_EQ(server.requests(messagesPath).size(), 4);
}

TEST_F(RequestRetryLadders, AFailedRefreshEndsTheRoundWithItsReason)
{
    refreshCredentials = []() -> QCoro::Task<> {
        // The co_return after the throw is never reached but is needed: it makes the lambda a
        // coroutine, so the error is raised while the task runs and not when it is created.
        throw VidivError::serviceError("The ChatGPT session has expired. Sign in again.");
        co_return;
    };
    makeSender(server.baseURL());
    server.script(messagesPath, ScriptedAnswer::json(401, "{}"));
    // The user sees why the refresh failed and not the 401 that led to it.
    expectError(send(request()), "The ChatGPT session has expired. Sign in again.");
}

TEST_F(RequestRetryLadders, CancellingFromAnotherThreadEndsTheStreamOnce)
{
    makeSender(server.baseURL());
    std::shared_ptr<HttpResponder> serverSide;
    // Long enough to need many chunks, so the stream is still running when it is cancelled.
    const QByteArray stream = textStream(AIProviderRequestFormat::anthropicMessages, QString(400, u'a'));
    server.script(messagesPath, ScriptedAnswer::computed([&](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        // Kept beyond the handler so that the test can see from the server's side whether the
        // connection was closed.
        serverSide = responder;
        responder->beginStream(200, ScriptedAnswer::eventStreamHeaders());
        QList<QByteArray> chunks;
        for (qsizetype offset = 0; offset < stream.size(); offset += 16)
            chunks.append(stream.mid(offset, 16));
        streamChunks(responder, chunks, 5ms);
    }));
    std::size_t updatesAtCancel = 0;
    // Cancels on the first live text and notes how many have arrived by then. Later calls return
    // early, so the token is cancelled once.
    onLiveText = [&] {
        if (updatesAtCancel > 0)
            return;
        updatesAtCancel = liveTexts.size();
        // Joining at once means that the cancellation, though made on another thread, is complete
        // before this callback returns.
        std::thread([token = cancellation] { token.cancel(); }).join();
    };

    int outcomes = 0;
    std::optional<ProviderReply> reply;
    // The wrapper counts how often the round comes to an end, which send() would not show.
    auto round = [&]() -> QCoro::Task<> {
        reply = co_await sender->sendRound(request(), 1);
        ++outcomes;
    };
    runTask(round());
    EXPECT_FALSE(reply);
    // Ending the round is not enough: the connection must be closed too, or the server would go on
    // streaming.
    EXPECT_TRUE(waitUntil([&] { return serverSide && !serverSide->isConnected(); }));
    // The condition is never true, so this only lets 150 ms pass. A late update or second ending
    // would show up in the checks that follow.
    waitUntil([] { return false; }, 150ms);
    EXPECT_EQ(outcomes, 1);
    EXPECT_EQ(liveTexts.size(), updatesAtCancel);
    EXPECT_EQ(server.requests(messagesPath).size(), 1);
}

TEST_F(RequestRetryLadders, CancellingEndsARetryWait)
{
    // A minute for every nominal second, past the hang limit: only the
    // cancellation ends the wait, and nothing is sent again during it.
    realWaitPerNominalSecond = 60'000;
    makeSender(server.baseURL());
    server.setStandingAnswer(messagesPath, ScriptedAnswer::json(429, "{}"));
    // The 429 is answered at once, so 50 ms after the request arrives the sender is already in its
    // retry wait, which would last 15 minutes at this factor.
    QObject::connect(&server, &LoopbackHttpServer::requestReceived, [this] {
        QTimer::singleShot(50ms, [token = cancellation] { std::thread([token] { token.cancel(); }).join(); });
    });

    EXPECT_FALSE(send(request()));
    // The wait is recorded when it begins, so it appears here although it never ran to its end.
    EXPECT_EQ(waits, (std::vector<qint64>{15}));
    EXPECT_EQ(server.requests(messagesPath).size(), 1);
}

TEST_F(RequestRetryLadders, ARequestAlreadyCancelledIsNeverSent)
{
    makeSender(server.baseURL());
    // Cancelled before the round starts, so the token must be looked at before anything is sent.
    cancellation.cancel();
    EXPECT_FALSE(send(request()));
    // Asks for requests on any path, to show that nothing at all reached the server.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(RequestRetryLadders, CredentialsGoOnlyOverHttpsOrToLoopback)
{
    // Plain http to a host that is not this machine. The other tests use plain http as well, but
    // to a loopback address, where it is allowed.
    makeSender(QStringLiteral("http://192.0.2.10/v1"));
    expectError(send(request()),
                "The coding agent is not configured. Check the selected AI provider and its API key in Accounts.");
    // The address is refused before the request is logged, so there is no entry for an attempt
    // that was not made.
    EXPECT_TRUE(logger->breadcrumbs().isEmpty());
}

TEST_F(RequestRetryLadders, ADeletedSenderEndsItsRoundQuietly)
{
    makeSender(server.baseURL());
    server.script(messagesPath, ScriptedAnswer::stall());
    // Deleting the sender is put off to the next turn of the event loop, so it does not happen
    // inside the signal handler. The server never answers, so only the deletion can end the round.
    QObject::connect(&server, &LoopbackHttpServer::requestReceived, [this] { QTimer::singleShot(0, [this] { sender.reset(); }); });
    EXPECT_FALSE(send(request()));
}

TEST(StreamUpdateForwarding, ReplyTextFollowsKeptTextAndToolsNeedAStatusLine)
{
    StreamUpdateForwarder forwarder;
    std::vector<AgentStreamUpdate> updates;
    std::vector<QString> responseTexts;
    forwarder.onStreamUpdate = [&](const AgentStreamUpdate& update) { updates.push_back(update); };
    forwarder.onResponseTextUpdate = [&](qint64, const QString& text) { responseTexts.push_back(text); };
    // Without a file path there is nothing useful to say, so no status line is given and the
    // forwarder drops the update.
    forwarder.liveStatusLine = [](const AgentToolStreamProgress& progress) -> std::optional<QString> {
        if (!progress.filePath)
            return std::nullopt;
        return "Writing " + *progress.filePath + "...";
    };

    // The kept text is put before reply text in the stream update, giving "Earlier part. More",
    // while the response callback gets only "More". Thinking text is passed on without the kept
    // part.
    forwarder.forward(4, "Earlier part. ", AgentStreamUpdateKind::response, "More", std::nullopt);
    forwarder.forward(4, "Earlier part. ", AgentStreamUpdateKind::thinking, "Hmm", std::nullopt);
    const AgentToolStreamProgress unnamed{2, "write_file", std::nullopt, std::nullopt, 10, false};
    forwarder.forward(4, {}, AgentStreamUpdateKind::tool, {}, unnamed);
    // A tool update with no progress at all is dropped as well.
    forwarder.forward(4, {}, AgentStreamUpdateKind::tool, {}, std::nullopt);
    AgentToolStreamProgress named = unnamed;
    named.filePath = "a.txt";
    forwarder.forward(4, {}, AgentStreamUpdateKind::tool, {}, named);

    // Five calls lead to three updates. The tool update takes its text from the status line and
    // carries its progress along.
    EXPECT_EQ(updates, (std::vector<AgentStreamUpdate>{
                           {4, AgentStreamUpdateKind::response, "Earlier part. More", std::nullopt},
                           {4, AgentStreamUpdateKind::thinking, "Hmm", std::nullopt},
                           {4, AgentStreamUpdateKind::tool, "Writing a.txt...", named},
                       }));
    EXPECT_EQ(responseTexts, std::vector<QString>{"More"});
}
