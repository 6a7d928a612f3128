/*
 * Runs the agent loop against a scripted model server to test when and how it compacts a
 * conversation: after the provider refuses a prompt as too long, and when the caller's token
 * estimate nears the window. Summary runs and normal rounds draw on the same queue of answers, so
 * each test must script them in the order the loop will ask. The tests then compare the captured
 * request bodies, the recorded compactions and the final outcome.
 */
#include "AgentLoop/AgentLoopTesting.h"

#include "AgentLoop/ContextCompaction.h"

using namespace agentlooptesting;

namespace {

// The loop must recognise this refusal as a context overflow. The threshold test uses a 400 of the
// same error type with another message, so the type alone does not mark an overflow.
const QByteArray tooLong = R"({"type":"error","error":{"type":"invalid_request_error","message":"prompt is too long: 250000 tokens > 200000 maximum"}})";

class AgentLoopCompaction : public AgentLoopTest {
protected:
    void scriptTooLong() { server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::json(400, tooLong)); }

    // Whether a request body is a compaction run's: it ends with the handover instruction.
    static bool isSummaryRequest(const Json& body)
    {
        // rfind with position 0 matches only at the very start, so this is a prefix test on the
        // first block of the last message.
        const Json& last = body["messages"].back();
        return last["content"][0]["text"].get<std::string>().rfind("Stop working on the project.", 0) == 0;
    }

    std::vector<std::pair<CompactionResult, CompactionReason>> compactions;

    // The callback captures the fixture, so a test that uses this request has to wait for
    // completion before it ends.
    AgentRequest requestRecordingCompactions()
    {
        AgentRequest compacting = request();
        compacting.onCompaction = [this](CompactionResult result, CompactionReason reason) -> QCoro::Task<> {
            compactions.push_back({std::move(result), reason});
            co_return;
        };
        return compacting;
    }
};

} // namespace

TEST_F(AgentLoopCompaction, ATooLongRefusalIsSummarisedAndTheRoundResentUnderItsNumber)
{
    // The answers are used in this order: the refusal of round 1, the summary run, the resent
    // round. The bodies below have the same indexes, 0 to 2.
    scriptTooLong();
    scriptText(messagesFormat, "Summary: the title needs fixing.");
    scriptText(messagesFormat, "Fixed it.");
    makeLoop(messagesFormat).processRequest(requestRecordingCompactions());
    ASSERT_TRUE(waitForCompletion());

    EXPECT_EQ(finalResponse().message, "Fixed it.");
    const std::vector<Json> bodies = requestBodies();
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_FALSE(isSummaryRequest(bodies[0]));
    EXPECT_TRUE(isSummaryRequest(bodies[1]));
    // The summary run is told not to use the tools it is shown.
    EXPECT_EQ(bodies[1]["tool_choice"], Json({{"type", "none"}}));
    // The conversation is summarised without its prompt-cache marks.
    EXPECT_EQ(bodies[1]["messages"][0]["content"][0]["text"], bodies[0]["messages"][0]["content"][0]["text"]);
    EXPECT_FALSE(bodies[1]["messages"][0]["content"][0].contains("cache_control"));
    // The resent round carries only the framed summary and the way on.
    ASSERT_EQ(bodies[2]["messages"].size(), 1u);
    const QString continuation = QString::fromStdString(bodies[2]["messages"][0]["content"][0]["text"].get<std::string>());
    EXPECT_TRUE(continuation.contains("Summary: the title needs fixing.")) << continuation.toStdString();
    EXPECT_TRUE(continuation.endsWith("Continue the current request from where the summary leaves off. If it was "
                                      "finished, say so briefly."));

    ASSERT_EQ(compactions.size(), 1u);
    EXPECT_EQ(compactions[0].second, CompactionReason::overflow);
    EXPECT_EQ(compactions[0].first.summary, "Summary: the title needs fixing.");
    EXPECT_EQ(compactions[0].first.summaryTokens, 5);
    // The compaction's own requests carry a trace id of their own.
    const QList<testsupport::CapturedBreadcrumb> crumbs = logger->breadcrumbs();
    EXPECT_TRUE(std::any_of(crumbs.begin(), crumbs.end(), [](const testsupport::CapturedBreadcrumb& crumb) {
        return crumb.fields && crumb.fields->value("trace_id") == "trace-1-c0";
    }));
    // The request was resent as round 1, the number the refused round had.
    const auto events = logger->events();
    const auto completed = std::find_if(events.begin(), events.end(), [](const auto& event) {
        return event.message == "AI provider request completed";
    });
    ASSERT_NE(completed, events.end());
    // Three requests went out, but neither the refused one nor the summary run adds to the number
    // of rounds.
    EXPECT_EQ(completed->field("rounds"), "1");
    // No compactor is left on the loop once the request is finished.
    EXPECT_EQ(loop->compactor(), nullptr);
}

// An overflow leaves no way on without a usable summary, so each of these cases has to end in
// contextWindowExceeded, whichever request failed. The second case's second refusal answers the
// summary run, not a resent round.
TEST_F(AgentLoopCompaction, ASecondRefusalOrAFailedOverflowSummaryEndsTheRequest)
{
    struct Case {
        const char* name;
        std::function<void()> script;
    };
    const std::vector<Case> cases{
        {"refused again after compacting",
         [this] {
             scriptTooLong();
             scriptText(messagesFormat, "A summary.");
             scriptTooLong();
         }},
        {"the summary itself refused",
         [this] {
             scriptTooLong();
             scriptTooLong();
         }},
        {"an empty summary",
         [this] {
             scriptTooLong();
             // Spaces alone do not count as a summary.
             scriptText(messagesFormat, "   ");
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The cases share one fixture, so the completion count and the outcome of the case before
        // are cleared first.
        completions = 0;
        outcome.reset();
        test.script();
        makeLoop(messagesFormat).processRequest(request());
        ASSERT_TRUE(waitForCompletion());
        EXPECT_EQ(requestError().kind(), VidivError::Kind::contextWindowExceeded);
        // Every scripted answer was used: three in the first case, two in each of the others. A
        // loop that gave up too early would leave some behind.
        EXPECT_EQ(server.pendingAnswers(), 0);
    }
}

// Unlike an overflow, a failed threshold compaction does not end the request: the round is sent
// with the conversation as it was, and the person sees a status about the failure.
TEST_F(AgentLoopCompaction, AThresholdCompactionThatFailsGoesOnUncompactedOnce)
{
    // The caller's estimate already fills the hosted model's window of 200000.
    server.script(FakeModelServer::route(messagesFormat),
                  ScriptedAnswer::json(400, R"({"type":"error","error":{"type":"invalid_request_error","message":"no"}})"));
    scriptText(messagesFormat, "Done anyway.");
    AgentRequest big = request();
    // 190000 of 200000 tokens is 95 percent, enough for the loop to compact before it sends the
    // first round.
    big.initialContextTokens = 190000;
    makeLoop(messagesFormat).processRequest(std::move(big));
    ASSERT_TRUE(waitForCompletion());

    EXPECT_EQ(finalResponse().message, "Done anyway.");
    const std::vector<Json> bodies = requestBodies();
    // Two bodies, the failed summary run and the normal round, show that the compaction is not
    // tried again within this request.
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_TRUE(isSummaryRequest(bodies[0]));
    EXPECT_FALSE(isSummaryRequest(bodies[1]));
    EXPECT_TRUE(std::any_of(thinkingUpdates.begin(), thinkingUpdates.end(), [](const auto& update) {
        return update.second == ContextCompaction::compactionFailedStatus;
    }));
}

// The summary run needs three answers here: one that pauses, one cut off at the token limit and
// one that finishes. The fourth answer is for the real round.
TEST_F(AgentLoopCompaction, ASummaryRunThatPausesAndIsCutOffJoinsItsParts)
{
    const QString route = FakeModelServer::route(messagesFormat);
    // Changes its own copy of the events. Only message_delta is rewritten, the event that carries
    // the stop reason in the Messages format; the others pass through untouched.
    auto withStopReason = [](QList<ServerSentEvent> events, const char* reason) {
        for (ServerSentEvent& event : events) {
            if (event.name != "message_delta")
                continue;
            Json data = JsonText::parse(event.data);
            data["delta"]["stop_reason"] = reason;
            event.data = JsonText::compact(data);
        }
        return events;
    };
    AgentRequest big = requestRecordingCompactions();
    big.initialContextTokens = 190000;
    scriptEvents(messagesFormat, withStopReason(FakeModelServer::textAnswerEvents(messagesFormat, "ignored"), "pause_turn"));
    // The opening tag arrives in this part and the closing tag in the next, so the loop has to
    // join the parts before it can strip the tags.
    scriptEvents(messagesFormat, withStopReason(FakeModelServer::textAnswerEvents(messagesFormat, "<final_answer>First half, "), "max_tokens"));
    scriptText(messagesFormat, "second half.</final_answer>");
    scriptText(messagesFormat, "Done.");
    makeLoop(messagesFormat).processRequest(std::move(big));
    ASSERT_TRUE(waitForCompletion());

    EXPECT_EQ(finalResponse().message, "Done.");
    ASSERT_EQ(compactions.size(), 1u);
    EXPECT_EQ(compactions[0].second, CompactionReason::threshold);
    // "First half, " and "second half." are joined with nothing between them. The text of the
    // paused answer, "ignored", is not part of the summary.
    EXPECT_EQ(compactions[0].first.summary, "First half, second half.");
    // Three requests for the summary and one for the round itself.
    EXPECT_EQ(server.requests(route).size(), 4);
}
