/*
 * Derives everything the chat transcript displays from one captured state: which rows exist and in
 * what order, what each entry row draws, and when growing content should hold the bottom. The
 * paging methods change their own window of entries; the snapshot methods are const and read its
 * fields. They build on one another: a prompt waiting at the end of the history outranks the
 * answer slot, the turn predicates rest on that, and rows() turns the predicates into a list. The
 * history pointer must be set, because count() dereferences it.
 */
#include "Screens/ChatView/ChatTranscriptSnapshot.h"

#include "Conversation/AgentLoopSegment.h"

#include <algorithm>

namespace vosk {

using duzudevi::ConversationEntry;
using EntryType = ConversationEntry::EntryType;

QString TranscriptMarkers::entry(qsizetype index)
{
    return QStringLiteral("conversation-entry-") + QString::number(index);
}

qsizetype TranscriptPaging::firstDisplayedIndex(qsizetype count) const
{
    // The window hangs from the count at which the limit was last set, so an entry that arrives
    // before countChanged() does not shift it: limit 10 set at 25 starts at 15, also when the
    // count is already 26. A history shrunk to 12 anchors there and starts at 2; one of 4 entries
    // would start at -6 and is held at 0.
    const qsizetype anchor = limitCountedAt ? std::min(count, *limitCountedAt) : count;
    return std::max<qsizetype>(0, anchor - displayedMessageLimit);
}

void TranscriptPaging::chatChanged(qsizetype count)
{
    displayedMessageLimit = pageSize;
    limitCountedAt = count;
}

void TranscriptPaging::countChanged(qsizetype from, qsizetype to)
{
    // Widening by the number of new entries keeps the first index where it was: limit 10 at 25
    // becomes 12 at 27, and both start at 15. A shrinking history keeps its limit.
    if (to > from)
        displayedMessageLimit += to - from;
    limitCountedAt = to;
}

qsizetype TranscriptPaging::loadOlder(qsizetype count)
{
    // Read before the limit grows, since afterwards it would name the new first row: with 35
    // entries and limit 10 this gives 25, and the window then starts at 15. The limit may exceed
    // the count, which firstDisplayedIndex() absorbs.
    const qsizetype anchor = firstDisplayedIndex(count);
    displayedMessageLimit += pageSize;
    return anchor;
}

QString TranscriptRow::marker() const
{
    switch (kind) {
    case Kind::loadOlder:
        return TranscriptMarkers::loadOlder;
    case Kind::entry:
        return TranscriptMarkers::entry(entryIndex);
    case Kind::agentActivity:
        return TranscriptMarkers::agentActivity;
    case Kind::pendingResponseStage:
        return TranscriptMarkers::pendingResponseStage;
    case Kind::endedTurnNote:
        return TranscriptMarkers::endedTurnNote;
    case Kind::waitingSteers:
        return TranscriptMarkers::waitingSteers;
    case Kind::closingLoading:
        return {};
    case Kind::error:
        return TranscriptMarkers::error;
    case Kind::bottom:
        return TranscriptMarkers::bottom;
    }
    // Reached by a value outside the enumerators. The switch has no default, so a compiler can
    // warn when a new kind lacks a case.
    return {};
}

const TranscriptPendingPrompt* ChatTranscriptSnapshot::pendingPromptAtEnd() const
{
    // The prompt counts while its index is one past the history. With 8 entries a prompt at index
    // 8 is pending; once the count is 9, the history's own entry takes over. The pointer leads
    // into this snapshot and dies with it.
    if (flight.pendingPrompt && flight.pendingPrompt->entryIndex == count())
        return &*flight.pendingPrompt;
    return nullptr;
}

bool ChatTranscriptSnapshot::isResponseSlotCurrent() const
{
    return !pendingPromptAtEnd() && responseSlot && responseSlot->fits(*history);
}

bool ChatTranscriptSnapshot::isAwaitingResponse() const
{
    // An answer past the history already has a row of its own, so no activity row is wanted beside
    // it, even while the turn still runs.
    if (responseSlot && responseSlot->entryIndex == count())
        return false;
    // A stored request is enough, so a paused turn keeps its activity row. hasLiveWork() leaves
    // that case out.
    return isProcessing || isCompacting || resumableRequest;
}

bool ChatTranscriptSnapshot::hasLiveWork() const
{
    return !pendingPromptAtEnd() && (isProcessing || isCompacting);
}

bool ChatTranscriptSnapshot::endsWithoutAnswer() const
{
    // The test for an empty history also protects back() below, which is undefined on an empty
    // vector.
    if (isAwaitingResponse() || pendingPromptAtEnd() || isResponseSlotCurrent() || hasTurnError || count() == 0)
        return false;
    return history->back().type() == EntryType::userPrompt;
}

qsizetype ChatTranscriptSnapshot::displayedEnd() const
{
    // Both cases claim the same index, count(), so together they still add one row: 8 entries give
    // an end of 9.
    const bool extra = pendingPromptAtEnd() || (responseSlot && responseSlot->entryIndex == count());
    return count() + (extra ? 1 : 0);
}

std::optional<qsizetype> ChatTranscriptSnapshot::lastAgentResponseIndex() const
{
    for (qsizetype index = count() - 1; index >= 0; --index) {
        if ((*history)[std::size_t(index)].type() == EntryType::agentResponse)
            return index;
    }
    return std::nullopt;
}

std::optional<qsizetype> ChatTranscriptSnapshot::currentTurnResponseIndex() const
{
    if (pendingPromptAtEnd())
        return std::nullopt;
    const auto last = lastAgentResponseIndex();
    if (!last)
        return std::nullopt;
    // An answer belongs to the current turn if no prompt follows it: prompt, answer, form card
    // gives 1, while prompt, answer, prompt gives none.
    for (qsizetype index = *last + 1; index < count(); ++index) {
        if ((*history)[std::size_t(index)].type() == EntryType::userPrompt)
            return std::nullopt;
    }
    return last;
}

bool ChatTranscriptSnapshot::isPromptNewest() const
{
    if (pendingPromptAtEnd())
        return true;
    return !history->empty() && history->back().type() == EntryType::userPrompt;
}

std::optional<AgentLoopTimerState> ChatTranscriptSnapshot::timerState() const
{
    if (isProcessing)
        return AgentLoopTimerState::running(currentLoopSegmentStart, completedLoopDuration);
    if (!resumableRequest)
        return std::nullopt;
    const double worked = duzudevi::AgentLoopSegment::totalDuration(
        resumableRequest->loopSegments.value_or(std::vector<duzudevi::AgentLoopSegment>{}), now);
    if (worked > 0)
        return AgentLoopTimerState::paused(worked);
    return std::nullopt;
}

std::optional<double> ChatTranscriptSnapshot::settledWorkedDuration(const ConversationEntry& entry,
                                                                    qsizetype index) const
{
    // An empty optional equals no index, so this also returns when the turn has no answer.
    if (currentTurnResponseIndex() != index)
        return std::nullopt;
    const auto* response = entry.as<ConversationEntry::AgentResponse>();
    if (!response || !response->loopSegments || response->loopSegments->empty())
        return std::nullopt;
    const double worked = duzudevi::AgentLoopSegment::totalDuration(*response->loopSegments, now);
    if (worked > 0)
        return worked;
    return std::nullopt;
}

std::vector<SteerBubble::Item> ChatTranscriptSnapshot::waitingSteerItems() const
{
    std::vector<SteerBubble::Item> items;
    if (!isProcessing || pendingPromptAtEnd())
        return items;
    for (const ChatSteer& steer : pendingSteers)
        items.push_back({steer, false});
    return items;
}

bool ChatTranscriptSnapshot::showsIdeas() const
{
    return showsIdeasWhenEmpty && history->empty() && !isProcessing && !resumableRequest && !pendingPromptAtEnd();
}

bool ChatTranscriptSnapshot::isLatestOpenFormCard(qsizetype index) const
{
    // The search stops at the newest open card, so at most one index gets true and one card
    // carries the Continue button.
    for (qsizetype at = count() - 1; at >= 0; --at) {
        const auto* card = (*history)[std::size_t(at)].as<ConversationEntry::FormCard>();
        if (card && !card->isCompleted)
            return at == index;
    }
    return false;
}

QHash<QString, QString> ChatTranscriptSnapshot::openFormAnswers(const QHash<QString, QString>& formResponses) const
{
    // Text kept for completed cards or for cards no longer in the history is dropped here; an open
    // card without an entry in formResponses gets no key.
    QHash<QString, QString> answers;
    for (const ConversationEntry& entry : *history) {
        const auto* card = entry.as<ConversationEntry::FormCard>();
        if (!card || card->isCompleted)
            continue;
        const auto found = formResponses.constFind(card->card.id);
        if (found != formResponses.constEnd())
            answers.insert(found.key(), found.value());
    }
    return answers;
}

bool ChatTranscriptSnapshot::hasOpenFormResponses(const QHash<QString, QString>& formResponses) const
{
    const auto answers = openFormAnswers(formResponses);
    return std::any_of(answers.cbegin(), answers.cend(),
                       [](const QString& answer) { return !answer.trimmed().isEmpty(); });
}

bool ChatTranscriptSnapshot::showsClosingLoading() const
{
    if (isAwaitingResponse() || isResponseSlotCurrent() || !isLoadingPlaybackRunning)
        return false;
    // Before the first turn the start is the largest value, so this holds for any history. For a
    // turn that started at 6, a last answer at 5 shows the closing animation; one at 7 does not,
    // as bubbleLoading() can give that bubble the playback.
    return lastAgentResponseIndex().value_or(-1) < loadingTurnStartIndex;
}

std::vector<TranscriptRow> ChatTranscriptSnapshot::rows() const
{
    using Kind = TranscriptRow::Kind;
    std::vector<TranscriptRow> rows;
    const qsizetype first = firstDisplayedIndex();
    if (first >= 1)
        rows.push_back({Kind::loadOlder});
    for (qsizetype index = first; index < displayedEnd(); ++index)
        rows.push_back({Kind::entry, index});
    // At most one of these three rows appears, and the activity row wins over the others.
    if (isAwaitingResponse())
        rows.push_back({Kind::agentActivity});
    else if (pendingPromptAtEnd())
        rows.push_back({Kind::pendingResponseStage});
    else if (endsWithoutAnswer())
        rows.push_back({Kind::endedTurnNote});
    if (!waitingSteerItems().empty())
        rows.push_back({Kind::waitingSteers});
    if (showsClosingLoading())
        rows.push_back({Kind::closingLoading});
    if (hasTurnError)
        rows.push_back({Kind::error});
    rows.push_back({Kind::bottom});
    return rows;
}

ConversationEntry ChatTranscriptSnapshot::entryAt(qsizetype index) const
{
    if (index >= 0 && index < count())
        return (*history)[std::size_t(index)];
    if (const auto* pending = pendingPromptAtEnd())
        return ConversationEntry::userPrompt(pending->text, distantPast);
    // The time differs between snapshots although the row is the same, which is why syncEntryRow()
    // compares provisional rows by type and text.
    return ConversationEntry::agentResponse(QString(), now);
}

bool ChatTranscriptSnapshot::isStreamedRow(qsizetype index) const
{
    return responseSlot && responseSlot->entryIndex == index && !pendingPromptAtEnd();
}

TranscriptBubbleLoading ChatTranscriptSnapshot::bubbleLoading(const ConversationEntry& entry, qsizetype index) const
{
    if (isStreamedRow(index)) {
        if (isProcessing) {
            // Finished segments plus the open one: 40 seconds completed and a segment begun 5
            // seconds ago give 45.
            const double open = currentLoopSegmentStart ? now.secondsSince(*currentLoopSegmentStart) : 0.0;
            return {completedLoopDuration + open, true};
        }
        return {settledWorkedDuration(entry, index), true};
    }
    const bool handsPlayback
        = !isAwaitingResponse() && currentTurnResponseIndex() == index && index >= loadingTurnStartIndex;
    return {settledWorkedDuration(entry, index), handsPlayback};
}

bool ChatTranscriptSnapshot::measuresPromptHeight(qsizetype index) const
{
    if (const auto* pending = pendingPromptAtEnd(); pending && pending->entryIndex == index)
        return true;
    // In an empty history count() - 1 is -1, so an index of -1 would match without the second
    // test.
    return index == count() - 1 && index >= 0 && (*history)[std::size_t(index)].type() == EntryType::userPrompt;
}

std::vector<ToolActionLine> ChatTranscriptSnapshot::stillLog() const
{
    if (pendingPromptAtEnd() || hasLiveWork() || !resumableRequest)
        return {};
    return pausedActivityLines(*resumableRequest);
}

bool ChatTranscriptSnapshot::anchorsSizeChangesAtBottom(bool isSettlingAtEnd) const
{
    // A hidden entry rules out anchoring even while the transcript settles at its end, so this
    // test stands first.
    if (flight.hiddenEntryIndex)
        return false;
    if (isSettlingAtEnd && (!isResponseSlotCurrent() || !isProcessing))
        return true;
    if (pendingPromptAtEnd())
        return false;
    if (isAwaitingResponse())
        return false;
    return !isResponseSlotCurrent();
}

double ChatTranscriptSnapshot::userTurnHeight(double latestUserTurnHeight, std::optional<double> rememberedHeight,
                                              double bodyLineHeight)
{
    // A measured height wins over a remembered one; without either, two body lines stand in, 40
    // for a line of 20.
    if (latestUserTurnHeight > 0)
        return latestUserTurnHeight;
    if (rememberedHeight)
        return *rememberedHeight;
    return 2 * bodyLineHeight;
}

double ChatTranscriptSnapshot::pendingStageHeight(double viewportHeight, double userTurnHeight,
                                                  double waitingSteersHeight, double headlineLineHeight) const
{
    const double steers = waitingSteerItems().empty() ? 0.0 : waitingSteersHeight + 16;
    // For a viewport of 700, a headline line of 22, a prompt of 40 and no steers: 700 - (44 + 40 +
    // 32 + 16) = 568. Steers 50 high take 66 more and leave 502. A viewport too small for all this
    // gives 0.
    return std::max(0.0, viewportHeight - (steers + 2 * headlineLineHeight + userTurnHeight + 32 + 16));
}

} // namespace vosk
