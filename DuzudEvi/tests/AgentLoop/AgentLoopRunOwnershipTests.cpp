// Each request owns its work: a request started while another waits at any
// of its suspension points never meets the old one's rounds, checkpoints or
// answer; every callback that throws ends its own request once; the
// completion comes after every checkpoint the request handed over.
#include "AgentLoop/AgentLoopTesting.h"

#include "Git/ProjectFileCoordinator.h"

#include "ClosedLoopbackPort.h"

#include <QCoroTimer>

#include <functional>
#include <stdexcept>

using namespace agentlooptesting;

namespace {

// The prompts double as markers: mentions() looks for them in request bodies and checkpoints to
// tell whose conversation it sees. Neither may contain the other.
const QString promptA = QStringLiteral("Request A");
const QString promptB = QStringLiteral("Request B");

// Where a callback waits until the test lets it go on.
struct Gate {
    // Set by the callback once it has arrived; the test polls it to know that the request is
    // really suspended there.
    bool waiting = false;
    bool open = false;
};

// Takes the pointer by value, so the coroutine frame keeps the gate alive across its suspensions.
// It looks at the gate every 5 ms, which needs a running event loop.
QCoro::Task<> passGate(std::shared_ptr<Gate> gate)
{
    gate->waiting = true;
    while (!gate->open)
        co_await QCoro::sleepFor(5ms);
    gate->waiting = false;
}

// What one request was handed, in order.
struct RequestRecord {
    std::vector<AgentLoopCheckpoint> checkpoints;
    int receiving = 0;
    int completions = 0;
    // Empty until the request completes.
    std::optional<AgentRequestOutcome> outcome;
    // Taken when the completion came.
    size_t checkpointsAtCompletion = 0;
    int receivingAtCompletion = 0;
};

// Sent in chunks of 64, so the answer arrives as a stream and not in one piece.
ScriptedAnswer textAnswer(const QString& text)
{
    return ScriptedAnswer::streamInChunks(
        FakeModelServer::eventStreamBody(FakeModelServer::textAnswerEvents(messagesFormat, text)), 64);
}

// One call of read_file. The loop has to run the tool and then ask for another round, so a script
// needs a further answer after this one.
ScriptedAnswer toolCallAnswer()
{
    return ScriptedAnswer::streamInChunks(FakeModelServer::eventStreamBody(FakeModelServer::toolCallAnswerEvents(
                                              messagesFormat, "call_1", "read_file", R"({"file_path":"README.md"})")),
                                          64);
}

// A plain byte search. It works on JSON because the prompts are ASCII letters and a space, which
// need no escaping.
bool mentions(const QByteArray& text, const QString& prompt)
{
    return text.contains(prompt.toUtf8());
}

class AgentLoopRunOwnership : public AgentLoopTest {
protected:
    // A request in the project folder whose checkpoints and outcome go to the record.
    AgentRequest recordedRequest(const QString& prompt, std::shared_ptr<RequestRecord> record)
    {
        // Starts from the fixture's request and replaces its checkpoint and completion callbacks.
        // The fixture's own completions and outcome therefore stay untouched, and the tests here
        // wait on the record. The callbacks share ownership of the record, so a late call still
        // finds it alive.
        AgentRequest recorded = request(prompt);
        recorded.onCheckpoint = [record](AgentLoopCheckpoint checkpoint) -> QCoro::Task<> {
            record->checkpoints.push_back(std::move(checkpoint));
            co_return;
        };
        recorded.completion = [record](AgentRequestOutcome result) {
            ++record->completions;
            record->outcome = std::move(result);
            // Freezes the count at this moment. A checkpoint that arrives later makes the list
            // longer than this number, which is how the test notices it.
            record->checkpointsAtCompletion = record->checkpoints.size();
            record->receivingAtCompletion = record->receiving;
        };
        return recorded;
    }

    // Rounds of B get B's answer; A's rounds are answered as the stage says.
    void answerRounds(std::function<void(const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder>)> forA)
    {
        // A and B reach the same server on the same route, so the body decides who gets which
        // answer. A body with both prompts is answered as B's, and the check for A's prompt then
        // catches the mix.
        server.setStandingAnswer(
            FakeModelServer::route(messagesFormat),
            ScriptedAnswer::computed([forA](const testsupport::HttpRequest& sent,
                                            std::shared_ptr<testsupport::HttpResponder> responder) {
                if (mentions(sent.body, promptB))
                    textAnswer(QStringLiteral("Answer B")).play(sent, responder);
                else
                    forA(sent, responder);
            }));
    }

    static VidivError errorOf(const RequestRecord& record)
    {
        // The pointer is null both when there is no outcome yet and when the outcome is an answer.
        if (const auto* error = record.outcome ? std::get_if<VidivError>(&*record.outcome) : nullptr)
            return *error;
        ADD_FAILURE() << "the request did not end with an error";
        // ADD_FAILURE marks the test as failed without leaving it, so the caller still needs some
        // error to go on with.
        return VidivError::invalidResponse();
    }
};

} // namespace

TEST_F(AgentLoopRunOwnership, ARequestStartedWhileAnotherWaitsMeetsNothingOfTheOld)
{
    // One suspension point of the loop. hold runs before the loop is made and may change both
    // settings and request; reached is polled until A is parked there.
    struct Stage {
        const char* name;
        // Prepares A (and the server) to wait at the stage; gives what lets A go on.
        std::function<std::function<void()>(AgentLoopSettings&, AgentRequest&)> hold;
        std::function<bool()> reached;
    };
    // One gate serves several stages. The lambdas keep the pointer, so it is reset in place
    // between stages and not replaced.
    auto gate = std::make_shared<Gate>();
    // A request the server has received but not answered. Keeping the responder lets the test play
    // the answer later.
    std::shared_ptr<testsupport::HttpResponder> heldResponder;
    testsupport::HttpRequest heldRequest;
    std::optional<ProjectFileCoordinator::HeldClaim> heldProject;
    const QString projectKey = ProjectFileCoordinator::projectKey(project.path());
    // Tells A's first round from the later ones, since several stages hold or fail just the first.
    int roundsOfA = 0;
    const std::vector<Stage> stages{
        {"project scan",
         [&](AgentLoopSettings&, AgentRequest&) -> std::function<void()> {
             // The test takes the whole project tree first, so A's scan has to queue behind this
             // claim. Dropping the claim is what lets A go on.
             heldProject = ProjectFileCoordinator::shared().acquireBlocking(ProjectFileCoordinator::Claim::tree(),
                                                                            projectKey);
             answerRounds([](const auto& sent, auto responder) { textAnswer("Answer A").play(sent, responder); });
             return [&] { heldProject.reset(); };
         },
         [&] {
             // The snapshot can be empty, so it is tested before its queue of waiting claims is
             // read.
             const auto waiting = ProjectFileCoordinator::shared().snapshot(projectKey);
             return waiting && !waiting->waiting.empty();
         }},
        {"checkpoint delivery",
         [&](AgentLoopSettings&, AgentRequest& paused) -> std::function<void()> {
             // The tool call in the first round brings the executingTools checkpoint that this
             // stage holds.
             answerRounds([&](const auto& sent, auto responder) {
                 (roundsOfA++ == 0 ? toolCallAnswer() : textAnswer("Answer A")).play(sent, responder);
             });
             // Keeps the recording callback and puts the gate in front of it. The held checkpoint
             // is thus recorded after the gate opens, and A's completion must still come after it.
             auto receive = paused.onCheckpoint;
             paused.onCheckpoint = [receive, gate](AgentLoopCheckpoint checkpoint) -> QCoro::Task<> {
                 // Checkpoints of other stages pass straight through, so A gets as far as the tool
                 // call.
                 if (checkpoint.stage == AgentLoopCheckpointStage::executingTools)
                     co_await passGate(gate);
                 co_await receive(std::move(checkpoint));
             };
             return [gate] { gate->open = true; };
         },
         [&] { return gate->waiting; }},
        {"steering",
         [&](AgentLoopSettings&, AgentRequest& paused) -> std::function<void()> {
             answerRounds([](const auto& sent, auto responder) { textAnswer("Answer A").play(sent, responder); });
             // The text is handed over after B has begun. If A still acted on it, a further round
             // with A's prompt would reach the server and be caught below.
             paused.takeSteering = [gate]() -> QCoro::Task<QStringList> {
                 co_await passGate(gate);
                 co_return QStringList{QStringLiteral("Also the footer.")};
             };
             return [gate] { gate->open = true; };
         },
         [&] { return gate->waiting; }},
        {"compaction",
         [&](AgentLoopSettings&, AgentRequest& paused) -> std::function<void()> {
             // The fixture's catalogue gives this model a context of 200000 tokens. Starting at
             // 190000 makes the loop compact before its first ordinary round.
             paused.initialContextTokens = 190000;
             // A's first request here is therefore the one for the summary, and it is kept
             // unanswered.
             answerRounds([&](const auto& sent, auto responder) {
                 if (roundsOfA++ == 0) {
                     heldRequest = sent;
                     heldResponder = responder;
                     return;
                 }
                 textAnswer("Answer A").play(sent, responder);
             });
             return [&] { textAnswer("A summary.").play(heldRequest, heldResponder); };
         },
         [&] { return heldResponder && loop->compactor(); }},
        {"credential refresh",
         [&](AgentLoopSettings& settings, AgentRequest&) -> std::function<void()> {
             // The 401 sends A into the credential refresh, where the gate holds it.
             answerRounds([&](const auto& sent, auto responder) {
                 if (roundsOfA++ == 0)
                     responder->respondJson(401, R"({"error":{"message":"bad key"}})");
                 else
                     textAnswer("Answer A").play(sent, responder);
             });
             settings.refreshCredentials = [gate]() -> QCoro::Task<ProviderCredentials> {
                 co_await passGate(gate);
                 // A key that B must not pick up: the header check below expects key-1 on
                 // everything sent after B began.
                 co_return ProviderCredentials{QStringLiteral("key-of-A"), {}};
             };
             return [gate] { gate->open = true; };
         },
         [&] { return gate->waiting; }},
        {"round reply",
         [&](AgentLoopSettings&, AgentRequest&) -> std::function<void()> {
             answerRounds([&](const auto& sent, auto responder) {
                 heldRequest = sent;
                 heldResponder = responder;
             });
             return [&] { textAnswer("Answer A").play(heldRequest, heldResponder); };
         },
         [&] { return heldResponder != nullptr; }},
        {"tools",
         [&](AgentLoopSettings&, AgentRequest&) -> std::function<void()> {
             // Acts on the tool manager made for this stage, which the loop shares through its
             // settings. A's batch stays waiting until releaseBatches.
             tools->script.holdBatches();
             answerRounds([&](const auto& sent, auto responder) {
                 (roundsOfA++ == 0 ? toolCallAnswer() : textAnswer("Answer A")).play(sent, responder);
             });
             return [&] { tools->script.releaseBatches(); };
         },
         [&] { return tools->script.isBatchWaiting(); }},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        // Has to come before settingsFor, which copies the pointer into the settings, and before
        // hold, which may change the manager's script.
        tools = std::make_shared<testsupport::IncrementalTestToolManager>();
        server.clearRequests();
        *gate = Gate();
        // A responder left from an earlier stage would make reached true at once, before A had
        // sent anything.
        heldResponder.reset();
        roundsOfA = 0;
        auto recordA = std::make_shared<RequestRecord>();
        auto recordB = std::make_shared<RequestRecord>();
        AgentLoopSettings settings = settingsFor(messagesFormat);
        AgentRequest first = recordedRequest(promptA, recordA);
        // Called before the loop is made, because the settings are copied into it and the request
        // is moved away on the next line.
        const std::function<void()> letAGoOn = stage.hold(settings, first);
        makeLoop(settings).processRequest(std::move(first));
        ASSERT_TRUE(testsupport::waitUntil(stage.reached));
        // If A had already ended, B would overlap nothing and the checks below would prove little.
        ASSERT_EQ(recordA->completions, 0);

        // What the server has so far is A's. From this index on, each request must be B's.
        const qsizetype sentBeforeB = server.requests().size();
        // Starts B on the same loop while A is suspended; this is what ends A with
        // requestCancelled.
        loop->processRequest(recordedRequest(promptB, recordB));
        // Released after B has started, so that A's remaining steps run next to B, where they
        // could do harm. A's completion may also depend on it, as a held checkpoint has to be
        // delivered first.
        letAGoOn();
        ASSERT_TRUE(testsupport::waitUntil([&] { return recordA->completions > 0 && recordB->completions > 0; }));
        // A second completion or a stray round would come later than the first completions, so the
        // event loop runs on before anything is counted.
        settle();

        EXPECT_EQ(recordA->completions, 1);
        EXPECT_EQ(errorOf(*recordA).pauseReason(), ResumableChatPauseReason::requestCancelled);
        EXPECT_EQ(recordA->checkpoints.size(), recordA->checkpointsAtCompletion) << "A got a checkpoint after it ended";
        EXPECT_EQ(recordA->receivingAtCompletion, 0);
        EXPECT_EQ(recordB->completions, 1);
        // Stops here if B has no answer, because std::get on the next line would throw.
        ASSERT_TRUE(recordB->outcome && std::holds_alternative<AgentFinalResponse>(*recordB->outcome));
        EXPECT_EQ(std::get<AgentFinalResponse>(*recordB->outcome).message, "Answer B");

        const QList<testsupport::HttpRequest> sent = server.requests();
        // Each body is checked both ways: it must carry B's prompt and must not carry A's. The
        // first check alone would miss a history in which the two are mixed.
        for (qsizetype index = sentBeforeB; index < sent.size(); ++index) {
            EXPECT_TRUE(mentions(sent[index].body, promptB)) << "request " << index << " is not B's";
            EXPECT_FALSE(mentions(sent[index].body, promptA)) << "request " << index << " carries A's conversation";
            EXPECT_EQ(sent[index].header("x-api-key"), "key-1");
        }
        // Without this, an empty list would pass the loop below unchecked.
        ASSERT_FALSE(recordB->checkpoints.empty());
        for (const AgentLoopCheckpoint& checkpoint : recordB->checkpoints) {
            EXPECT_TRUE(mentions(checkpoint.messagesData, promptB));
            EXPECT_FALSE(mentions(checkpoint.messagesData, promptA)) << "B was handed A's conversation";
        }
        EXPECT_TRUE(server.unexpectedRequests().isEmpty());
    }
}

TEST_F(AgentLoopRunOwnership, EveryCallbackThatThrowsEndsItsRequestOnceWithItsError)
{
    // prepare runs before the loop is made: it scripts the server and plants the failing callback.
    // The two numbers tell how far the request got before the exception ended it.
    struct Case {
        const char* name;
        std::function<void(AgentLoopSettings&, AgentRequest&)> prepare;
        int requestsSent;
        // Stays 0 where the exception must stop the request before its tools run.
        size_t batchesRun = 0;
    };
    auto broke = [] { throw std::runtime_error("callback broke"); };
    // Throws on the call with the given number, from 1.
    auto onCall = [](int failing) {
        auto calls = std::make_shared<int>(0);
        return [calls, failing] {
            if (++*calls == failing)
                throw std::runtime_error("callback broke");
        };
    };
    const QString root = project.path();
    const testsupport::ClosedLoopbackPort closed;
    const QString closedURL = closed.address(QStringLiteral("http"), QStringLiteral("/v1")).toString();
    const std::vector<Case> cases{
        {"scope at the start",
         [&](AgentLoopSettings&, AgentRequest& failing) {
             // Throws after a suspension, so the exception comes out of a resumed coroutine and
             // not out of the first call. No scope means no round, so the server sees nothing.
             failing.scopeProvider = [broke]() -> QCoro::Task<AgentScope> {
                 co_await QCoro::sleepFor(1ms);
                 broke();
                 co_return AgentScope();
             };
         },
         0},
        {"scope before the second round",
         [&](AgentLoopSettings&, AgentRequest& failing) {
             scriptToolCall(messagesFormat, "call_1", "read_file", R"({"file_path":"README.md"})");
             // The scope is asked for more than once per round. The third call falls after the
             // first request and its batch of tools, hence one of each.
             auto third = onCall(3);
             failing.scopeProvider = [third, root]() -> QCoro::Task<AgentScope> {
                 third();
                 co_return AgentScope(root);
             };
         },
         1, 1},
        {"steering at the end of a turn",
         [&](AgentLoopSettings&, AgentRequest& failing) {
             scriptText(messagesFormat, "Done.");
             failing.takeSteering = [broke]() -> QCoro::Task<QStringList> {
                 broke();
                 // Not reached, but needed: co_return makes the lambda a coroutine, so the
                 // exception is carried by the Task. Without it the lambda would be a plain
                 // function that throws at its caller.
                 co_return QStringList();
             };
         },
         1},
        {"steering after tools",
         [&](AgentLoopSettings&, AgentRequest& failing) {
             // The tools have run when steering is asked for, so one batch counts, but the second
             // round must not go out.
             scriptToolCall(messagesFormat, "call_1", "read_file", R"({"file_path":"README.md"})");
             failing.takeSteering = [broke]() -> QCoro::Task<QStringList> {
                 co_await QCoro::sleepFor(1ms);
                 broke();
                 co_return QStringList();
             };
         },
         1, 1},
        {"a checkpoint handed over without waiting",
         [&](AgentLoopSettings&, AgentRequest& failing) {
             // The model stays silent, so the request is waiting for its reply when the checkpoint
             // fails after 50 ms. The exception has to end it before the 2 s timeout turns it into
             // a pause.
             server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
             failing.onCheckpoint = [broke](AgentLoopCheckpoint) -> QCoro::Task<> {
                 co_await QCoro::sleepFor(50ms);
                 broke();
             };
         },
         1},
        {"a checkpoint awaited before the tools run",
         [&](AgentLoopSettings&, AgentRequest& failing) {
             scriptToolCall(messagesFormat, "call_1", "read_file", R"({"file_path":"README.md"})");
             failing.onCheckpoint = [broke](AgentLoopCheckpoint checkpoint) -> QCoro::Task<> {
                 // Lets the readyForNextRound checkpoint pass and fails the one that comes before
                 // the tools. The batch count of 0 shows that they wait for it.
                 if (checkpoint.stage == AgentLoopCheckpointStage::executingTools)
                     broke();
                 co_return;
             };
         },
         1},
        {"credential refresh",
         [&](AgentLoopSettings& settings, AgentRequest&) {
             // One request: the rejected round must not be sent again when no new credentials
             // came.
             server.script(FakeModelServer::route(messagesFormat),
                           ScriptedAnswer::json(401, R"({"error":{"message":"bad key"}})"));
             settings.refreshCredentials = [broke]() -> QCoro::Task<ProviderCredentials> {
                 broke();
                 co_return ProviderCredentials();
             };
         },
         1},
        {"compaction",
         [&](AgentLoopSettings&, AgentRequest& failing) {
             // The single request is the one for the summary. The callback throws on its result,
             // so the round itself is not sent.
             scriptText(messagesFormat, "A summary.");
             failing.initialContextTokens = 190000;
             failing.onCompaction = [broke](CompactionResult, CompactionReason) -> QCoro::Task<> {
                 broke();
                 co_return;
             };
         },
         1},
        {"stream update",
         [&](AgentLoopSettings&, AgentRequest& failing) {
             scriptText(messagesFormat, "Done.");
             // This callback and the update callbacks below are plain functions, so they throw
             // straight into the code that calls them and not through a Task.
             failing.onStreamUpdate = [broke](const AgentStreamUpdate&) { broke(); };
         },
         1},
        {"response text update",
         [&](AgentLoopSettings&, AgentRequest& failing) {
             scriptText(messagesFormat, "Done.");
             failing.onResponseTextUpdate = [broke](qint64, const QString&) { broke(); };
         },
         1},
        {"thinking update",
         [&](AgentLoopSettings&, AgentRequest& failing) {
             scriptText(messagesFormat, "Done.");
             failing.onThinkingUpdate = [broke](qint64, const QString&) { broke(); };
         },
         1},
        {"tools started",
         [&](AgentLoopSettings&, AgentRequest& failing) {
             scriptToolCall(messagesFormat, "call_1", "read_file", R"({"file_path":"README.md"})");
             // Throws between the answer with the tool call and the run of the tools, so no batch
             // may be executed.
             failing.onToolsStarted = [broke](qint64, const std::vector<AgentToolStatusLine>&) { broke(); };
         },
         1},
        {"tools completed",
         [&](AgentLoopSettings&, AgentRequest& failing) {
             scriptToolCall(messagesFormat, "call_1", "read_file", R"({"file_path":"README.md"})");
             tools->script.statusTextFor = [](const AgentTool&, bool) { return QStringLiteral("Reading"); };
             // The counterpart after the run: the batch has been executed and counts, but no
             // second round follows.
             failing.onToolsCompleted = [broke](qint64, const std::vector<AgentToolStatusLine>&) { broke(); };
         },
         1, 1},
        {"network retry telemetry",
         [&](AgentLoopSettings& settings, AgentRequest& failing) {
             // Nothing listens there, so the fixture's server gets no request, and the retry is
             // what brings the telemetry.
             settings.baseURL = closedURL;
             // Stands in for the nominal wait, which starts at 15 s for a refused connection, as
             // the retry tests show.
             settings.retryWait = [](std::chrono::seconds) { return std::chrono::milliseconds(200); };
             failing.onNetworkRetryTelemetry = [broke](const NetworkRetryTelemetryEvent&) { broke(); };
         },
         0},
    };
    for (const Case& current : cases) {
        SCOPED_TRACE(current.name);
        // A new manager per case, so that executedBatches starts empty. It must be there before
        // prepare, which may set its script.
        tools = std::make_shared<testsupport::IncrementalTestToolManager>();
        server.clearRequests();
        logger->clear();
        completions = 0;
        outcome.reset();
        AgentLoopSettings settings = settingsFor(messagesFormat);
        AgentRequest failing = request();
        current.prepare(settings, failing);
        makeLoop(settings).processRequest(std::move(failing));
        ASSERT_TRUE(waitForCompletion());
        settle();

        EXPECT_EQ(completions, 1);
        const VidivError error = requestError();
        EXPECT_EQ(error.kind(), VidivError::Kind::serviceError);
        // The text of the exception has to survive as the detail of the error.
        EXPECT_EQ(error.detail(), "callback broke");
        EXPECT_EQ(server.requests().size(), current.requestsSent);
        // A broken callback is a failure and must not be logged as a cancellation.
        EXPECT_EQ(logger->eventsWithAction(QStringLiteral("cancel_request_loop")).size(), 0);
        int failuresLogged = 0;
        for (const testsupport::CapturedEvent& event : logger->events())
            failuresLogged += event.message == "AI provider request failed" ? 1 : 0;
        EXPECT_EQ(failuresLogged, 1);
        EXPECT_EQ(tools->script.executedBatches().size(), current.batchesRun);
        // An answer left over would mean that the request ended earlier than the case intends.
        EXPECT_EQ(server.pendingAnswers(), 0);
    }
}

TEST_F(AgentLoopRunOwnership, TheCompletionComesAfterEveryCheckpointTheRequestHandedOver)
{
    struct Case {
        const char* name;
        std::function<void()> script;
        bool pause;
        // The names of the checkpoint stages as they finished, with "completed" where the
        // completion came.
        std::vector<QString> expected;
    };
    const std::vector<Case> cases{
        {"answered",
         [this] {
             scriptToolCall(messagesFormat, "call_1", "read_file", R"({"file_path":"README.md"})");
             scriptText(messagesFormat, "Done.");
         },
         false,
         {"readyForNextRound", "executingTools", "executingTools", "readyForNextRound", "completed"}},
        {"failed",
         [this] {
             // The refusal arrives long before the first checkpoint has finished. A completion
             // that didn't wait would be the first event.
             server.script(FakeModelServer::route(messagesFormat),
                           ScriptedAnswer::json(400, R"({"type":"error","error":{"type":"invalid_request_error","message":"no"}})"));
         },
         false,
         {"readyForNextRound", "completed"}},
        {"paused",
         [this] { server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true)); },
         true,
         {"readyForNextRound", "completed"}},
    };
    for (const Case& current : cases) {
        SCOPED_TRACE(current.name);
        // The wait for exactly one request below would fail if requests of an earlier case were
        // still counted.
        server.clearRequests();
        std::vector<QString> events;
        current.script();
        AgentRequest slow = request();
        // The first checkpoint, handed over without waiting, takes longest.
        slow.onCheckpoint = [&events](AgentLoopCheckpoint checkpoint) -> QCoro::Task<> {
            // An event is added after its sleep, so the list is still empty when the first
            // checkpoint arrives and it gets 300 ms. Once one is in, the others take 30 ms.
            const auto delay = events.empty() ? 300ms : 30ms;
            co_await QCoro::sleepFor(delay);
            events.push_back(enumToString(checkpoint.stage));
        };
        // Takes the place of the fixture's completion, so waitForCompletion would not notice the
        // end; the wait below looks at events instead.
        slow.completion = [&events](AgentRequestOutcome) { events.push_back(QStringLiteral("completed")); };
        makeLoop(messagesFormat).processRequest(std::move(slow));
        if (current.pause) {
            // Pausing makes sense once the round is out; the checkpoint sent along with it is then
            // still asleep.
            ASSERT_TRUE(testsupport::waitUntil([&] { return server.requests().size() == 1; }));
            ASSERT_TRUE(events.empty()) << "the first checkpoint must still be on its way";
            loop->cancel(ResumableChatPauseReason::manuallyPaused, QStringLiteral("Paused."));
        }
        // Waits for "completed" as the last entry. A checkpoint that came after it would either
        // keep this from holding or show in the comparison after settle.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !events.empty() && events.back() == "completed"; }));
        settle();
        EXPECT_EQ(events, current.expected);
    }
}

TEST_F(AgentLoopRunOwnership, ALoopDestroyedMidRequestCompletesItAtOnceWithAPause)
{
    // The unanswered request keeps the loop busy until it is destroyed.
    server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
    makeLoop(messagesFormat).processRequest(request());
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requests().size() == 1; }));

    loop.reset();
    // Checked right after the reset, with no event loop run between, so the destructor itself must
    // have called the completion.
    EXPECT_EQ(completions, 1) << "no event loop turn may be needed";
    EXPECT_EQ(requestError().pauseReason(), ResumableChatPauseReason::requestCancelled);
    // Gives leftovers of the destroyed loop time to show as a second completion or a resent
    // request.
    settle();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(server.requests().size(), 1);
}
