/*
 * Turns what the agent reports during a turn into lines of the progress log in m_activity and into
 * subtitles for the running task. Streamed text grows a line in place: a member keeps the line's
 * id, and the next update looks it up again. The handlers edit a copy of the log and set it back,
 * so a helper that sets the log itself has to run before that copy is taken. When tools start,
 * their streamed lines pass from block indexes to tool ids, under which the completion finds them.
 */
#include "Core/ChatSession/ChatViewModel.h"

#include "Conversation/FinalAnswerEnvelope.h"
#include "Storage/ChatModel.h"
#include "Core/Notifications/AgentBackgroundTasks.h"

#include <QRegularExpression>

#include <algorithm>
#include <deque>

namespace vosk {

namespace {

// Streamed text is saved at most this often; log changes save at once.
constexpr double streamSaveInterval = 0.5;
// The line of a finished roadmap tool call: the agent may have moved a ticket.
const QString roadmapUpdatedLine = QStringLiteral("Updated roadmap");

QString visibleAnswer(const QString& text)
{
    return duzudevi::FinalAnswerEnvelope::displayText(text);
}

// Cuts a size off the end, so "Writing notes.txt 12.5 KB" becomes "Writing notes.txt" and the
// subtitle doesn't change with each new size.
QString withoutTrailingSize(QString text)
{
    static const QRegularExpression size(QStringLiteral(" \\d+(\\.\\d+)? (byte|bytes|KB|MB)$"));
    return text.remove(size);
}

} // namespace

// The pointer leads into the log passed in, so it holds only until that vector grows or is moved
// away. A missing id and an id whose line is gone both give null.
ToolActionLine* ChatViewModel::logLine(std::vector<ToolActionLine>& log, const std::optional<QUuid>& id) const
{
    if (!id)
        return nullptr;
    const auto found = std::find_if(log.begin(), log.end(), [&](const ToolActionLine& line) { return line.id == *id; });
    return found == log.end() ? nullptr : &*found;
}

bool ChatViewModel::lastLineReads(const QString& text) const
{
    const auto& log = m_activity.progressLog();
    return !log.empty() && log.back().text == text;
}

void ChatViewModel::appendProgressLine(ToolActionLine line)
{
    auto log = m_activity.progressLog();
    log.push_back(std::move(line));
    m_activity.setProgressLog(std::move(log));
    persistResumableState();
}

void ChatViewModel::applyStreamUpdate(const duzudevi::AgentStreamUpdate& update)
{
    // Blank text is dropped before anything changes, so it neither moves the round nor triggers a
    // save.
    if (update.text.trimmed().isEmpty())
        return;
    ChatResponseStream stream = m_activity.responseStream();
    stream.apply(update, m_chat->entryCount(), m_clock());
    setResponseStream(std::move(stream));
    if (m_agentRound != update.round)
        setAgentRound(update.round);
    switch (update.kind) {
    case duzudevi::AgentStreamUpdateKind::thinking:
        applyThinkingStream(update.text);
        break;
    case duzudevi::AgentStreamUpdateKind::response:
        applyResponseStream(update.text);
        break;
    case duzudevi::AgentStreamUpdateKind::tool:
        applyToolStream(update);
        break;
    }
    const auto now = m_clock();
    // Checked after the handlers, so a save holds the text just applied. After a save at 10.0
    // seconds, an update at 10.2 changes only the log, and one at 10.6 saves and restarts the
    // interval.
    if (now.secondsSince(m_lastStreamPersistenceDate) >= streamSaveInterval) {
        m_lastStreamPersistenceDate = now;
        persistResumableState();
    }
}

void ChatViewModel::applyThinkingStream(const QString& text)
{
    const auto excerpt = m_thinkingStatusExcerptReducer.update(text);
    if (!excerpt || excerpt->isEmpty())
        return;
    auto log = m_activity.progressLog();
    if (auto* line = logLine(log, m_streamedThinkingLineID)) {
        if (line->text != *excerpt) {
            line->text = *excerpt;
            m_activity.setProgressLog(std::move(log));
            m_thinkingSubtitle.schedule(*excerpt);
        }
        return;
    }
    // The log can already end with these words when the streamed id was forgotten in between; a
    // second line would only repeat them.
    if (lastLineReads(*excerpt))
        return;
    const ToolActionLine line{QUuid::createUuid(), *excerpt, ToolActionLine::Kind::thinkingSummary, false};
    m_streamedThinkingLineID = line.id;
    log.push_back(line);
    m_activity.setProgressLog(std::move(log));
    m_thinkingSubtitle.schedule(*excerpt);
}

// While the displayable part of the answer is blank, no line appears. Later updates replace the
// line's whole text; nothing is appended to it.
void ChatViewModel::applyResponseStream(const QString& text)
{
    const QString visible = visibleAnswer(text);
    if (visible.trimmed().isEmpty())
        return;
    auto log = m_activity.progressLog();
    if (auto* line = logLine(log, m_streamedResponseLineID)) {
        line->text = visible;
        m_activity.setProgressLog(std::move(log));
        return;
    }
    if (lastLineReads(visible))
        return;
    const ToolActionLine line{QUuid::createUuid(), visible, ToolActionLine::Kind::response, false};
    m_streamedResponseLineID = line.id;
    log.push_back(line);
    m_activity.setProgressLog(std::move(log));
}

void ChatViewModel::applyToolStream(const duzudevi::AgentStreamUpdate& update)
{
    // Once a round's tools have started, its streamed text is late: with 3 as the started round,
    // an update of round 3 is dropped and one of round 4 passes. A late update would otherwise add
    // a second live line, since applyToolsStarted has cleared the block indexes.
    if (!update.tool || (m_toolsStartedRound && *m_toolsStartedRound >= update.round))
        return;
    // The map is keyed by block index alone, so entries of another round would catch this round's
    // updates.
    if (m_streamedToolRound != update.round) {
        endStreamedToolLines();
        m_streamedToolRound = update.round;
    }
    auto log = m_activity.progressLog();
    const auto known = m_streamedToolLineIDs.find(update.tool->blockIndex);
    if (auto* line = logLine(log, known == m_streamedToolLineIDs.end() ? std::nullopt : std::optional(known->second))) {
        line->text = update.text;
    } else {
        const ToolActionLine added{QUuid::createUuid(), update.text, ToolActionLine::Kind::toolStarted, true};
        m_streamedToolLineIDs[update.tool->blockIndex] = added.id;
        log.push_back(added);
    }
    m_activity.setProgressLog(std::move(log));
    m_thinkingSubtitle.schedule(withoutTrailingSize(update.text));
}

// Forgets the streamed lines first, so text that streams in after the status starts lines of its
// own. The ids of tools already started stay, since their completions still have to find their
// lines.
void ChatViewModel::applyStatusText(const QString& text)
{
    setResponseStream(ChatResponseStream());
    m_thinkingSubtitle.reset();
    m_streamedThinkingLineID.reset();
    endStreamedToolLines();
    m_streamedResponseLineID.reset();
    m_thinkingStatusExcerptReducer = ThinkingStatusExcerptReducer();
    if (m_activeRunID)
        AgentBackgroundTasks::shared().updateSubtitle(*m_activeRunID, text);
    if (!lastLineReads(text))
        appendProgressLine({QUuid::createUuid(), text, ToolActionLine::Kind::thinking, false});
}

void ChatViewModel::applyThinkingUpdate(const QString& text, int round)
{
    const QString visible = visibleAnswer(text);
    // Streamed tool lines of this same round are left alone, as applyToolsStarted will hand them
    // to the tools.
    if (m_streamedToolRound && *m_streamedToolRound < round)
        endStreamedToolLines();
    if (visible.trimmed().isEmpty()) {
        m_streamedResponseLineID.reset();
        return;
    }
    auto log = m_activity.progressLog();
    const auto* streamed = logLine(log, m_streamedResponseLineID);
    // Tool lines may stand below the streamed line by now, so lastLineReads alone could miss the
    // repeat and the text would appear twice. A repeat is still saved, because the interval may
    // have held back its last words.
    const bool repeatsStreamedLine = streamed && streamed->text == visible;
    if (repeatsStreamedLine)
        persistResumableState();
    else if (!lastLineReads(visible))
        appendProgressLine({QUuid::createUuid(), visible, ToolActionLine::Kind::response, false});
    m_streamedThinkingLineID.reset();
    m_streamedResponseLineID.reset();
}

void ChatViewModel::applyToolsStarted(const std::vector<duzudevi::AgentToolStatusLine>& lines, int round)
{
    auto log = m_activity.progressLog();
    std::deque<QUuid> pool;
    if (m_streamedToolRound == round)
        for (const auto& [blockIndex, id] : m_streamedToolLineIDs)
            pool.push_back(id);

    std::vector<std::optional<QUuid>> paired(lines.size());
    // Text matches go first, so that a tool without a match can't take another tool's line. With
    // "Read a.txt 2 KB" and "Read b.txt 1 KB" streamed, and "Run tests" and "Read b.txt" started,
    // the second tool keeps its own line and the first then takes the one left over.
    for (size_t index = 0; index < lines.size(); ++index) {
        const auto match = std::find_if(pool.begin(), pool.end(), [&](const QUuid& id) {
            const auto* line = logLine(log, id);
            return line && line->text.startsWith(lines[index].text);
        });
        if (match != pool.end()) {
            paired[index] = *match;
            pool.erase(match);
        }
    }
    for (size_t index = 0; index < lines.size() && !pool.empty(); ++index) {
        if (!paired[index]) {
            paired[index] = pool.front();
            pool.pop_front();
        }
    }
    // No started tool took these lines. Their ids are forgotten below, so endStreamedToolLines
    // could no longer end them.
    for (const QUuid& id : pool)
        if (auto* line = logLine(log, id))
            line->isLive = false;
    m_streamedToolLineIDs.clear();
    m_streamedToolRound.reset();
    m_toolsStartedRound = round;

    for (size_t index = 0; index < lines.size(); ++index) {
        // Looked up anew for each tool, because push_back may move the lines in memory.
        if (auto* line = logLine(log, paired[index])) {
            line->text = lines[index].text;
            line->isLive = true;
            m_toolLineIDs.insert(lines[index].toolID, line->id);
        } else {
            const ToolActionLine added{QUuid::createUuid(), lines[index].text, ToolActionLine::Kind::toolStarted, true};
            m_toolLineIDs.insert(lines[index].toolID, added.id);
            log.push_back(added);
        }
    }
    m_activity.setProgressLog(std::move(log));
    persistResumableState();
}

void ChatViewModel::applyToolsCompleted(const std::vector<duzudevi::AgentToolStatusLine>& lines)
{
    if (lines.empty())
        return;
    auto log = m_activity.progressLog();
    for (const auto& status : lines) {
        // Taking the id out also makes updateToolLine ignore this tool from now on, so late
        // progress can't overwrite the completed text.
        const std::optional<QUuid> id = m_toolLineIDs.contains(status.toolID)
            ? std::optional(m_toolLineIDs.take(status.toolID))
            : std::nullopt;
        if (auto* line = logLine(log, id)) {
            line->text = status.text;
            line->kind = ToolActionLine::Kind::toolCompleted;
            line->isLive = false;
        } else {
            log.push_back({QUuid::createUuid(), status.text, ToolActionLine::Kind::toolCompleted, false});
        }
    }
    m_activity.setProgressLog(std::move(log));
    persistResumableState();
}

// Nothing is saved here; the new text reaches storage with the next persistResumableState.
void ChatViewModel::updateToolLine(const QString& toolID, const QString& text)
{
    if (!m_toolLineIDs.contains(toolID))
        return;
    auto log = m_activity.progressLog();
    if (auto* line = logLine(log, m_toolLineIDs.value(toolID))) {
        line->text = text;
        m_activity.setProgressLog(std::move(log));
    }
}

void ChatViewModel::endStreamedToolLines()
{
    if (!m_streamedToolLineIDs.empty()) {
        auto log = m_activity.progressLog();
        for (const auto& [blockIndex, id] : m_streamedToolLineIDs)
            if (auto* line = logLine(log, id))
                line->isLive = false;
        m_activity.setProgressLog(std::move(log));
    }
    m_streamedToolLineIDs.clear();
    m_streamedToolRound.reset();
}

// Covers the whole log, started tools included, whereas endStreamedToolLines reaches just the
// lines still tied to a block index. With the tool ids gone, a completion that arrives afterwards
// adds a line of its own.
void ChatViewModel::settleLiveLines()
{
    auto log = m_activity.progressLog();
    if (std::any_of(log.begin(), log.end(), [](const ToolActionLine& line) { return line.isLive; })) {
        for (auto& line : log)
            line.isLive = false;
        m_activity.setProgressLog(std::move(log));
    }
    m_streamedToolLineIDs.clear();
    m_streamedToolRound.reset();
    m_toolLineIDs.clear();
}

void ChatViewModel::onToolsStarted(int round, const std::vector<duzudevi::AgentToolStatusLine>& lines)
{
    m_thinkingSubtitle.reset();
    resetStreamedLines();
    ChatResponseStream stream = m_activity.responseStream();
    // A round that calls tools gives up its partial response. At stream round 2, tools of round 2
    // or 3 do this; those of round 1 are late and change nothing, and a complete response is kept.
    if ((!stream.response || !stream.response->isComplete) && round >= stream.round) {
        stream.round = round;
        stream.hasTools = true;
        stream.response.reset();
    }
    setResponseStream(std::move(stream));
    applyToolsStarted(lines, round);
    if (!lines.empty() && m_activeRunID)
        AgentBackgroundTasks::shared().updateSubtitle(*m_activeRunID, lines.front().text);
}

void ChatViewModel::onToolsCompleted(int round, const std::vector<duzudevi::AgentToolStatusLine>& lines)
{
    m_thinkingSubtitle.reset();
    if (m_agentRound != round)
        setAgentRound(round);
    resetStreamedLines();
    applyToolsCompleted(lines);
    // Only this exact text leads to another read of the roadmap.
    if (std::any_of(lines.begin(), lines.end(), [](const auto& line) { return line.text == roadmapUpdatedLine; }))
        followWorkingRoadmapItem();
    if (!lines.empty() && m_activeRunID)
        AgentBackgroundTasks::shared().updateSubtitle(*m_activeRunID, QStringLiteral("\u2713 ") + lines.front().text);
}

} // namespace vosk
