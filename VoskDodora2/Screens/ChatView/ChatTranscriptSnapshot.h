#pragma once

#include "Core/ChatSession/ChatResponseStream.h"
#include "Core/ChatSession/ChatSteer.h"
#include "Core/ChatSession/ToolActionLine.h"
#include "Screens/ChatView/TranscriptFlightState.h"
#include "Conversation/ConversationEntry.h"
#include "Conversation/ResumableChatRequest.h"
#include "Foundation/Date.h"
#include "Screens/Transcript/AgentLoopTimerState.h"
#include "Screens/Transcript/SteerBubble.h"

#include <QHash>
#include <QString>

#include <limits>
#include <optional>
#include <vector>

namespace vosk {

// The names the transcript's rows go by, for paging and scrolling.
namespace TranscriptMarkers {
inline const QString loadOlder = QStringLiteral("load-older-messages");
inline const QString agentActivity = QStringLiteral("agent-activity");
inline const QString pendingResponseStage = QStringLiteral("pending-response-stage");
inline const QString waitingSteers = QStringLiteral("waiting-steers");
inline const QString endedTurnNote = QStringLiteral("ended-turn-note");
inline const QString error = QStringLiteral("error");
inline const QString bottom = QStringLiteral("bottom");
// By the entry's place in the history, not its id.
QString entry(qsizetype index);
} // namespace TranscriptMarkers

// How many history entries the transcript shows: the last ten at first,
// ten more per "Load older messages", and every entry that arrives later.
struct TranscriptPaging {
    static constexpr qsizetype pageSize = 10;

    qsizetype displayedMessageLimit = pageSize;
    // The history count the limit is counted back from; none: the count now.
    std::optional<qsizetype> limitCountedAt;

    qsizetype firstDisplayedIndex(qsizetype count) const;

    void appeared(qsizetype count) { limitCountedAt = count; }
    // Another chat: back to its last ten entries.
    void chatChanged(qsizetype count);
    // New entries are shown in addition, so the window never shrinks.
    void countChanged(qsizetype from, qsizetype to);
    // Grows the window by a page; gives the index of the earliest entry shown
    // before, which the transcript keeps at its top.
    qsizetype loadOlder(qsizetype count);

    bool operator==(const TranscriptPaging&) const = default;
};

// One row of the transcript, in the order the screen stacks them.
struct TranscriptRow {
    enum class Kind {
        loadOlder,
        entry,
        agentActivity,
        pendingResponseStage,
        endedTurnNote,
        waitingSteers,
        closingLoading,
        error,
        bottom
    };

    Kind kind = Kind::entry;
    // The history index of an entry row (past the history for the pending
    // prompt or the streamed answer); -1 for the others.
    qsizetype entryIndex = -1;

    // Empty for the closing loading animation, which has no marker.
    QString marker() const;
    bool operator==(const TranscriptRow&) const = default;
};

// The worked time and playback a bubble is handed.
struct TranscriptBubbleLoading {
    std::optional<double> workedDuration;
    // The screen's own playback; otherwise none.
    bool usesScreenPlayback = false;

    bool operator==(const TranscriptBubbleLoading&) const = default;
};

// Everything the chat screen derives from the state it observes, as pure
// functions of one snapshot of it: what the transcript shows and in which
// order, what each row is handed, and the facts the scrolling rules use.
struct ChatTranscriptSnapshot {
    static constexpr qsizetype noTurnStart = std::numeric_limits<qsizetype>::max();
    // The timestamp of the provisional prompt row.
    static constexpr duzudevi::Date distantPast = duzudevi::Date::fromSecondsSinceReference(-63'114'076'800.0);

    // Never null: the chat's history.
    const std::vector<duzudevi::ConversationEntry>* history = nullptr;
    // The chat's stored request, when it has one.
    const duzudevi::ResumableChatRequest* resumableRequest = nullptr;
    TranscriptFlightState flight;
    bool isProcessing = false;
    bool isCompacting = false;
    std::optional<ChatResponseStream::Slot> responseSlot;
    std::optional<duzudevi::Date> currentLoopSegmentStart;
    double completedLoopDuration = 0;
    std::vector<ChatSteer> pendingSteers;
    bool hasTurnError = false;
    bool showsIdeasWhenEmpty = false;
    TranscriptPaging paging;
    // The screen's loading playback has started and not finished.
    bool isLoadingPlaybackRunning = false;
    // The history count when the current turn started.
    qsizetype loadingTurnStartIndex = noTurnStart;
    duzudevi::Date now;

    qsizetype count() const { return qsizetype(history->size()); }

    const TranscriptPendingPrompt* pendingPromptAtEnd() const;
    bool isResponseSlotCurrent() const;
    bool isAwaitingResponse() const;
    bool hasLiveWork() const;
    // The last prompt's turn is over and left no answer and no error to
    // show (it was cancelled, or failed before the app last started).
    bool endsWithoutAnswer() const;
    qsizetype firstDisplayedIndex() const { return paging.firstDisplayedIndex(count()); }
    // Past the end: one row more for the pending prompt or the answer that
    // streams past the history.
    qsizetype displayedEnd() const;
    std::optional<qsizetype> lastAgentResponseIndex() const;
    std::optional<qsizetype> currentTurnResponseIndex() const;
    bool isPromptNewest() const;
    std::optional<AgentLoopTimerState> timerState() const;
    std::optional<double> settledWorkedDuration(const duzudevi::ConversationEntry& entry, qsizetype index) const;
    std::vector<SteerBubble::Item> waitingSteerItems() const;
    bool showsIdeas() const;
    bool isLatestOpenFormCard(qsizetype index) const;
    // The typed answers of the cards still open, by card id.
    QHash<QString, QString> openFormAnswers(const QHash<QString, QString>& formResponses) const;
    // Whether an open card has an answer that is not blank.
    bool hasOpenFormResponses(const QHash<QString, QString>& formResponses) const;

    // The rows in their order.
    std::vector<TranscriptRow> rows() const;
    bool showsClosingLoading() const;

    // The entry drawn at a displayed index: the history's, else the pending
    // prompt or the placeholder of the streamed answer.
    duzudevi::ConversationEntry entryAt(qsizetype index) const;
    // Whether the row at the index takes the streamed answer.
    bool isStreamedRow(qsizetype index) const;
    TranscriptBubbleLoading bubbleLoading(const duzudevi::ConversationEntry& entry, qsizetype index) const;
    // Whether a height change of the row is the latest prompt's height.
    bool measuresPromptHeight(qsizetype index) const;
    // The lines the live activity shows while no work is live.
    std::vector<ToolActionLine> stillLog() const;

    // Whether growing content keeps the transcript's bottom in place.
    bool anchorsSizeChangesAtBottom(bool isSettlingAtEnd) const;

    // The height of a prompt row before it was measured.
    static double userTurnHeight(double latestUserTurnHeight, std::optional<double> rememberedHeight,
                                 double bodyLineHeight);
    // The room under a prompt at the top of a viewport of the height.
    double pendingStageHeight(double viewportHeight, double userTurnHeight, double waitingSteersHeight,
                              double headlineLineHeight) const;
};

} // namespace vosk
