/*
 * Runs an AgentLoop against scripted provider failures and checks how long it asks to wait, how
 * many requests go out and how the request ends. The retryWait hook links loop and test: the loop
 * passes in the wait it wants, the hook notes it and hands back a token delay. Answers have to be
 * scripted before processRequest, and results are read after waitForCompletion has run the event
 * loop.
 */
#include "AgentLoop/AgentLoopTesting.h"

#include "ClosedLoopbackPort.h"

using namespace agentlooptesting;

namespace {

constexpr AIProviderRequestFormat messages = AIProviderRequestFormat::anthropicMessages;

class AgentLoopRetries : public AgentLoopTest {
protected:
    // Retry waits are recorded and shortened to nothing.
    AgentLoop& makeRetryingLoop(const QString& baseURL)
    {
        AgentLoopSettings settings = settingsFor(messages);
        settings.baseURL = baseURL;
        // Replaces the 2 s of settingsFor, so the stall case gives up after 300 ms of silence.
        settings.session.requestTimeout = 300ms;
        settings.retryWait = [this](std::chrono::seconds nominal) {
            waits.push_back(nominal.count());
            return std::chrono::milliseconds(1);
        };
        return makeLoop(std::move(settings));
    }

    QByteArray textStream(const QString& text) const
    {
        return FakeModelServer::eventStreamBody(FakeModelServer::textAnswerEvents(messages, text));
    }

    testsupport::CapturedEvent completedEvent() const
    {
        for (const testsupport::CapturedEvent& event : logger->events())
            if (event.message == "AI provider request completed")
                return event;
        ADD_FAILURE() << "no completion event";
        return {};
    }

    // The waits the loop asked for, in seconds and in order, not the 1 ms it really slept. They
    // pile up across loops, so a test that makes several has to clear them.
    std::vector<qint64> waits;
};

} // namespace

// Each ladder ends in the same round: retries never advance the round number.
TEST_F(AgentLoopRetries, EveryLadderRepeatsTheRoundUntilAnAnswerOrAPause)
{
    struct Case {
        const char* name;
        std::vector<ScriptedAnswer> answers;
        // Compared whole, so both the number of retries and their order count.
        std::vector<qint64> waits;
        // Absent when the request ends with an answer.
        std::optional<ResumableChatPauseReason> pause;
    };
    const QByteArray answer = textStream("Done.");
    std::vector<Case> cases;
    // The Retry-After header decides the first wait, 20 instead of the usual 5. The second 429 has
    // no header and gets 15, the second step of the ladder: a wait set by the header still uses up
    // a step.
    cases.push_back({"rate limited twice",
                     {ScriptedAnswer::json(429, R"({"error":{"message":"slow down"}})", {{"Retry-After", "20"}}),
                      ScriptedAnswer::json(429, R"({"error":{"message":"slow down"}})"),
                      ScriptedAnswer::streamInChunks(answer, 9)},
                     {20, 15},
                     std::nullopt});
    cases.push_back({"server errors",
                     {ScriptedAnswer::json(503, R"({"error":{"message":"busy"}})"),
                      ScriptedAnswer::json(529, R"({"error":{"message":"overloaded"}})"),
                      ScriptedAnswer::streamInChunks(answer, 9)},
                     {5, 15},
                     std::nullopt});
    // Qt resends once by itself when a connection closes before any byte;
    // after that the request may have reached the provider, so it pauses.
    cases.push_back({"a connection closed before answering",
                     {ScriptedAnswer::closeWithoutResponse(), ScriptedAnswer::closeWithoutResponse()},
                     {},
                     ResumableChatPauseReason::networkRetriesExceeded});
    // Part of the answer has arrived, so the loop must not ask again: no wait is recorded and the
    // request pauses.
    cases.push_back({"a stream cut after its first bytes",
                     {ScriptedAnswer::streamInChunks(answer, 40, 5ms).droppedAfter(3)},
                     {},
                     ResumableChatPauseReason::networkRetriesExceeded});
    cases.push_back({"a stall", {ScriptedAnswer::stall(true)}, {}, ResumableChatPauseReason::networkRetriesExceeded});

    for (Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The fixture is shared by all cases. With completions left at 1, waitForCompletion would
        // return before the new request had done anything.
        completions = 0;
        outcome.reset();
        waits.clear();
        // A server per case, so that pendingAnswers below counts this case's script alone.
        FakeModelServer fresh;
        for (ScriptedAnswer& scripted : test.answers)
            fresh.script(FakeModelServer::route(messages), scripted);
        makeRetryingLoop(fresh.baseURL()).processRequest(request());
        ASSERT_TRUE(waitForCompletion());
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(waits, test.waits);
        // Every scripted answer was used. For the closed connection this shows the second attempt,
        // which leaves no trace in waits.
        EXPECT_EQ(fresh.pendingAnswers(), 0);
        if (test.pause) {
            EXPECT_EQ(requestError().pauseReason(), test.pause);
        } else {
            EXPECT_EQ(finalResponse().message, "Done.");
            EXPECT_EQ(completedEvent().field("rounds"), "1");
        }
    }
}

TEST_F(AgentLoopRetries, RefusedConnectionsAreRetriedTwiceThenPause)
{
    // A refused connection carried no request to the provider, so repeating it can't duplicate
    // work. That is why it is retried, unlike the closed connection above.
    const testsupport::ClosedLoopbackPort closed;
    makeRetryingLoop(closed.address(QStringLiteral("http"), QStringLiteral("/v1")).toString()).processRequest(request());
    ASSERT_TRUE(waitForCompletion());
    EXPECT_EQ(requestError().pauseReason(), ResumableChatPauseReason::networkRetriesExceeded);
    // Two waits mean three attempts; the third refusal pauses the request.
    EXPECT_EQ(waits, (std::vector<qint64>{15, 30}));
}

TEST_F(AgentLoopRetries, RateLimitsAreRetriedFiveTimesAtMost)
{
    // A standing answer doesn't run out, so the loop's own limit has to end the retries.
    server.setStandingAnswer(FakeModelServer::route(messages),
                             ScriptedAnswer::json(429, R"({"error":{"message":"slow down"}})"));
    makeRetryingLoop(server.baseURL()).processRequest(request());
    ASSERT_TRUE(waitForCompletion());
    const VidivError error = requestError();
    EXPECT_EQ(error.kind(), VidivError::Kind::apiError);
    EXPECT_EQ(error.statusCode(), 429);
    EXPECT_EQ(waits.size(), 5u);
    // The first attempt and five retries.
    EXPECT_EQ(server.requests().size(), 6);
}

TEST_F(AgentLoopRetries, ARejectedKeyIsRefreshedOnceAndTheRoundRebuiltWithTheNewOne)
{
    // Answers are used in the order they are scripted: the 401 meets the first attempt, the text
    // the second.
    server.script(FakeModelServer::route(messages), ScriptedAnswer::json(401, R"({"error":{"message":"bad key"}})"));
    scriptText(messages, "Done.");
    AgentLoopSettings settings = settingsFor(messages);
    int refreshes = 0;
    // The lambda is a coroutine, and its captures live in the closure rather than in the coroutine
    // frame. The closure is kept in the loop's settings, and refreshes outlives the request.
    settings.refreshCredentials = [&refreshes]() -> QCoro::Task<ProviderCredentials> {
        ++refreshes;
        co_return ProviderCredentials{QStringLiteral("key-2"), {{QStringLiteral("x-extra"), QStringLiteral("1")}}};
    };
    makeLoop(std::move(settings)).processRequest(request());
    ASSERT_TRUE(waitForCompletion());
    EXPECT_EQ(finalResponse().message, "Done.");
    EXPECT_EQ(refreshes, 1);
    const QList<testsupport::HttpRequest> sent = server.requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].header("x-api-key"), "key-1");
    // The resent round must carry the new key and also the extra header that came with it.
    EXPECT_EQ(sent[1].header("x-api-key"), "key-2");
    EXPECT_EQ(sent[1].header("x-extra"), "1");
}
