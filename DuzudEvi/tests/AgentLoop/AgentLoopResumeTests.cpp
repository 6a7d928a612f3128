// Checkpoints, resuming from them, and running a round's tool calls, end to
// end over loopback.
#include "AgentLoop/AgentLoopTesting.h"

#include <QCoroTimer>

#include <limits>
#include <map>

using namespace agentlooptesting;

namespace {

using Stage = AgentLoopCheckpointStage;

// Builds a message in the shape the Messages format uses. In the array call the outermost braces
// are the element list, the next pair is one object, and the inner pairs are its fields. With one
// pair fewer, the result would be an array of two-element arrays instead of one text block.
Json userText(const std::string& text)
{
    return {{"role", "user"}, {"content", Json::array({{{"type", "text"}, {"text", text}}})}};
}

// One call of a checkpoint's pending batch: read_file of a path.
struct PendingCall {
    std::string id;
    std::string path;
    // The default is a tool the tests expect to be offered; a test overrides it to send a call
    // under another name or under none.
    std::string name = "read_file";
    // False leaves the ID out of the pending call only. A record for the same call still carries
    // one, so the two cannot be matched.
    bool hasInvocationID = true;
};

// Derives the ID from the call's own ID, so call_a gives inv-call_a. The pending call and its
// record both take it from here, which is what lets a resumed loop pair them up.
std::string invocationFor(const PendingCall& call)
{
    return "inv-" + call.id;
}

// What a checkpoint made before the request paused could hold: one earlier user message.
AgentLoopCheckpoint readyCheckpoint(qint64 round)
{
    AgentLoopCheckpoint checkpoint;
    checkpoint.stage = Stage::readyForNextRound;
    checkpoint.messagesData = JsonText::compact(Json::array({userText("Earlier request")}));
    checkpoint.round = round;
    checkpoint.maxRounds = 10;
    // One past the only restored message, which is the highest value that fits: the current turn
    // begins after the earlier request.
    checkpoint.currentTurnMessageStartIndex = 1;
    return checkpoint;
}

// A checkpoint taken while the calls ran; the calls at the recorded indices had finished.
AgentLoopCheckpoint toolsCheckpoint(qint64 round, const std::vector<PendingCall>& calls,
                                    const std::vector<qint64>& recorded = {})
{
    // Starts from the ready checkpoint, so messagesData holds the earlier user message alone. The
    // assistant's answer with its calls travels separately in the pending fields and is not yet
    // part of the conversation.
    AgentLoopCheckpoint checkpoint = readyCheckpoint(round);
    checkpoint.stage = Stage::executingTools;
    Json pending = Json::array();
    // The same calls are written twice in two shapes: pending describes what to run, content is
    // the assistant message that asked for it. Both carry the same call ID, so each result can be
    // tied to its tool_use block.
    Json content = Json::array();
    for (const PendingCall& call : calls) {
        Json object = {{"name", call.name},
                       {"parameters", {{"file_path", call.path}}},
                       {"toolUseId", call.id}};
        if (call.hasInvocationID)
            object["invocationID"] = invocationFor(call);
        pending.push_back(object);
        content.push_back(
            {{"type", "tool_use"}, {"id", call.id}, {"name", call.name}, {"input", {{"file_path", call.path}}}});
    }
    checkpoint.pendingToolsData = JsonText::compact(pending);
    checkpoint.pendingAssistantContentData = JsonText::compact(content);
    std::vector<CompletedToolInvocation> records;
    for (qint64 index : recorded) {
        // The index is a position in calls and is not range-checked, so each recorded value must
        // be below calls.size().
        const PendingCall& call = calls[size_t(index)];
        CompletedToolInvocation record;
        record.invocationID = QString::fromStdString(invocationFor(call));
        record.toolIndex = index;
        record.toolName = QString::fromStdString(call.name);
        record.toolUseId = QString::fromStdString(call.id);
        record.success = true;
        // Worded differently from the "ran read_file" that the test managers answer with, so a
        // test can tell a result replayed from the checkpoint from one that came from running the
        // call.
        record.message = QString::fromStdString("recorded " + call.path);
        records.push_back(record);
    }
    // Set even when nothing was recorded, so the field then holds an empty list, not an absent
    // one.
    checkpoint.completedToolInvocations = records;
    return checkpoint;
}

// The usual batch for these tests. The paths differ so that the calls which ran can be told apart
// by path alone.
const std::vector<PendingCall> twoCalls{{"call_a", "a.txt"}, {"call_b", "b.txt"}};

// The text contents of the tool results in the last message of a Messages body.
QStringList toolResultTexts(const Json& body)
{
    QStringList texts;
    for (const Json& block : body.at("messages").back().at("content"))
        if (block.at("type") == "tool_result")
            texts.append(QString::fromStdString(block.at("content").get<std::string>()));
    return texts;
}

// Flattens the batches in run order, so the result shows which calls ran and in what sequence but
// not how they were grouped. A test that cares about grouping has to check the number of batches
// as well. A call without file_path makes this throw.
QStringList pathsOf(const std::vector<std::vector<AgentTool>>& batches)
{
    QStringList paths;
    for (const std::vector<AgentTool>& batch : batches)
        for (const AgentTool& call : batch)
            paths.append(QString::fromStdString(call.parameters.at("file_path").get<std::string>()));
    return paths;
}

std::vector<Stage> stagesOf(const std::vector<AgentLoopCheckpoint>& checkpoints)
{
    std::vector<Stage> stages;
    for (const AgentLoopCheckpoint& checkpoint : checkpoints)
        stages.push_back(checkpoint.stage);
    return stages;
}

// Fixture for starting a loop from a checkpoint and reading back, from the log, which rounds it
// began and what it reported.
class AgentLoopResume : public AgentLoopTest {
protected:
    // Attaches the checkpoint to an otherwise ordinary request. The request still brings its own
    // prompt, so whether that prompt shows up in the body sent tells a resumed conversation from a
    // fresh one.
    void resume(AgentLoopCheckpoint checkpoint)
    {
        AgentRequest resumed = request();
        resumed.checkpoint = std::move(checkpoint);
        makeLoop(messagesFormat).processRequest(std::move(resumed));
    }

    // Reads the rounds from the breadcrumbs in the order they were logged. The list covers
    // everything since the log was last cleared, so tests that loop over cases clear the logger
    // before each one.
    std::vector<qint64> roundsStarted() const
    {
        std::vector<qint64> rounds;
        for (const testsupport::CapturedBreadcrumb& crumb : logger->breadcrumbs())
            if (crumb.message == "AI provider round started")
                rounds.push_back(crumb.fields->value("round").toLongLong());
        return rounds;
    }

    // Matches the whole message text, not a part of it, and keeps the logged order. An empty list
    // means the event was not logged since the last clear.
    QList<testsupport::CapturedEvent> eventsNamed(const QString& message) const
    {
        QList<testsupport::CapturedEvent> named;
        for (const testsupport::CapturedEvent& event : logger->events())
            if (event.message == message)
                named.append(event);
        return named;
    }
};

} // namespace

TEST_F(AgentLoopResume, AReadyCheckpointGoesOnWithTheNextRoundOverTheRestoredConversation)
{
    AgentLoopCheckpoint checkpoint = readyCheckpoint(3);
    checkpoint.accumulatedInputTokens = 100;
    checkpoint.accumulatedOutputTokens = 40;
    scriptText(messagesFormat, "Done.");
    resume(checkpoint);
    ASSERT_TRUE(waitForCompletion());

    EXPECT_EQ(finalResponse().message, "Done.");
    // The checkpoint was ready after round 3, so the loop must go on with 4 and neither repeat 3
    // nor start over at 1.
    EXPECT_EQ(roundsStarted(), std::vector<qint64>{4});
    const std::vector<Json> bodies = requestBodies();
    ASSERT_EQ(bodies.size(), 1u);
    const Json& messages = bodies[0].at("messages");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].at("content")[0].at("text"), "Earlier request");
    EXPECT_EQ(bodies[0].dump().find("CURRENT REQUEST"), std::string::npos) << "the first message was built again";
    EXPECT_TRUE(checkpoints.empty()) << "a fresh start hands out a checkpoint";

    // Both iterators below must come from the same container, so the list is held in one variable.
    // It also has to outlive the iterator that the later checks dereference.
    const auto crumbs = logger->breadcrumbs();
    const auto restored = std::find_if(crumbs.begin(), crumbs.end(), [](const auto& crumb) {
        return crumb.message == "Restored request loop checkpoint";
    });
    // An assertion that ends the test, since the lines after it dereference the iterator.
    ASSERT_NE(restored, crumbs.end());
    EXPECT_EQ(restored->category, "provider_api");
    EXPECT_EQ(restored->fields->value("stage").toString(), "readyForNextRound");
    EXPECT_EQ(restored->fields->value("round").toLongLong(), 3);
    EXPECT_EQ(restored->fields->value("message_count").toLongLong(), 1);
}

TEST_F(AgentLoopResume, RestoredCountersAreClampedAndSetsAreWrittenSorted)
{
    // Three values out of range at once: a negative round, a limit of zero and a start index far
    // beyond the single restored message. The loop has to bring each back into range before using
    // it.
    AgentLoopCheckpoint checkpoint = readyCheckpoint(-5);
    checkpoint.maxRounds = 0;
    checkpoint.currentTurnMessageStartIndex = 99;
    // Deliberately not in alphabetical order, and read_file is also the tool the scripted answer
    // calls. The check at the end thus covers both the sorting and that a name already present is
    // not added twice.
    checkpoint.executedToolNames = {"read_file", "create_file"};
    checkpoint.accumulatedInputTokens = 100;
    scriptToolCall(messagesFormat, "call_1", "read_file", R"({"file_path":"README.md"})");
    resume(checkpoint);
    ASSERT_TRUE(waitForCompletion());

    // A limit of one round: the round after the tool results is refused.
    EXPECT_EQ(requestError().kind(), VidivError::Kind::maxRoundsExceeded);
    // The round of -5 counts as 0, so the first round started is 1. It is also the last, because
    // the limit of 0 was raised to 1.
    EXPECT_EQ(roundsStarted(), std::vector<qint64>{1});
    // No readyForNextRound comes first, because a resumed request does not hand out a starting
    // checkpoint. The two executingTools entries are the one before the call ran and the one after
    // it finished.
    ASSERT_EQ(stagesOf(checkpoints),
              (std::vector<Stage>{Stage::executingTools, Stage::executingTools, Stage::readyForNextRound}));
    const AgentLoopCheckpoint& last = checkpoints.back();
    EXPECT_EQ(last.round, 1);
    EXPECT_EQ(last.maxRounds, 1);
    // The restored user message, the assistant's tool call and the message with its result.
    EXPECT_EQ(JsonText::parse(last.messagesData).size(), 3u);
    EXPECT_EQ(last.currentTurnMessageStartIndex, 1) << "the start index was not clamped to the restored messages";
    EXPECT_EQ(last.executedToolNames, (QStringList{"create_file", "read_file"}));
    // Usage from the new round is added to the restored 100 instead of replacing it.
    EXPECT_GT(last.accumulatedInputTokens, 100);
}

TEST_F(AgentLoopResume, AToolsCheckpointRunsOnlyTheCallsWithoutAMatchingRecord)
{
    struct Case {
        const char* name;
        std::vector<PendingCall> calls;
        std::vector<qint64> recorded;
        QStringList expectedRuns;
        QStringList expectedResults;
    };
    // The recorded list of the case using this still names call_a, but without an invocation ID on
    // the pending side the record cannot be matched. The call therefore has to run again although
    // a result for it exists.
    const std::vector<PendingCall> firstWithoutID{{"call_a", "a.txt", "read_file", false}, {"call_b", "b.txt"}};
    const std::vector<Case> cases{
        {"every call recorded", twoCalls, {0, 1}, {}, {"SUCCESS: recorded a.txt", "SUCCESS: recorded b.txt"}},
        {"first call recorded", twoCalls, {0}, {"b.txt"}, {"SUCCESS: recorded a.txt", "SUCCESS: ran read_file"}},
        {"call without invocation id", firstWithoutID, {0, 1}, {"a.txt"},
         {"SUCCESS: ran read_file", "SUCCESS: recorded b.txt"}},
    };
    for (const Case& current : cases) {
        SCOPED_TRACE(current.name);
        // A new manager per case, because the old one keeps the batches it ran and they would be
        // counted in the next case's expected runs.
        tools = std::make_shared<testsupport::IncrementalTestToolManager>();
        server.clearRequests();
        completions = 0;
        logger->clear();
        scriptText(messagesFormat, "Done.");
        resume(toolsCheckpoint(2, current.calls, current.recorded));
        ASSERT_TRUE(waitForCompletion());

        EXPECT_EQ(finalResponse().message, "Done.");
        EXPECT_EQ(pathsOf(tools->script.executedBatches()), current.expectedRuns);
        // Finishing the pending calls completes round 2 without asking the provider again, so the
        // first round started is 3, even when every call was already recorded.
        EXPECT_EQ(roundsStarted(), std::vector<qint64>{3});
        const std::vector<Json> bodies = requestBodies();
        ASSERT_EQ(bodies.size(), 1u);
        const Json& messages = bodies[0].at("messages");
        // The restored user message, the assistant message rebuilt from the pending content and
        // the results. All of the assistant's calls stay in the second one, including those that
        // were not run again.
        ASSERT_EQ(messages.size(), 3u);
        EXPECT_EQ(messages[1].at("content")[1].at("id"), "call_b");
        // Results follow the order of the calls, not the order in which they became available. In
        // the last case the freshly run result comes before the recorded one.
        EXPECT_EQ(toolResultTexts(bodies[0]), current.expectedResults);
    }
}

TEST_F(AgentLoopResume, UnreadableMessagesStartTheRequestAfresh)
{
    // One sample for each way to fail: not JSON at all, a list without messages, valid JSON that
    // is not a list, and a list whose entry is not an object.
    for (const QByteArray& messagesData : {QByteArray("not json"), QByteArray("[]"), QByteArray(R"({"role":"user"})"),
                                           QByteArray("[1]")}) {
        SCOPED_TRACE(messagesData.toStdString());
        server.clearRequests();
        checkpoints.clear();
        completions = 0;
        logger->clear();
        AgentLoopCheckpoint checkpoint = readyCheckpoint(3);
        checkpoint.messagesData = messagesData;
        scriptText(messagesFormat, "Done.");
        resume(checkpoint);
        ASSERT_TRUE(waitForCompletion());

        EXPECT_EQ(finalResponse().message, "Done.");
        ASSERT_EQ(eventsNamed("Could not restore request loop checkpoint messages").size(), 1);
        const auto discarded = eventsNamed("Resume checkpoint restore failed; discarding resume and starting fresh");
        ASSERT_EQ(discarded.size(), 1);
        EXPECT_EQ(discarded[0].level, VidivLogLevel::warning);
        EXPECT_EQ(discarded[0].field("action"), "restore_checkpoint");
        // The round of the discarded checkpoint, not of the request that replaces it. That one
        // begins at 1, as the next check shows.
        EXPECT_EQ(discarded[0].field("round"), "3");
        EXPECT_EQ(roundsStarted(), std::vector<qint64>{1});
        ASSERT_EQ(requestBodies().size(), 1u);
        EXPECT_NE(requestBodies()[0].dump().find("CURRENT REQUEST"), std::string::npos);
        // The counterpart to resuming from a ready checkpoint, which hands out none at the start:
        // once the restore is dropped, the request must behave like any new one.
        EXPECT_EQ(stagesOf(checkpoints), std::vector<Stage>{Stage::readyForNextRound}) << "no fresh-start checkpoint";
    }
}

TEST_F(AgentLoopResume, UnreadablePendingCallsAskTheRoundAgainUnderTheSameNumber)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> pendingToolsData;
        std::optional<QByteArray> pendingAssistantContentData;
    };
    // Each case below damages one of the two pending fields and takes the other from this intact
    // checkpoint, so a failure can be traced to a single field.
    const AgentLoopCheckpoint readable = toolsCheckpoint(2, twoCalls);
    const std::vector<Case> cases{
        {"empty pending array", QByteArray("[]"), readable.pendingAssistantContentData},
        {"no pending calls", std::nullopt, readable.pendingAssistantContentData},
        {"a call without parameters", QByteArray(R"([{"name":"read_file","invocationID":"i"}])"),
         readable.pendingAssistantContentData},
        {"content that is not JSON", readable.pendingToolsData, QByteArray("not json")},
        {"content that is not a list of objects", readable.pendingToolsData, QByteArray(R"(["text"])")},
    };
    for (const Case& current : cases) {
        SCOPED_TRACE(current.name);
        server.clearRequests();
        completions = 0;
        logger->clear();
        // A copy, so that the intact checkpoint stays as it was for the cases that follow.
        AgentLoopCheckpoint checkpoint = readable;
        checkpoint.pendingToolsData = current.pendingToolsData;
        checkpoint.pendingAssistantContentData = current.pendingAssistantContentData;
        scriptText(messagesFormat, "Done.");
        resume(checkpoint);
        ASSERT_TRUE(waitForCompletion());

        EXPECT_EQ(finalResponse().message, "Done.");
        const auto warnings = eventsNamed("Could not restore pending tool checkpoint");
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(warnings[0].field("round"), "2");
        // With the calls lost, round 2 has no results to go on with, so it is asked again under
        // its own number. Compare the intact checkpoint, where the calls are finished and the next
        // round is 3.
        EXPECT_EQ(roundsStarted(), std::vector<qint64>{2});
        // The manager is shared by all cases here, which works only because none of them may run a
        // call. One case that did would make the later ones fail too.
        EXPECT_TRUE(tools->script.executedBatches().empty());
        ASSERT_EQ(requestBodies().size(), 1u);
        EXPECT_EQ(requestBodies()[0].at("messages").size(), 1u) << "the earlier answer must not be in the conversation";
    }
}

// A definition offered through tool_search carries a number JSON cannot
// write; once tool_search loads it, the conversation holds it too.
TEST_F(AgentLoopResume, ACheckpointThatCannotBeMadeIsSkippedWithAWarningAndTheRequestGoesOn)
{
    constexpr auto format = AIProviderRequestFormat::openAIResponses;
    tools->script.definitions.push_back({{"name", "tool_search"}, {"description", "Finds tools."}});
    // The infinity is the only part that cannot be written. It does no harm until tool_search
    // reports this tool as loaded, so the checkpoints made before that still succeed.
    Json deferred = {{"name", "deferred_tool"},
                     {"description", "Deferred."},
                     {"input_schema", {{"type", "object"}, {"maximum", std::numeric_limits<double>::infinity()}}}};
    tools->script.deferredGroups = {DeferredToolGroup{QStringLiteral("extras"), QStringLiteral("Extra tools."), {deferred}}};
    tools->script.answer = [](const AgentTool& call) {
        ToolExecutionResult result;
        result.toolName = call.name;
        result.success = true;
        result.message = QStringLiteral("loaded");
        result.toolUseId = call.toolUseId;
        // Naming the deferred tool here is what brings its definition, infinity included, into the
        // conversation.
        result.loadedToolNames = {QStringLiteral("deferred_tool")};
        return result;
    };
    AgentLoopSettings settings = settingsFor(format);
    settings.model = QStringLiteral("gpt-6-astra");
    scriptToolCall(format, "call_1", "tool_search", R"({"query":"deferred"})");
    scriptText(format, "Done.");
    makeLoop(settings).processRequest(request());
    ASSERT_TRUE(waitForCompletion());

    EXPECT_EQ(finalResponse().message, "Done.");
    // The second request goes out although no checkpoint could be made before it: a failed
    // checkpoint costs the chance to resume, not the request.
    EXPECT_EQ(server.requests().size(), 2);
    // A run in which every checkpoint succeeds would end with one more readyForNextRound. Its
    // absence matches the single warning checked below.
    EXPECT_EQ(stagesOf(checkpoints),
              (std::vector<Stage>{Stage::readyForNextRound, Stage::executingTools, Stage::executingTools}));
    const auto warnings = eventsNamed("Could not create request loop checkpoint");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].level, VidivLogLevel::warning);
    EXPECT_EQ(warnings[0].field("stage"), "readyForNextRound");
    EXPECT_EQ(warnings[0].field("round"), "1");
    EXPECT_EQ(warnings[0].field("trace_id"), "trace-1");
}

TEST_F(AgentLoopResume, CheckpointsReachASlowReceiverInTheOrderTheyWereMade)
{
    scriptToolCall(messagesFormat, "call_1", "read_file", R"({"file_path":"README.md"})");
    scriptText(messagesFormat, "Done.");
    AgentRequest slow = request();
    // The callback holds these locals by reference across its wait, so the test must not return
    // while a handover is still under way.
    bool receiving = false;
    bool overlapped = false;
    std::vector<std::pair<Stage, size_t>> received;
    // The first checkpoint, handed over without waiting, takes longest.
    slow.onCheckpoint = [&](AgentLoopCheckpoint checkpoint) -> QCoro::Task<> {
        // Once set it stays set. It turns true if a call begins while an earlier one is still
        // sleeping, since receiving is cleared only after the wait.
        overlapped = overlapped || receiving;
        receiving = true;
        // If checkpoints were handed over side by side, those needing 20 ms could finish ahead of
        // the first with its 300 ms, and the received order would change. Equal delays might hide
        // that.
        const auto delay = received.empty() ? 300ms : 20ms;
        co_await QCoro::sleepFor(delay);
        // Stored only after the wait, so the list shows the order in which handovers finished. A
        // checkpoint without a list of finished calls counts as 0.
        received.emplace_back(checkpoint.stage, checkpoint.completedToolInvocations.value_or(
                                                    std::vector<CompletedToolInvocation>{}).size());
        receiving = false;
    };
    makeLoop(messagesFormat).processRequest(std::move(slow));
    ASSERT_TRUE(waitForCompletion());
    // The request may complete before the slow receiver has taken the last checkpoint, so
    // completion alone is not enough to go on to the checks.
    ASSERT_TRUE(testsupport::waitUntil([&] { return received.size() == 4; }));

    EXPECT_EQ(finalResponse().message, "Done.");
    EXPECT_FALSE(overlapped) << "two checkpoints were handed over at once";
    using Received = std::vector<std::pair<Stage, size_t>>;
    EXPECT_EQ(received, (Received{{Stage::readyForNextRound, 0},
                                  {Stage::executingTools, 0},
                                  {Stage::executingTools, 1},
                                  {Stage::readyForNextRound, 0}}));
}

// ---- Running the calls of a round.

namespace {

// The two managers the loop can be given. The values also serve as map keys when the results of
// both are compared.
enum class ManagerKind { batch, incremental };

std::string kindName(ManagerKind kind)
{
    return kind == ManagerKind::batch ? "batch" : "incremental";
}

// Adds a second tool manager to the resume fixture, so the same pending batch can be run through
// either kind without scripting a provider answer that asks for the calls.
class AgentLoopToolExecution : public AgentLoopResume {
protected:
    // Looks the manager up anew on each call. Tests replace the managers between cases, so a
    // reference kept from before would belong to the old one.
    testsupport::ToolManagerScript& scriptOf(ManagerKind kind)
    {
        return kind == ManagerKind::batch ? batchTools->script : tools->script;
    }

    // Resumes the batch with no call finished, through a manager of the kind.
    void runBatch(ManagerKind kind, const std::vector<PendingCall>& calls, AgentRequest resumed)
    {
        AgentLoopSettings settings = settingsFor(messagesFormat);
        // For the incremental kind the manager from settingsFor is left in place.
        if (kind == ManagerKind::batch)
            settings.toolManager = batchTools;
        // Replaces any checkpoint the request already carried. The batch belongs to round 1, so
        // the provider is first asked in round 2, after the calls have finished.
        resumed.checkpoint = toolsCheckpoint(1, calls);
        makeLoop(settings).processRequest(std::move(resumed));
    }

    std::shared_ptr<testsupport::TestToolManager> batchTools = std::make_shared<testsupport::TestToolManager>();
};

} // namespace

TEST_F(AgentLoopToolExecution, BothManagerKindsGiveTheSameConversationAndCheckpoints)
{
    const std::vector<PendingCall> calls{{"call_a", "a.txt"}, {"call_b", "b.txt"}, {"call_c", "c.txt"}};
    std::map<ManagerKind, std::pair<Json, std::vector<AgentLoopCheckpoint>>> runs;
    for (ManagerKind kind : {ManagerKind::batch, ManagerKind::incremental}) {
        SCOPED_TRACE(kindName(kind));
        server.clearRequests();
        checkpoints.clear();
        completions = 0;
        scriptOf(kind).answer = [](const AgentTool& call) {
            return ToolExecutionResult{call.name, true,
                                       "read " + QString::fromStdString(call.parameters.at("file_path").get<std::string>()),
                                       call.toolUseId, std::nullopt, {}, {}};
        };
        scriptText(messagesFormat, "Done.");
        runBatch(kind, calls, request());
        ASSERT_TRUE(waitForCompletion());
        EXPECT_EQ(finalResponse().message, "Done.");
        // Either kind must be given all three calls in one go, not one batch per call. The
        // flattened paths on the next line would not show the difference.
        ASSERT_EQ(scriptOf(kind).executedBatches().size(), 1u);
        EXPECT_EQ(pathsOf(scriptOf(kind).executedBatches()), (QStringList{"a.txt", "b.txt", "c.txt"}));
        ASSERT_EQ(requestBodies().size(), 1u);
        // Kept for comparison after the loop. The assertions above end the whole test when they
        // fail, so past the loop both entries are filled.
        runs[kind] = {requestBodies()[0], checkpoints};
    }
    const auto& [batchBody, batchCheckpoints] = runs[ManagerKind::batch];
    const auto& [incrementalBody, incrementalCheckpoints] = runs[ManagerKind::incremental];
    EXPECT_EQ(toolResultTexts(batchBody), (QStringList{"SUCCESS: read a.txt", "SUCCESS: read b.txt", "SUCCESS: read c.txt"}));
    // Compares the entire request body, so any difference in the conversation counts, not just one
    // in the result texts.
    EXPECT_EQ(batchBody, incrementalBody);
    ASSERT_EQ(batchCheckpoints.size(), incrementalCheckpoints.size());
    for (size_t index = 0; index < batchCheckpoints.size(); ++index) {
        EXPECT_EQ(batchCheckpoints[index].stage, incrementalCheckpoints[index].stage) << index;
        // Compares the recorded calls at each step, which means a batch manager's results must
        // also be recorded one at a time although they are handed back together.
        EXPECT_EQ(batchCheckpoints[index].completedToolInvocations, incrementalCheckpoints[index].completedToolInvocations)
            << index;
    }
    // The batch's checkpoint, one per finished call, and the next round's.
    EXPECT_EQ(batchCheckpoints.size(), 5u);
}

TEST_F(AgentLoopToolExecution, ACallToAToolNotOfferedIsAnsweredBeforeTheOthersRun)
{
    struct Case {
        std::string name;
        QString expectedAnswer;
    };
    const std::vector<Case> cases{
        {"nope_tool", "ERROR: nope_tool is not available right now, so it did not run. Use only the tools you were "
                      "given, and do not call nope_tool again unless it is offered."},
        {"", "ERROR: That tool call had no tool name, so nothing ran. Call one of the tools you were given."},
    };
    for (const Case& current : cases) {
        SCOPED_TRACE(current.name);
        tools = std::make_shared<testsupport::IncrementalTestToolManager>();
        server.clearRequests();
        checkpoints.clear();
        completions = 0;
        logger->clear();
        // Notes how many batches had run when each checkpoint was handed over. The number at index
        // 1 is the one that proves the order.
        std::vector<size_t> batchesRunAtCheckpoint;
        AgentRequest watched = request();
        watched.onCheckpoint = [&](AgentLoopCheckpoint checkpoint) -> QCoro::Task<> {
            batchesRunAtCheckpoint.push_back(tools->script.executedBatches().size());
            // Assigning onCheckpoint replaces whatever callback the request had, so this one has
            // to fill the fixture's list itself.
            checkpoints.push_back(std::move(checkpoint));
            co_return;
        };
        scriptText(messagesFormat, "Done.");
        runBatch(ManagerKind::incremental, {{"call_a", "a.txt", current.name}, {"call_b", "b.txt"}}, std::move(watched));
        ASSERT_TRUE(waitForCompletion());

        EXPECT_EQ(finalResponse().message, "Done.");
        // The refused call must never reach the manager.
        EXPECT_EQ(pathsOf(tools->script.executedBatches()), QStringList{"b.txt"});
        // The batch's checkpoint, the answered call's, the run call's, the next round's.
        ASSERT_EQ(checkpoints.size(), 4u);
        // Here only the refused call is recorded, at its original index 0. It counts as finished
        // like any other, so a resume from this point would have an answer for it.
        ASSERT_EQ(checkpoints[1].completedToolInvocations->size(), 1u);
        EXPECT_EQ(checkpoints[1].completedToolInvocations->at(0).toolIndex, 0);
        EXPECT_EQ(batchesRunAtCheckpoint[1], 0u) << "the offered call ran before the answer was recorded";
        ASSERT_EQ(requestBodies().size(), 1u);
        // The refusal becomes an ordinary tool result in the first call's place, so each tool_use
        // still has its answer and the model can react to it.
        EXPECT_EQ(toolResultTexts(requestBodies()[0]), (QStringList{current.expectedAnswer, "SUCCESS: ran read_file"}));
        const auto answered = eventsNamed("Answering a call to a tool that is not offered");
        ASSERT_EQ(answered.size(), 1);
        EXPECT_EQ(answered[0].field("tool_name"), QString::fromStdString(current.name));
    }
}

TEST_F(AgentLoopToolExecution, WhatABatchManagerHandsBackDecidesTheRequest)
{
    struct Case {
        const char* name;
        // Receives the manager's normal answers, one per call, and turns them into what the
        // manager hands back, so each case only describes how it departs from that.
        std::function<ToolBatchOutcome(std::vector<ToolExecutionResult>)> outcome;
        // Empty when the request is expected to succeed.
        std::optional<VidivError::Kind> expectedError;
    };
    const std::vector<Case> cases{
        {"fewer results than calls",
         [](std::vector<ToolExecutionResult> answers) {
             answers.pop_back();
             return ToolBatchOutcome(answers);
         },
         VidivError::Kind::invalidResponse},
        {"more results than calls",
         [](std::vector<ToolExecutionResult> answers) {
             answers.push_back(answers.front());
             return ToolBatchOutcome(answers);
         },
         std::nullopt},
        {"a failure",
         [](std::vector<ToolExecutionResult>) { return ToolBatchOutcome(ToolBatchFailure{QStringLiteral("disk gone")}); },
         VidivError::Kind::executionError},
    };
    for (const Case& current : cases) {
        SCOPED_TRACE(current.name);
        batchTools = std::make_shared<testsupport::TestToolManager>();
        batchTools->script.batchOutcome = current.outcome;
        server.clearRequests();
        completions = 0;
        logger->clear();
        // The failing cases get no scripted reply, as the request must end before the provider is
        // asked. The check for no server requests confirms it.
        if (!current.expectedError)
            scriptText(messagesFormat, "Done.");
        runBatch(ManagerKind::batch, twoCalls, request());
        ASSERT_TRUE(waitForCompletion());

        const auto lost = eventsNamed("Failed to reconstruct tool results after execution");
        if (!current.expectedError) {
            EXPECT_EQ(finalResponse().message, "Done.");
            // Three results were handed back for two calls. The surplus one is ignored and the
            // request goes on.
            EXPECT_EQ(toolResultTexts(requestBodies().at(0)), (QStringList{"SUCCESS: ran read_file", "SUCCESS: ran read_file"}));
            EXPECT_TRUE(lost.isEmpty());
            continue;
        }
        const VidivError error = requestError();
        EXPECT_EQ(error.kind(), *current.expectedError);
        EXPECT_TRUE(server.requests().isEmpty());
        // A failure the manager reports itself keeps its reason in the error text and is not
        // logged as lost results. That event belongs to the case where results are missing.
        if (*current.expectedError == VidivError::Kind::executionError) {
            EXPECT_NE(error.errorDescription().indexOf("disk gone"), -1) << error.errorDescription().toStdString();
            EXPECT_TRUE(lost.isEmpty());
            continue;
        }
        ASSERT_EQ(lost.size(), 1);
        EXPECT_EQ(lost[0].level, VidivLogLevel::error);
        EXPECT_EQ(lost[0].field("action"), "reconstruct_tool_results");
        // The number of calls, not of results: two calls were made and only one result came back.
        EXPECT_EQ(lost[0].field("tool_count"), "2");
    }
}

TEST_F(AgentLoopToolExecution, StatusCallbacksGetAnEmptyStartAndNoEmptyCompletion)
{
    for (ManagerKind kind : {ManagerKind::batch, ManagerKind::incremental}) {
        SCOPED_TRACE(kindName(kind));
        server.clearRequests();
        completions = 0;
        // A tool of the application's whose manager has no line for it.
        scriptOf(kind).definitions.push_back({{"name", "app_lookup"}, {"description", "Looks up."}});
        // One entry per callback, each with the lines it was given, so a callback with no lines
        // can be told from no callback at all.
        std::vector<std::vector<AgentToolStatusLine>> started;
        std::vector<std::vector<AgentToolStatusLine>> completed;
        AgentRequest watched = request();
        watched.onToolsStarted = [&](qint64, const std::vector<AgentToolStatusLine>& lines) { started.push_back(lines); };
        watched.onToolsCompleted = [&](qint64, const std::vector<AgentToolStatusLine>& lines) {
            completed.push_back(lines);
        };
        scriptText(messagesFormat, "Done.");
        runBatch(kind, {{"call_a", "a.txt", "app_lookup"}, {"call_b", "b.txt", "app_lookup"}}, std::move(watched));
        ASSERT_TRUE(waitForCompletion());

        EXPECT_EQ(finalResponse().message, "Done.");
        // The start is announced once for the batch even though there is no line to show, while
        // the completion callback is not made at all without lines. A receiver therefore cannot
        // count on a completion for each start.
        ASSERT_EQ(started.size(), 1u);
        EXPECT_TRUE(started[0].empty());
        EXPECT_TRUE(completed.empty());
    }
}
