// Pausing a running request at each of its stages, and the run handle that
// carries a pause to a loop that may not exist yet.
#include "AgentLoop/AgentLoopTesting.h"

#include "AgentRunner/AgentRunHandle.h"

#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QThread>

#include <functional>
#include <thread>

using namespace agentlooptesting;

namespace {

using Reason = ResumableChatPauseReason;

// Adds to the shared loop fixture the log queries and the one assertion these tests have in
// common: a pause ends the request once and leaves one log event under the request's own trace ID.
class AgentLoopCancellation : public AgentLoopTest {
protected:
    // Matches the trace ID as well as the text, because a compaction logs its own cancel event
    // under a derived ID. Without that filter, one pause during a compaction would count as two.
    QList<testsupport::CapturedEvent> cancelEvents(const QString& traceID = QStringLiteral("trace-1")) const
    {
        QList<testsupport::CapturedEvent> found;
        for (const testsupport::CapturedEvent& event : logger->events())
            if (event.message == "Request loop cancelled" && event.field("trace_id") == traceID)
                found.append(event);
        return found;
    }

    // Matches on the text alone, whatever the trace ID, so an empty result means that nothing in
    // the test logged this message since the last clear.
    QList<testsupport::CapturedEvent> eventsNamed(const QString& message) const
    {
        QList<testsupport::CapturedEvent> found;
        for (const testsupport::CapturedEvent& event : logger->events())
            if (event.message == message)
                found.append(event);
        return found;
    }

    // The request ended with this pause, once, and logged it once.
    void expectPausedOnce(Reason reason, const QString& message)
    {
        // A fatal assertion leaves only this helper, not the test that called it, so the lines
        // after the call still run when the request never ends.
        ASSERT_TRUE(waitForCompletion());
        // Gives a second completion or a second log event time to turn up. Checked right after the
        // first completion, the counts below could not show a doubled ending.
        settle();
        EXPECT_EQ(completions, 1);
        const VidivError error = requestError();
        EXPECT_EQ(error.kind(), VidivError::Kind::requestPaused);
        EXPECT_EQ(error.pauseReason(), reason);
        EXPECT_EQ(error.detail(), message);
        const auto events = cancelEvents();
        // Fatal because the lines below index the first event.
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0].level, VidivLogLevel::info);
        EXPECT_EQ(events[0].field("action"), "cancel_request_loop");
        EXPECT_EQ(events[0].field("reason"), enumToString(reason));
        // Only the presence of the round is checked, since its value depends on the stage at which
        // the pause came.
        EXPECT_TRUE(events[0].fields.contains("round"));
    }

    // Hides the base fixture's makeLoop overloads, which is why tests that pass settings or a
    // format name AgentLoopTest::makeLoop in full.
    AgentLoop& makeLoop(std::shared_ptr<ToolManagerProtocol> manager)
    {
        AgentLoopSettings settings = settingsFor(messagesFormat);
        settings.toolManager = std::move(manager);
        return AgentLoopTest::makeLoop(std::move(settings));
    }

    // The counterpart to the base fixture's incremental manager, for the test that runs both
    // kinds.
    std::shared_ptr<testsupport::TestToolManager> batchTools = std::make_shared<testsupport::TestToolManager>();
};

const QString pauseMessage = QStringLiteral("Paused by the person.");

} // namespace

// Runs one scenario per row of a table: prepare the stage, wait until the request is in it, pause,
// then check that nothing further was sent.
TEST_F(AgentLoopCancellation, APauseAtAnyStageEndsTheRequestOnceWithoutAnotherStep)
{
    // One row of the table. The prepare step runs before the loop is built, so it may still change
    // settings and request; requestsSent is the number of requests that must stand both at the
    // pause and after it.
    struct Stage {
        const char* name;
        std::function<void(AgentLoopSettings&, AgentRequest&)> prepare;
        std::function<bool()> reached;
        int requestsSent;
    };
    // Shared by the scope and the steering coroutines and by the conditions that poll it, so it
    // has to be reset for each stage.
    bool waiterAsked = false;
    const QString root = project.path();
    // A scope or steering that takes a while to come.
    auto slowScope = [&waiterAsked, root]() -> QCoro::Task<AgentScope> {
        // Set before the wait, so that the test sees the flag while the coroutine is still
        // suspended and can pause in the middle of it.
        waiterAsked = true;
        co_await QCoro::sleepFor(250ms);
        co_return AgentScope(root);
    };
    auto slowSteering = [&waiterAsked]() -> QCoro::Task<QStringList> {
        waiterAsked = true;
        // The length of the wait is the window in which the pause must land. Much shorter, and the
        // request could move on before the test cancels it.
        co_await QCoro::sleepFor(250ms);
        co_return QStringList{QStringLiteral("Also update the footer.")};
    };
    const std::vector<Stage> stages{
        {"asking for the scope", [&](AgentLoopSettings&, AgentRequest& request) { request.scopeProvider = slowScope; },
         [&] { return waiterAsked; }, 0},
        {"streaming a round",
         [&](AgentLoopSettings&, AgentRequest&) {
             server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
         },
         [&] { return server.requests().size() == 1; }, 1},
        {"waiting to retry after a rate limit",
         [&](AgentLoopSettings& settings, AgentRequest&) {
             // Ignores the wait it is given: the answer's one second from Retry-After becomes 250
             // ms, long enough to pause in and short enough for a wrongly sent retry to follow
             // soon.
             settings.retryWait = [](std::chrono::seconds) -> std::chrono::milliseconds { return 250ms; };
             server.script(FakeModelServer::route(messagesFormat),
                           ScriptedAnswer::json(429, R"({"error":{"type":"rate_limit_error","message":"slow down"}})",
                                                {{"Retry-After", "1"}}));
         },
         [&] { return !eventsNamed("Provider API rate limit hit").isEmpty(); }, 1},
        {"between tool batches",
         [&](AgentLoopSettings&, AgentRequest&) {
             // The first answer asks for a tool and the second never finishes, so the pause comes
             // with two requests sent and the call of the first round already done.
             scriptToolCall(messagesFormat, "call_1", "read_file", R"({"file_path":"README.md"})");
             server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
         },
         [&] { return server.requests().size() == 2; }, 2},
        {"awaiting steering at the end of the turn",
         [&](AgentLoopSettings&, AgentRequest& request) {
             // The model's answer is complete here; what holds the turn open is the question for
             // steering, so the pause must still win over a finished text.
             scriptText(messagesFormat, "Done.");
             request.takeSteering = slowSteering;
         },
         [&] { return waiterAsked; }, 1},
    };
    // The whole table shares one fixture, so whatever a stage leaves behind is replaced or cleared
    // before the next one starts.
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        // A new manager starts with an empty list of cancelled calls, which the last check of each
        // stage relies on.
        tools = std::make_shared<testsupport::IncrementalTestToolManager>();
        server.clearRequests();
        logger->clear();
        completions = 0;
        outcome.reset();
        waiterAsked = false;
        AgentLoopSettings settings = settingsFor(messagesFormat);
        AgentRequest paused = request();
        stage.prepare(settings, paused);
        AgentLoopTest::makeLoop(settings).processRequest(std::move(paused));
        ASSERT_TRUE(testsupport::waitUntil(stage.reached));
        // A request that had already ended would make the pause meaningless, so the stage has to
        // be open at this point.
        ASSERT_EQ(completions, 0);

        loop->cancel(Reason::manuallyPaused, pauseMessage);
        expectPausedOnce(Reason::manuallyPaused, pauseMessage);
        EXPECT_EQ(server.requests().size(), stage.requestsSent);
        EXPECT_TRUE(server.unexpectedRequests().isEmpty());
        EXPECT_TRUE(tools->script.cancelledCalls().empty()) << "no call was in flight";
    }
}

// Covers both kinds of tool manager, since each has to be told about the calls in flight and each
// may still deliver results afterwards.
TEST_F(AgentLoopCancellation, APauseWhileToolsRunCancelsTheCallsInFlightAndIgnoresTheirResults)
{
    for (const bool incremental : {false, true}) {
        SCOPED_TRACE(incremental ? "incremental manager" : "batch manager");
        tools = std::make_shared<testsupport::IncrementalTestToolManager>();
        batchTools = std::make_shared<testsupport::TestToolManager>();
        // Bound after both managers were replaced; taken earlier, the reference would point into a
        // manager that is gone.
        testsupport::ToolManagerScript& script = incremental ? tools->script : batchTools->script;
        server.clearRequests();
        logger->clear();
        checkpoints.clear();
        completions = 0;
        // Must come before the request starts, or the tool could finish before the pause and leave
        // no call in flight.
        script.holdBatches();
        scriptToolCall(messagesFormat, "call_1", "read_file", R"({"file_path":"README.md"})");
        // Both branches are converted to the protocol pointer because a conditional expression
        // needs one common type.
        std::shared_ptr<ToolManagerProtocol> manager = incremental ? std::shared_ptr<ToolManagerProtocol>(tools)
                                                                   : std::shared_ptr<ToolManagerProtocol>(batchTools);
        int toolsCompleted = 0;
        AgentRequest paused = request();
        paused.onToolsCompleted = [&](qint64, const std::vector<AgentToolStatusLine>&) { ++toolsCompleted; };
        makeLoop(manager).processRequest(std::move(paused));
        ASSERT_TRUE(testsupport::waitUntil([&] { return script.isBatchWaiting(); }));

        loop->cancel(Reason::backgroundTaskExpired, QStringLiteral("Out of time."));
        // Read straight after cancel with no wait between, so the calls have to be cancelled
        // before cancel returns on the loop's own thread.
        const auto cancelled = script.cancelledCalls();
        ASSERT_EQ(cancelled.size(), 1u);
        ASSERT_EQ(cancelled[0].size(), 1u);
        EXPECT_EQ(cancelled[0][0].name, "read_file");
        EXPECT_EQ(cancelled[0][0].toolUseId, "call_1");
        // Checkpoints taken up to the pause are allowed; only the difference after the results
        // come in matters, so no fixed number is expected.
        const size_t checkpointsAtPause = checkpoints.size();

        // The manager finishes its calls after all.
        script.releaseBatches();
        // The wait inside this check also gives the released results time to reach the loop, which
        // makes the counts below meaningful.
        expectPausedOnce(Reason::backgroundTaskExpired, QStringLiteral("Out of time."));
        EXPECT_EQ(checkpoints.size(), checkpointsAtPause) << "a result was recorded after the pause";
        EXPECT_EQ(toolsCompleted, 0);
        // The single request is the one that asked for the tool. A second would mean that the late
        // result had been sent on to the model.
        EXPECT_EQ(server.requests().size(), 1);
        EXPECT_EQ(script.cancelledCalls().size(), 1u);
    }
}

TEST_F(AgentLoopCancellation, APauseDuringAMidTurnCompactionStopsTheCompactionToo)
{
    server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
    AgentRequest full = request();
    // The test counts on this many tokens to start a compaction before the first ordinary round,
    // so the one stalled request belongs to the compaction.
    full.initialContextTokens = 200000;
    bool compacted = false;
    full.onCompaction = [&](CompactionResult, CompactionReason) -> QCoro::Task<> {
        compacted = true;
        co_return;
    };
    AgentLoopTest::makeLoop(messagesFormat).processRequest(std::move(full));
    ASSERT_TRUE(testsupport::waitUntil([&] { return loop->compactor() && server.requests().size() == 1; }));

    loop->cancel(Reason::manuallyPaused, pauseMessage);
    expectPausedOnce(Reason::manuallyPaused, pauseMessage);
    EXPECT_EQ(loop->compactor(), nullptr);
    // The compaction logs under the request's trace ID with a suffix, here -c0, and carries the
    // reason of the request's pause.
    const auto compactionCancelled = cancelEvents(QStringLiteral("trace-1-c0"));
    ASSERT_EQ(compactionCancelled.size(), 1);
    EXPECT_EQ(compactionCancelled[0].field("reason"), "manuallyPaused");
    // A stopped compaction counts neither as done nor as failed: its callback is not run and
    // neither failure message is logged.
    EXPECT_FALSE(compacted);
    EXPECT_TRUE(eventsNamed("Mid-turn compaction failed").isEmpty());
    EXPECT_TRUE(eventsNamed("Conversation summary failed").isEmpty());
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(AgentLoopCancellation, OnlyTheFirstOfTwoPausesCounts)
{
    server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
    AgentLoopTest::makeLoop(messagesFormat).processRequest(request());
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requests().size() == 1; }));

    loop->cancel(Reason::manuallyPaused, pauseMessage);
    // Differs from the first in reason and text, so the check shows which of the two was kept.
    loop->cancel(Reason::requestCancelled, QStringLiteral("Second."));
    expectPausedOnce(Reason::manuallyPaused, pauseMessage);
}

TEST_F(AgentLoopCancellation, APauseFromAnotherThreadCompletesOnTheLoopsThread)
{
    server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
    AgentRequest paused = request();
    QThread* completionThread = nullptr;
    // Replaces the fixture's completion to note the thread, and therefore has to count and store
    // the outcome itself, as expectPausedOnce reads both.
    paused.completion = [&](AgentRequestOutcome result) {
        completionThread = QThread::currentThread();
        ++completions;
        outcome = std::move(result);
    };
    AgentLoopTest::makeLoop(messagesFormat).processRequest(std::move(paused));
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requests().size() == 1; }));

    // Both pauses come from one thread, so their order is fixed and the first must win here too.
    std::thread other([this] {
        loop->cancel(Reason::manuallyPaused, pauseMessage);
        loop->cancel(Reason::failed, QStringLiteral("Again."));
    });
    // The loop's thread is blocked in this join, so cancel must not wait for that thread; if it
    // did, the two would hang.
    other.join();
    expectPausedOnce(Reason::manuallyPaused, pauseMessage);
    EXPECT_EQ(completionThread, QThread::currentThread());
}

// Before a loop is registered the latest stop replaces the earlier one, unlike in the loop itself,
// where the first pause is kept.
TEST_F(AgentLoopCancellation, ARunHandleAppliesAnEarlyStopToTheLoopWhenItRegisters)
{
    AgentRunHandle handle;
    handle.cancel(Reason::backgroundTaskUnavailable, QStringLiteral("No background time."));
    handle.cancel(Reason::backgroundTaskExpired, QStringLiteral("Time ran out."));
    EXPECT_TRUE(handle.isCancelRequested());

    server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
    AgentLoop& registered = AgentLoopTest::makeLoop(messagesFormat);
    registered.processRequest(request());
    // Registering hands the remembered stop over at once: the next line sees it without the event
    // loop having run.
    handle.setRequestLoop(&registered);
    EXPECT_TRUE(registered.isCancellationRequested());
    // A stop after the loop was cancelled changes nothing.
    handle.cancel(Reason::manuallyPaused, pauseMessage);
    expectPausedOnce(Reason::backgroundTaskExpired, QStringLiteral("Time ran out."));
}

TEST_F(AgentLoopCancellation, ARunHandleStopsARegisteredLoop)
{
    server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
    AgentRunHandle handle;
    AgentLoop& registered = AgentLoopTest::makeLoop(messagesFormat);
    // Registered before the request starts, the other order from the early-stop test, so both
    // orders are covered.
    handle.setRequestLoop(&registered);
    registered.processRequest(request());
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requests().size() == 1; }));

    handle.cancel(Reason::manuallyPaused, pauseMessage);
    expectPausedOnce(Reason::manuallyPaused, pauseMessage);
}

TEST_F(AgentLoopCancellation, ARunHandleCancelsItsTaskWhetherTheStopComesBeforeOrAfter)
{
    AgentRunHandle handle;
    CancellationToken early;
    handle.setProcessingTask(early);
    EXPECT_FALSE(early.isCancelled());
    handle.cancel(Reason::manuallyPaused, pauseMessage);
    EXPECT_TRUE(early.isCancelled());

    // This token is handed over after the stop and must come out cancelled without another cancel
    // call.
    CancellationToken late;
    handle.setProcessingTask(late);
    EXPECT_TRUE(late.isCancelled());
}

// A pause sent from another thread while a request waits for steering at the
// end of its turn belongs to that request: a request started on the same
// loop before the pause arrives runs to its own answer.
TEST_F(AgentLoopCancellation, APauseMeantForAnEarlierRequestNeverEndsALaterOne)
{
    AgentLoop& shared = AgentLoopTest::makeLoop(messagesFormat);
    scriptText(messagesFormat, QStringLiteral("First."));
    // Held by shared pointer because the steering coroutine writes to it and may still be alive
    // after the test's locals are gone.
    auto steeringAsked = std::make_shared<std::atomic<bool>>(false);
    auto release = std::make_shared<FirstOutcome<void>>();
    int firstEnds = 0;
    AgentRequest first = request();
    // Its own counter keeps the first request out of the fixture's completions, which then count
    // the second request alone.
    first.completion = [&firstEnds](AgentRequestOutcome) { ++firstEnds; };
    first.takeSteering = [steeringAsked, gate = release->future()]() -> QCoro::Task<QStringList> {
        *steeringAsked = true;
        // Keeps the first request waiting at the end of its turn until the test releases it, so it
        // is still open when the second one starts.
        co_await gate;
        co_return QStringList();
    };
    shared.processRequest(std::move(first));
    ASSERT_TRUE(testsupport::waitUntil([&] { return steeringAsked->load(); }));

    // Queued to the loop's thread, where the second request starts first.
    std::thread([&shared] { shared.cancel(Reason::manuallyPaused, QStringLiteral("Meant for the first.")); }).join();
    scriptText(messagesFormat, QStringLiteral("Second."));
    // Started before the event loop runs again, so the queued pause arrives while this request is
    // the loop's current one.
    shared.processRequest(request());
    ASSERT_TRUE(waitForCompletion());
    // Released only after the second answer is in, so nothing but the second request's own
    // progress can have ended it.
    release->settle();
    settle(100ms);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(finalResponse().message, QStringLiteral("Second."));
    // The first request must end once as well, whether or not the release came after its end.
    EXPECT_EQ(firstEnds, 1);
}
