// The run sheet's rules: the window of shown steps, the row under them, how a
// tool call's status and blocks read, the hints and the picture widths.

#include "Core/SubAgentRuns/RunSheet/AgentRunSheetRules.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

namespace Rules = AgentRunSheetRules;
using AgentRunTraceOutcome = AgentRunTrace::Outcome;
using Row = Rules::OutcomeRow;
using duzudevi::AgentTranscript;

// Tables of inputs and expected values drive the functions of AgentRunSheetRules directly, with no
// files or stores involved. The step window is followed the way a caller would use it: the step
// count gives a first shown index, each load more moves that index down, and shownSteps cuts the
// trace there. Step IDs here equal their positions, so a window can be compared as a plain run of
// numbers. For outcome rows and tool calls, whether the run is still running is passed in beside
// the stored data and can change the result for the same data.
AgentRunTrace traceOfSteps(int count)
{
    AgentRunTrace trace;
    for (int id = 0; id < count; ++id)
        trace.steps.push_back({id, AgentRunTrace::Step::Kind::text, QString::number(id), std::nullopt});
    return trace;
}

// Reducing steps to their IDs keeps order and count, which is all the window checks need.
std::vector<int> idsOf(const std::vector<AgentRunTrace::Step>& steps)
{
    std::vector<int> ids;
    for (const auto& step : steps)
        ids.push_back(step.id);
    return ids;
}

// The end is left out, so range(1, 4) gives 1, 2, 3. Equal bounds give an empty list, which the
// case with no steps relies on.
std::vector<int> range(int from, int to)
{
    std::vector<int> ids;
    for (int id = from; id < to; ++id)
        ids.push_back(id);
    return ids;
}

TEST(AgentRunSheetRules, TheFirstViewShowsTheLastThirtyStepsAndEachLoadMoreThirtyMore)
{
    // The start is the step count less 30, but not below 0, and each load more takes off another
    // 30 with the same floor. With 75 steps it goes 45, 15, 0; with 31 a single step is hidden and
    // one load more reveals it.
    const struct {
        int steps;
        int afterFirstLoad;
        std::vector<int> afterEachLoadMore;
    } cases[] = {
        {0, 0, {}},
        {1, 0, {}},
        {30, 0, {}},
        {31, 1, {0}},
        {75, 45, {15, 0}},
        {90, 60, {30, 0}},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.steps);
        const std::optional<AgentRunTrace> trace = traceOfSteps(example.steps);
        int first = Rules::firstShownStepAfterFirstLoad(example.steps);
        EXPECT_EQ(first, example.afterFirstLoad);
        EXPECT_EQ(idsOf(Rules::shownSteps(trace, first)), range(first, example.steps));
        // The index from one round feeds the next, so the expected values must be listed in the
        // order the loads happen. Load More has to be offered before each of them, as the start is
        // still above 0.
        for (int expected : example.afterEachLoadMore) {
            EXPECT_TRUE(Rules::showsLoadMore(first));
            first = Rules::firstShownStepAfterLoadMore(first);
            EXPECT_EQ(first, expected);
        }
        // For 0, 1 and 30 steps the loop above does not run, so this checks that the very first
        // window already covers everything.
        EXPECT_FALSE(Rules::showsLoadMore(first)) << "no Load More once every step shows";
        EXPECT_EQ(idsOf(Rules::shownSteps(trace, first)), range(0, example.steps));
    }
    // No trace, no steps; a window start past the end shows none.
    EXPECT_TRUE(Rules::shownSteps(std::nullopt, 0).empty());
    EXPECT_TRUE(Rules::shownSteps(traceOfSteps(3), 5).empty());
    // The start is pulled back to the step count, giving the empty range 3 to 3 instead of one
    // that begins past the end.
    EXPECT_EQ(Rules::shownRange(3, 5), (std::pair{3, 3}));
}

TEST(AgentRunSheetRules, OnlyAReloadWaits)
{
    EXPECT_EQ(Rules::loadWait(false), std::chrono::milliseconds(0));
    EXPECT_EQ(Rules::loadWait(true), std::chrono::milliseconds(250));
}

TEST(AgentRunSheetRules, TheOutcomeRowPutsARunningRunFirstThenFollowsTheStoredOutcome)
{
    const std::optional<QString> noStep;
    const std::optional<QString> step = QStringLiteral("Browsing example.com...");
    // A failure message from the hosted models is replaced by this text, so neither the status
    // code nor "boom" reaches the row. Other failure messages are shown as stored.
    const QString generic
        = QStringLiteral("Something went wrong on our end and the agent stopped. Try again in a moment.");
    // The running flag is looked at before the stored outcome, so a run marked finished still
    // reads "Working..." while it is true. With the flag off, an in-progress outcome means paused,
    // and the step passed along is ignored. A report of nothing but whitespace counts as missing,
    // but one with text keeps its outer blank lines and spaces.
    const struct {
        const char* name;
        bool running;
        std::optional<QString> step;
        AgentRunTraceOutcome outcome;
        Row row;
    } cases[] = {
        {"running with a step", true, step, {AgentRunTraceOutcome::Kind::inProgress, {}}, {Row::Kind::running, *step}},
        {"running without a step", true, noStep, {AgentRunTraceOutcome::Kind::inProgress, {}},
         {Row::Kind::running, "Working..."}},
        {"running beats finished", true, noStep, {AgentRunTraceOutcome::Kind::finished, "Done."},
         {Row::Kind::running, "Working..."}},
        {"blank report", false, noStep, {AgentRunTraceOutcome::Kind::finished, " \n\t\n "},
         {Row::Kind::line, "The run finished without a report."}},
        {"report untrimmed", false, noStep, {AgentRunTraceOutcome::Kind::finished, "\n\nThe menu works.\n  "},
         {Row::Kind::report, "\n\nThe menu works.\n  "}},
        {"failed, empty", false, noStep, {AgentRunTraceOutcome::Kind::failed, {}}, {Row::Kind::failure, "The run failed."}},
        {"failed with a message", false, noStep, {AgentRunTraceOutcome::Kind::failed, "The page did not load."},
         {Row::Kind::failure, "The run failed: The page did not load."}},
        {"failed at the hosted models", false, noStep, {AgentRunTraceOutcome::Kind::failed, "Free Models API error (500): boom"},
         {Row::Kind::failure, "The run failed: " + generic}},
        {"paused", false, step, {AgentRunTraceOutcome::Kind::inProgress, {}},
         {Row::Kind::line, "Paused. It resumes with the chat."}},
        {"ended", false, noStep, {AgentRunTraceOutcome::Kind::ended, {}}, {Row::Kind::line, "The run ended without a report."}},
    };
    for (const auto& example : cases)
        EXPECT_EQ(Rules::outcomeRow(example.running, example.step, example.outcome), example.row) << example.name;
}

TEST(AgentRunSheetRules, AToolCallsMarkLineAndBlocksFollowItsResultAndTheRun)
{
    using Status = Rules::ToolStatus;
    using Block = Rules::Block;
    // The status line is the same for each case, since only the input, the result and the running
    // flag matter to the rules checked here.
    const auto tool = [](QString input, std::optional<AgentTranscript::ToolResult> result) {
        return AgentRunTrace::Tool{QStringLiteral("Browsed: open"), std::move(input), std::move(result)};
    };
    const AgentTranscript::ToolResult succeeded{true, QStringLiteral("Showing the page."), {}};
    const AgentTranscript::ToolResult silent{true, QString(), {}};
    const AgentTranscript::ToolResult failed{false, QStringLiteral("one\ntwo\nthree\nfour"), {}};
    const QString input = QStringLiteral("{\n  \"action\": \"open\"\n}");
    const struct {
        const char* name;
        AgentRunTrace::Tool tool;
        bool running;
        Status status;
        bool inFlight;
        std::vector<Block> blocks;
    } cases[] = {
        {"in flight", tool(input, std::nullopt), true, Status::spinner, true,
         {{"Input", input}, {"Result", "Still running."}}},
        {"never finished", tool(input, std::nullopt), false, Status::didNotFinish, false,
         {{"Input", input}, {"Result", "It did not finish."}}},
        {"succeeded", tool(QString(), succeeded), true, Status::succeeded, false, {{"Result", "Showing the page."}}},
        {"nothing came back", tool(QString(), silent), false, Status::succeeded, false,
         {{"Result", "Nothing came back."}}},
        {"failed", tool(input, failed), false, Status::failed, false, {{"Input", input}, {"Error", failed.text}}},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        EXPECT_EQ(Rules::toolStatus(example.tool, example.running), example.status);
        EXPECT_EQ(Rules::isInFlight(example.tool, example.running), example.inFlight);
        EXPECT_EQ(Rules::expandedBlocks(example.tool, example.running), example.blocks);
    }

    // The spinner is the one status without a symbol name, so a caller has to handle the empty
    // optional.
    EXPECT_EQ(Rules::statusSymbol(Status::spinner), std::nullopt);
    EXPECT_EQ(Rules::statusSymbol(Status::didNotFinish), (Rules::StatusSymbol{"circle.dotted", false}));
    EXPECT_EQ(Rules::statusSymbol(Status::succeeded), (Rules::StatusSymbol{"checkmark", false}));
    EXPECT_EQ(Rules::statusSymbol(Status::failed), (Rules::StatusSymbol{"exclamationmark.circle", true}));

    // Red lines only under a closed failed call with a text.
    EXPECT_EQ(Rules::collapsedErrorText(tool(input, failed), false), failed.text);
    // An opened call already has this text in its Error block, so nothing is returned for it here.
    EXPECT_EQ(Rules::collapsedErrorText(tool(input, failed), true), std::nullopt);
    EXPECT_EQ(Rules::collapsedErrorText(tool(input, AgentTranscript::ToolResult{false, {}, {}}), false), std::nullopt);
    EXPECT_EQ(Rules::collapsedErrorText(tool(input, succeeded), false), std::nullopt);
    EXPECT_EQ(Rules::collapsedErrorText(tool(input, std::nullopt), false), std::nullopt);
}

TEST(AgentRunSheetRules, HintsSayWhatATapWillDo)
{
    // The argument is the present state and the hint names the change a tap brings, so false, for
    // closed, gives "Shows".
    EXPECT_EQ(Rules::toolHint(false), "Shows what it was given and what came back");
    EXPECT_EQ(Rules::toolHint(true), "Hides what it was given and what came back");
    EXPECT_EQ(Rules::disclosureHint(false), "Shows the text");
    EXPECT_EQ(Rules::disclosureHint(true), "Hides the text");
    EXPECT_EQ(Rules::pictureHint(false), "Shows it whole");
    EXPECT_EQ(Rules::pictureHint(true), "Shows it smaller");
    using Kind = AgentRunTrace::Step::Kind;
    EXPECT_EQ(Rules::disclosureOf(Kind::message), (Rules::Disclosure{"Sent to the agent", "text.bubble"}));
    EXPECT_EQ(Rules::disclosureOf(Kind::compaction),
              (Rules::Disclosure{"Context compacted", "arrow.down.right.and.arrow.up.left"}));
    // Tool steps have no disclosure of their own; their row comes from the tool status and blocks
    // instead.
    EXPECT_EQ(Rules::disclosureOf(Kind::tool), std::nullopt);
}

TEST(AgentRunSheetRules, ACollapsedPictureIsAtMost260PointsHighAndAnOpenedOneTakesTheWidth)
{
    // A collapsed picture is as wide as its shape allows at 260 high, capped by the available
    // width. 1280 by 800 gives 260 * 1.6 = 416, and 1000 by 500 gives 520, or 400 when only 400 is
    // available. The tall 260 by 1300 shrinks to 52, while the very flat 100 by 0.5 hits the cap
    // of 700.
    const struct {
        double available;
        QSizeF picture;
        bool expanded;
        double width;
    } cases[] = {
        {700, {1000, 500}, false, 520},
        {700, {1000, 500}, true, 700},
        {400, {1000, 500}, false, 400},
        {700, {260, 1300}, false, 52},
        {700, {100, 0.5}, false, 700},
        {700, {1280, 800}, false, 416},
    };
    for (const auto& example : cases)
        EXPECT_DOUBLE_EQ(Rules::pictureFrameWidth(example.available, example.picture, example.expanded),
                         example.width)
            << example.picture.width() << "x" << example.picture.height();
}

TEST(AgentRunSheetRules, TheTitleNamesTheAgentThenTheRun)
{
    // The first field, the run's ID, stays out of the title; the other two are joined with a
    // colon.
    EXPECT_EQ(Rules::title({QStringLiteral("run"), QStringLiteral("Web inspector"), QStringLiteral("Inspect a.test")}),
              "Web inspector: Inspect a.test");
}

} // namespace
} // namespace vosk::testing
