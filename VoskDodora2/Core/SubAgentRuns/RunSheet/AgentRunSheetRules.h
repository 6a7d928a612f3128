#pragma once

#include "Conversation/AgentRunReference.h"
#include "Core/SubAgents/AgentRunTrace.h"

#include <QSizeF>
#include <QString>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

// The run sheet's rules as pure functions of what it shows: which steps the
// list holds, which row tells how the run ended, how a tool call's status
// and blocks read, the hints of the parts that open and close, and how wide
// a kept picture is drawn.
namespace vosk::AgentRunSheetRules {

// How many steps the first view shows at most, and how many "Load More" adds.
inline constexpr int stepWindow = 30;
// How long a reload waits while a trace is shown, so that revisions close
// together lead to one load.
inline constexpr std::chrono::milliseconds reloadWait{250};
// A collapsed picture is at most this high.
inline constexpr double collapsedPictureHeight = 260;
// What stands for a picture until (or unless) it is decoded.
inline constexpr double placeholderWidth = 120;
inline constexpr double placeholderHeight = 160;

// The sheet's spring for loaded traces and "Load More", and the one of every
// part that opens and closes.
inline constexpr double sheetSpringResponse = 0.38;
inline constexpr double sheetSpringDamping = 0.86;
inline constexpr double toggleSpringResponse = 0.25;
inline constexpr double toggleSpringDamping = 0.85;

// "<agent name>: <run title>".
QString title(const duzudevi::AgentRunReference& reference);

// The first step shown once the first load arrived: the last 30 at most.
int firstShownStepAfterFirstLoad(int stepCount);
// The first step shown after "Load More": 30 earlier, never below 0.
int firstShownStepAfterLoadMore(int firstShownStep);
bool showsLoadMore(int firstShownStep);
// The positions [begin, end) of the shown steps among stepCount.
std::pair<int, int> shownRange(int stepCount, int firstShownStep);
// The trace's steps from the first shown one; none without a trace.
std::vector<AgentRunTrace::Step> shownSteps(const std::optional<AgentRunTrace>& trace, int firstShownStep);

// How long a load waits before it reads: nothing for the first one.
std::chrono::milliseconds loadWait(bool showsTrace);

// The row under the steps.
struct OutcomeRow {
    // A spinner with the line; the "Report" section; a single line; the red
    // mark with the line.
    enum class Kind { running, report, line, failure };

    Kind kind = Kind::line;
    QString text;

    bool operator==(const OutcomeRow&) const = default;
};
// The running run's row wins over what its stored record says.
OutcomeRow outcomeRow(bool isRunning, const std::optional<QString>& currentStep, const AgentRunTrace::Outcome& outcome);

// The mark before a tool call's line.
enum class ToolStatus { spinner, didNotFinish, succeeded, failed };
ToolStatus toolStatus(const AgentRunTrace::Tool& tool, bool isRunning);
// The symbol drawn for a status (none for the spinner), and whether it is red
// rather than secondary.
struct StatusSymbol {
    QString name;
    bool isRed = false;

    bool operator==(const StatusSymbol&) const = default;
};
std::optional<StatusSymbol> statusSymbol(ToolStatus status);
// A call with no result while the run goes on: its line is in the primary colour.
bool isInFlight(const AgentRunTrace::Tool& tool, bool isRunning);
// The red lines under a collapsed failed call; none otherwise.
std::optional<QString> collapsedErrorText(const AgentRunTrace::Tool& tool, bool isExpanded);

// One labelled block of an opened tool call.
struct Block {
    QString label;
    QString value;

    bool operator==(const Block&) const = default;
};
// What an opened call was given, then what came back (or why nothing did).
std::vector<Block> expandedBlocks(const AgentRunTrace::Tool& tool, bool isRunning);

QString toolHint(bool isExpanded);
QString disclosureHint(bool isExpanded);
QString pictureHint(bool isExpanded);

// The title and symbol of the steps that open to show a text.
struct Disclosure {
    QString title;
    QString symbol;

    bool operator==(const Disclosure&) const = default;
};
std::optional<Disclosure> disclosureOf(AgentRunTrace::Step::Kind kind);

// The width of a decoded picture's frame in the width available: collapsed,
// at most 260 points high (a height below 1 counts as 1); opened, the whole width.
double pictureFrameWidth(double available, const QSizeF& picture, bool isExpanded);

} // namespace vosk::AgentRunSheetRules
