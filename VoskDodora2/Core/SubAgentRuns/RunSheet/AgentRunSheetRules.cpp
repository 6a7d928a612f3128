/*
 * Turns a run's stored trace and live state into the values its sheet shows: plain numbers, texts,
 * symbol names and small structs. Nothing here keeps state, so the caller holds the first shown
 * step and passes it back in for paging. That index is set after the first load, lowered by each
 * "Load More", and turned by shownRange into the slice that shownSteps copies. The texts for
 * outcomes and tool calls combine the stored record with isRunning, because a missing result means
 * something different while the run still works.
 */
#include "Core/SubAgentRuns/RunSheet/AgentRunSheetRules.h"

#include "Core/ChatSession/AgentFailureTexts.h"

#include <algorithm>

namespace vosk::AgentRunSheetRules {

using Outcome = AgentRunTrace::Outcome;
using Tool = AgentRunTrace::Tool;

QString title(const duzudevi::AgentRunReference& reference)
{
    return reference.agentName + QStringLiteral(": ") + reference.title;
}

int firstShownStepAfterFirstLoad(int stepCount)
{
    // With a window of 30, 75 steps start at 45, while 12 steps would give -18 and are clamped to
    // 0, so all of them show.
    return std::max(stepCount - stepWindow, 0);
}

int firstShownStepAfterLoadMore(int firstShownStep)
{
    // Continuing from 45, the first call gives 15 and the second 0, at which point showsLoadMore
    // turns false.
    return std::max(firstShownStep - stepWindow, 0);
}

bool showsLoadMore(int firstShownStep)
{
    return firstShownStep >= 1;
}

std::pair<int, int> shownRange(int stepCount, int firstShownStep)
{
    // The index may come from an earlier, longer trace. With 10 steps and an index of 45 this
    // gives {10, 10}, an empty range, instead of a begin past the end that would make the
    // iterators in shownSteps invalid.
    return {std::min(firstShownStep, stepCount), stepCount};
}

std::vector<AgentRunTrace::Step> shownSteps(const std::optional<AgentRunTrace>& trace, int firstShownStep)
{
    if (!trace)
        return {};
    const auto [begin, end] = shownRange(int(trace->steps.size()), firstShownStep);
    return {trace->steps.begin() + begin, trace->steps.begin() + end};
}

std::chrono::milliseconds loadWait(bool showsTrace)
{
    return showsTrace ? reloadWait : std::chrono::milliseconds(0);
}

OutcomeRow outcomeRow(bool isRunning, const std::optional<QString>& currentStep, const Outcome& outcome)
{
    using Kind = OutcomeRow::Kind;
    if (isRunning)
        return {Kind::running, currentStep.value_or(QStringLiteral("Working..."))};
    switch (outcome.kind) {
    case Outcome::Kind::finished:
        // Trimming only decides whether the report counts as blank; the text handed on keeps its
        // own whitespace.
        if (outcome.text.trimmed().isEmpty())
            return {Kind::line, QStringLiteral("The run finished without a report.")};
        return {Kind::report, outcome.text};
    case Outcome::Kind::failed: {
        const QString message = AgentFailureTexts::errorText(outcome.text);
        // Without this case an empty message would leave the line ending in a bare colon.
        if (message.isEmpty())
            return {Kind::failure, QStringLiteral("The run failed.")};
        return {Kind::failure, QStringLiteral("The run failed: ") + message};
    }
    case Outcome::Kind::inProgress:
        return {Kind::line, QStringLiteral("Paused. It resumes with the chat.")};
    // Leaves the switch for the shared return below, so the function also returns a row for a
    // value outside the enumerators.
    case Outcome::Kind::ended:
        break;
    }
    return {Kind::line, QStringLiteral("The run ended without a report.")};
}

ToolStatus toolStatus(const Tool& tool, bool isRunning)
{
    // The result is checked before isRunning, so a call that already returned keeps its mark while
    // the run goes on.
    if (!tool.result)
        return isRunning ? ToolStatus::spinner : ToolStatus::didNotFinish;
    return tool.result->success ? ToolStatus::succeeded : ToolStatus::failed;
}

std::optional<StatusSymbol> statusSymbol(ToolStatus status)
{
    switch (status) {
    case ToolStatus::spinner:
        return std::nullopt;
    case ToolStatus::didNotFinish:
        return StatusSymbol{QStringLiteral("circle.dotted"), false};
    case ToolStatus::succeeded:
        return StatusSymbol{QStringLiteral("checkmark"), false};
    case ToolStatus::failed:
        break;
    }
    return StatusSymbol{QStringLiteral("exclamationmark.circle"), true};
}

bool isInFlight(const Tool& tool, bool isRunning)
{
    return !tool.result && isRunning;
}

std::optional<QString> collapsedErrorText(const Tool& tool, bool isExpanded)
{
    // An opened call already shows this text in the "Error" block of expandedBlocks, so repeating
    // it here would print it twice.
    if (isExpanded || !tool.result || tool.result->success || tool.result->text.isEmpty())
        return std::nullopt;
    return tool.result->text;
}

std::vector<Block> expandedBlocks(const Tool& tool, bool isRunning)
{
    std::vector<Block> blocks;
    // An empty input gets no block, so the list holds one or two blocks and the result block is
    // always last.
    if (!tool.input.isEmpty())
        blocks.push_back({QStringLiteral("Input"), tool.input});
    if (!tool.result) {
        blocks.push_back(
            {QStringLiteral("Result"), isRunning ? QStringLiteral("Still running.") : QStringLiteral("It did not finish.")});
        return blocks;
    }
    const QString value = tool.result->text.isEmpty() ? QStringLiteral("Nothing came back.") : tool.result->text;
    blocks.push_back({tool.result->success ? QStringLiteral("Result") : QStringLiteral("Error"), value});
    return blocks;
}

QString toolHint(bool isExpanded)
{
    return isExpanded ? QStringLiteral("Hides what it was given and what came back")
                      : QStringLiteral("Shows what it was given and what came back");
}

QString disclosureHint(bool isExpanded)
{
    return isExpanded ? QStringLiteral("Hides the text") : QStringLiteral("Shows the text");
}

QString pictureHint(bool isExpanded)
{
    return isExpanded ? QStringLiteral("Shows it smaller") : QStringLiteral("Shows it whole");
}

std::optional<Disclosure> disclosureOf(AgentRunTrace::Step::Kind kind)
{
    using Kind = AgentRunTrace::Step::Kind;
    switch (kind) {
    case Kind::message:
        return Disclosure{QStringLiteral("Sent to the agent"), QStringLiteral("text.bubble")};
    case Kind::compaction:
        return Disclosure{QStringLiteral("Context compacted"), QStringLiteral("arrow.down.right.and.arrow.up.left")};
    case Kind::reasoning:
    case Kind::text:
    case Kind::tool:
        break;
    }
    return std::nullopt;
}

double pictureFrameWidth(double available, const QSizeF& picture, bool isExpanded)
{
    if (isExpanded)
        return available;
    // A 400 by 800 picture has aspect 0.5 and gets 130 points; a 1000 by 500 one would get 520 and
    // is cut to the available width if that is less. The lower bound on the height prevents a
    // division by zero.
    const double aspect = picture.width() / std::max(picture.height(), 1.0);
    return std::min(available, aspect * collapsedPictureHeight);
}

} // namespace vosk::AgentRunSheetRules
