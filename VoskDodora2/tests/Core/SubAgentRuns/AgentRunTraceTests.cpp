// The trace of a sub-agent run, rebuilt from the run thread's real files, and
// the in-memory stores that follow a run while it works.

#include "Core/SubAgentRuns/AgentRunCoordinator.h"
#include "Core/SubAgents/AgentRunSteps.h"
#include "Core/SubAgents/AgentRunTrace.h"
#include "Core/SubAgents/AgentRunTraceUpdates.h"
#include "Core/SubAgents/AgentRunsStore.h"

#include "Storage/ChatModel.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "Json/JsonText.h"

#include "RunTask.h"
#include "Support/AgentRunFiles.h"
#include "Support/ChatsAndProjects.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <gtest/gtest.h>

using namespace vosk;

namespace {

using duzudevi::ConversationEntry;
using duzudevi::Json;
using RunStepKind = AgentRunTrace::Step::Kind;
using AgentRunTraceOutcome = AgentRunTrace::Outcome;
using namespace vosk::testing::AgentRunFiles;

// Most of these tests write a conversation history, and sometimes a resumable request, to a chat
// state store in a temporary projects environment, then load an AgentRunTrace from it and compare
// brief, outcome and steps. The fixture's traceOf carries out that path for hand-made histories,
// while the compaction test gets its files written through ChatStore and AgentRunCoordinator.
// Pending writes are waited for before each load. The last test touches no files: it feeds tool
// lines to an AgentRunsStore and reads the current step from the AgentRunSteps handed to it.
class AgentRunTraceTest : public ::testing::Test {
protected:
    // Writes the run thread's files as the run would have left them.
    AgentRunTrace traceOf(
        const std::vector<ConversationEntry>& history, std::optional<duzudevi::ResumableChatRequest> request)
    {
        // The counter rises before use, giving run-1, run-2 and so on, so a test that calls this
        // in a loop never loads what an earlier case stored in the same store.
        const QString runID = QStringLiteral("run-%1").arg(++runs);
        // An empty history is not written at all, so the "nothing stored" case loads a run that
        // has no history of its own.
        if (!history.empty()) {
            EXPECT_TRUE(store->writeConversationHistoryNow(history, runID));
        }
        if (request)
            store->saveResumableChatRequest(request, runID);
        // The load must come after this wait, or it could read the files before the saves above
        // have reached them.
        store->waitForPendingWrites();
        return testsupport::runTask(AgentRunTrace::load(runID, store));
    }

    tests::ScopedProjectsEnvironment environment;
    // Members are built in declaration order, and this initializer asks environment for a path, so
    // environment has to stay declared above it.
    std::shared_ptr<duzudevi::ChatStateStore> store
        = std::make_shared<duzudevi::ChatStateStore>(environment.temp.filePath("app/ZRChats"));
    int runs = 0;
};

TEST_F(AgentRunTraceTest, TheOutcomeFollowsTheStoredRequestAndTheLastEntry)
{
    const auto failed = [](std::optional<QString> message) {
        return runningRequest().paused(duzudevi::ResumableChatPauseReason::failed, message, duzudevi::Date::now());
    };
    // This pause carries a message too, yet the case that uses it expects an in-progress outcome
    // with no text; only a failed pause passes its message on.
    const auto manuallyPaused = runningRequest().paused(
        duzudevi::ResumableChatPauseReason::manuallyPaused, QStringLiteral("Paused."), duzudevi::Date::now());
    const auto brief = ConversationEntry::userPrompt(QStringLiteral("Look at example.com"), duzudevi::Date::now());
    const auto answer = ConversationEntry::agentResponse(QStringLiteral("The report."), duzudevi::Date::now());
    struct Case {
        const char* name;
        std::vector<ConversationEntry> history;
        std::optional<duzudevi::ResumableChatRequest> request;
        QString brief;
        AgentRunTraceOutcome outcome;
    };
    // A stored request decides first: paused as failed gives failed, any other request here gives
    // inProgress. Without a request the last entry decides: an answer gives finished with its
    // text, a lone prompt or no history gives ended.
    const std::vector<Case> cases{
        {"nothing stored", {}, std::nullopt, {}, {AgentRunTraceOutcome::Kind::ended, {}}},
        {"freshly started", {brief}, runningRequest(), "Look at example.com", {AgentRunTraceOutcome::Kind::inProgress, {}}},
        {"paused by the person", {brief}, manuallyPaused, "Look at example.com", {AgentRunTraceOutcome::Kind::inProgress, {}}},
        {"failed with a message", {brief}, failed(QStringLiteral("The model is busy.")), "Look at example.com",
            {AgentRunTraceOutcome::Kind::failed, "The model is busy."}},
        {"failed without a message", {brief}, failed(std::nullopt), "Look at example.com", {AgentRunTraceOutcome::Kind::failed, {}}},
        {"finished", {brief, answer}, std::nullopt, "Look at example.com", {AgentRunTraceOutcome::Kind::finished, "The report."}},
        {"stopped without an answer", {brief}, std::nullopt, "Look at example.com", {AgentRunTraceOutcome::Kind::ended, {}}},
    };
    for (const Case& example : cases) {
        const AgentRunTrace trace = traceOf(example.history, example.request);
        EXPECT_EQ(trace.brief, example.brief) << example.name;
        EXPECT_EQ(trace.outcome, example.outcome) << example.name;
        // Neither the brief nor the closing answer counts as a step, so even the finished case has
        // none.
        EXPECT_TRUE(trace.steps.empty()) << example.name;
    }
}

TEST_F(AgentRunTraceTest, AFinishedRunShowsItsStretchesAndCompactionsButNotTheReportAsSteps)
{
    // Both user messages ahead of the first assistant message belong to the brief and give no
    // steps. The thinking block, the two texts and the tool call give one step each, and the tool
    // result is attached to its call through the ID t1.
    const Json first = Json::array({
        userMessage("Brief"),
        userMessage("More of the brief"),
        assistantMessage(Json::array({{{"type", "thinking"}, {"thinking", "Where to start"}}, textBlock("One"),
            textBlock("Two"), toolUse("t1", "read_file", {{"file_path", "a/b.html"}, {"limit", 5}})})),
        toolResult("t1", "<h1>Hi</h1>"),
    });
    // The opening summary is skipped like a brief, and a final_answer holding only spaces gives no
    // text step. The footer message follows an assistant turn, so it does become a step. The last
    // two texts, joined by a blank line, equal the stored report and are left out.
    const Json second = Json::array({
        userMessage("Summary of before"),
        assistantMessage(
            Json::array({textBlock("<final_answer>  </final_answer>"), toolUse("t2", "list_files", Json::object())})),
        toolResult("t2", "a.html"),
        userMessage("Also check the footer"),
        assistantMessage(Json::array({textBlock("Report part one"), textBlock("Report part two")})),
    });
    const auto now = duzudevi::Date::now();
    // Of several compactions ahead of a stretch only the last one is shown: "early" and "replaced"
    // give way to "before the first". The response without a context adds no steps, and "between"
    // lands between the two stretches.
    const AgentRunTrace trace = traceOf(
        {ConversationEntry::compaction(QStringLiteral("early"), now),
            ConversationEntry::userPrompt(QStringLiteral("   "), now),
            ConversationEntry::userPrompt(QStringLiteral("Brief"), now),
            ConversationEntry::userPrompt(QStringLiteral("Later"), now),
            ConversationEntry::compaction(QStringLiteral("replaced"), now),
            ConversationEntry::compaction(QStringLiteral("before the first"), now), stretch(first),
            ConversationEntry::agentResponse(QStringLiteral("no context, no steps"), now),
            ConversationEntry::compaction(QStringLiteral("between"), now), stretch(second),
            ConversationEntry::agentResponse(QStringLiteral("Report part one\n\nReport part two"), now, std::nullopt)},
        std::nullopt);

    EXPECT_EQ(trace.brief, "   ") << "the first prompt is the brief, as stored";
    EXPECT_EQ(trace.outcome, (AgentRunTraceOutcome{AgentRunTraceOutcome::Kind::finished, "Report part one\n\nReport part two"}));
    std::vector<std::pair<RunStepKind, QString>> kinds;
    // Tool steps are compared by their status line and all others by their text, so one list of
    // pairs covers both.
    for (const AgentRunTrace::Step& step : trace.steps)
        kinds.push_back({step.kind, step.tool ? step.tool->line : step.text});
    const std::vector<std::pair<RunStepKind, QString>> expected{
        {RunStepKind::compaction, "before the first"},
        {RunStepKind::reasoning, "Where to start"},
        {RunStepKind::text, "One"},
        {RunStepKind::text, "Two"},
        {RunStepKind::tool, "Read b.html"},
        {RunStepKind::compaction, "between"},
        {RunStepKind::tool, "Listed files"},
        {RunStepKind::message, "Also check the footer"},
    };
    // This has to stop the test on a mismatch, because the loop below indexes kinds and
    // trace.steps up to the expected size.
    ASSERT_EQ(kinds.size(), expected.size());
    for (size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(kinds[index].first, expected[index].first) << index;
        EXPECT_EQ(kinds[index].second, expected[index].second) << index;
        // IDs count on across stretches and compactions: the first stretch ends at 4, "between" is
        // 5 and the second stretch's tool call is 6.
        EXPECT_EQ(trace.steps[index].id, int(index));
    }
    EXPECT_EQ(trace.steps[4].tool->input, "{\n  \"file_path\": \"a/b.html\",\n  \"limit\": 5\n}");
    ASSERT_TRUE(trace.steps[4].tool->result);
    EXPECT_EQ(trace.steps[4].tool->result->text, "<h1>Hi</h1>");
    // A call with an empty argument object has an empty input, not "{}".
    EXPECT_EQ(trace.steps[6].tool->input, "");
}

TEST_F(AgentRunTraceTest, AStoppedRunEndsWithItsCheckpointAndACallStillRunning)
{
    // The call t1 has no tool result after it, which is how a checkpoint looks while the tool is
    // still working.
    const Json going = Json::array({
        userMessage("Brief"),
        assistantMessage(
            Json::array({textBlock("Looking"), toolUse("t1", "web_fetch", {{"url", "https://a.test/x"}})})),
    });
    // The compaction is the last history entry, but the request's messages form one more stretch
    // after it, so it still has something to stand before.
    const AgentRunTrace trace
        = traceOf({ConversationEntry::userPrompt(QStringLiteral("Brief"), duzudevi::Date::now()),
                      ConversationEntry::compaction(QStringLiteral("after everything"), duzudevi::Date::now())},
            runningRequest(going));
    EXPECT_EQ(trace.outcome.kind, AgentRunTraceOutcome::Kind::inProgress);
    ASSERT_EQ(trace.steps.size(), 3u);
    EXPECT_EQ(trace.steps[0].kind, RunStepKind::compaction) << "a compaction before the checkpoint's stretch";
    EXPECT_EQ(trace.steps[1].text, "Looking");
    ASSERT_TRUE(trace.steps[2].tool);
    // A missing result is how the trace marks a call that has not come back.
    EXPECT_FALSE(trace.steps[2].tool->result);
    EXPECT_EQ(trace.steps[2].tool->input, "{\n  \"url\": \"https://a.test/x\"\n}") << "slashes are not escaped";
}

TEST_F(AgentRunTraceTest, ACompactionDuringARunKeepsTheStretchBeforeIt)
{
    const auto locations = std::make_shared<duzudevi::ProjectLocations>();
    auto projects = tests::openChatsAndGardenProject(environment, locations);
    const auto chat = duzudevi::ChatStore::shared().createThread(std::nullopt, QStringLiteral("Calling chat"));
    const duzudevi::ChatThread run = duzudevi::ChatStore::shared().createAgentRunThread(
        {chat->id(), QStringLiteral("toolu_1"), QStringLiteral("Web inspector")}, QStringLiteral("Inspect a.test"));
    const auto model = duzudevi::ChatStore::shared().model(run.id);
    model->append(ConversationEntry::userPrompt(QStringLiteral("Brief"), duzudevi::Date::now()));
    // At this point the tool call exists only in the request, as the history holds just the
    // prompt. The request must be set before the compaction is recorded, since that is where the
    // earlier stretch comes from.
    model->setResumableChatRequest(runningRequest(
        Json::array({userMessage("Brief"), assistantMessage(Json::array({toolUse("t1", "list_files", Json::object())})),
            toolResult("t1", "index.html")})));

    AgentRunCoordinator::recordCompaction({QStringLiteral("Listed the files"), std::nullopt, std::nullopt}, run.id);
    // An unknown thread ID must leave the run untouched; the history size checked at the end would
    // show a stray entry.
    AgentRunCoordinator::recordCompaction(
        {QStringLiteral("ignored"), std::nullopt, std::nullopt}, QStringLiteral("no-such-thread"));
    model->store()->waitForPendingWrites();

    // Recording the compaction leaves the request as it was, so the same list_files call appears
    // twice: once from the history, once from the checkpoint.
    const AgentRunTrace trace = testsupport::runTask(AgentRunTrace::load(run.id, model->store()));
    ASSERT_EQ(trace.steps.size(), 3u) << "the stretch before, the summary, and the checkpoint again";
    EXPECT_EQ(trace.steps[0].tool->line, "Listed files");
    EXPECT_EQ(trace.steps[1].kind, RunStepKind::compaction);
    EXPECT_EQ(trace.steps[1].text, "Listed the files");
    // One entry is the prompt appended above; the other two, the stretch and its summary, come
    // from the single accepted compaction.
    EXPECT_EQ(model->conversationHistory().size(), 3u);
    tests::closeChatsAndProjects(projects);
}

TEST(AgentRunsStoreTest, TheCurrentStepIsTheNewestCallStillRunningThenTheLastFinished)
{
    AgentRunSteps steps;
    AgentRunsStore runs(steps);
    AgentRunTraceUpdates updates;
    const QString runID = QStringLiteral("run");
    using Line = duzudevi::AgentToolStatusLine;

    // Starting an empty list of tools must not create an entry, which differs from an entry whose
    // list has become empty later on.
    runs.toolsStarted(runID, {});
    EXPECT_FALSE(runs.hasToolsInFlightEntry(runID));
    runs.markRunning(runID);
    runs.toolsStarted(runID, {Line{"a", "Reading a..."}});
    runs.toolsStarted(runID, {Line{"b", "Reading b..."}});
    EXPECT_EQ(steps.currentStep(runID), "Reading b...");
    // Lines are matched by ID, so finishing b leaves a running. A running call goes before a
    // finished one, which is why the step returns to "Reading a..." and not to "Read b".
    runs.toolsCompleted(runID, {Line{"b", "Read b"}});
    EXPECT_EQ(steps.currentStep(runID), "Reading a...");
    runs.toolsCompleted(runID, {Line{"a", "Read a"}});
    EXPECT_EQ(steps.currentStep(runID), "Read a");
    EXPECT_TRUE(runs.hasToolsInFlightEntry(runID)) << "an emptied list stays";
    EXPECT_TRUE(runs.toolsInFlight(runID).empty());

    runs.removeToolsInFlight(runID);
    runs.markFinished(runID);
    EXPECT_FALSE(runs.isRunning(runID));
    // Once the run is over, even the last finished line is gone.
    EXPECT_EQ(steps.currentStep(runID), std::nullopt);

    // A run that was never bumped reads as revision 0, and each bump adds one.
    EXPECT_EQ(updates.revision(runID), 0);
    updates.bump(runID);
    updates.bump(runID);
    EXPECT_EQ(updates.revision(runID), 2);
}

} // namespace
