/*
 * Rebuilds what a sub-agent run did from the chat store. read loads the history and any resumable
 * request, readHistory sorts the entries into transcripts and compaction summaries, and the items
 * of each transcript become steps in stored order. The outcome is settled before the steps,
 * because a finished run's closing text is left out of them. load does the same work in the
 * background.
 */
#include "Core/SubAgents/AgentRunTrace.h"

#include "AgentRunner/AgentRunner.h"
#include "Conversation/FinalAnswerEnvelope.h"
#include "Conversation/ConversationEntry.h"
#include "Foundation/BackgroundWork.h"
#include "Storage/ChatStateStore.h"

#include <map>

namespace vosk {

namespace {

using duzudevi::AgentTranscript;
using duzudevi::ConversationEntry;
using Item = AgentTranscript::Item;
using Step = AgentRunTrace::Step;
using Outcome = AgentRunTrace::Outcome;

// The stored record read in order: the transcripts of the run's stretches and
// the compaction summaries, keyed by how many transcripts came before them.
struct Record {
    QString brief;
    std::vector<AgentTranscript> transcripts;
    std::map<size_t, QString> compactions;
};

Record readHistory(const std::vector<ConversationEntry>& history)
{
    Record record;
    for (const ConversationEntry& entry : history) {
        if (const auto* prompt = entry.as<ConversationEntry::UserPrompt>()) {
            // The first prompt with text is the brief; later ones are passed over.
            if (record.brief.isEmpty())
                record.brief = prompt->content;
        } else if (const auto* response = entry.as<ConversationEntry::AgentResponse>()) {
            if (response->providerContext)
                record.transcripts.push_back(AgentTranscript::fromContext(*response->providerContext));
        } else if (const auto* compaction = entry.as<ConversationEntry::Compaction>()) {
            // After two transcripts the key is 2, which puts the summary in front of the
            // transcript at index 2. Another compaction at the same point replaces this one.
            record.compactions[record.transcripts.size()] = compaction->summary;
        }
    }
    return record;
}

QString inputText(const duzudevi::Json& parameters)
{
    if (!parameters.is_object() || parameters.empty())
        return {};
    // If dump throws, the step is shown without its input and the rest of the trace is still
    // built.
    try {
        return QString::fromStdString(parameters.dump(2));
    } catch (const std::exception&) {
        return {};
    }
}

Step toolStep(const AgentTranscript::ToolCall& call)
{
    const bool completed = call.result.has_value();
    AgentRunTrace::Tool tool;
    tool.line = duzudevi::AgentRunner::shared().statusText(call.tool, completed).value_or(call.tool.name);
    tool.input = inputText(call.tool.parameters);
    tool.result = call.result;
    // The id is 0 until read numbers the finished list.
    return {0, Step::Kind::tool, {}, std::move(tool)};
}

std::optional<Step> stepOf(const Item& item)
{
    switch (item.kind) {
    case Item::Kind::reasoning:
        return Step{0, Step::Kind::reasoning, item.content, std::nullopt};
    case Item::Kind::message:
        return Step{0, Step::Kind::message, item.content, std::nullopt};
    case Item::Kind::text: {
        // Unwrapped before the check for blank text, so an envelope around an empty answer gives
        // no step.
        const QString text = duzudevi::FinalAnswerEnvelope::finalAnswer(item.content);
        if (text.trimmed().isEmpty())
            return std::nullopt;
        return Step{0, Step::Kind::text, text, std::nullopt};
    }
    case Item::Kind::toolCall:
        if (!item.call)
            return std::nullopt;
        return toolStep(*item.call);
    }
    return std::nullopt;
}

// A transcript's items without the brief that opens it and, for the
// finished run's last stretch, without the closing text: that is the report.
std::vector<Item> shownItems(const AgentTranscript& transcript, bool dropsClosingText)
{
    std::vector<Item> items = transcript.items();
    // Drops all messages in front of the first other item; later messages stay. A transcript of
    // messages alone comes out empty.
    const auto firstShown
        = std::find_if(items.begin(), items.end(), [](const Item& item) { return item.kind != Item::Kind::message; });
    items.erase(items.begin(), firstShown);
    // Removes every text item at the end: reasoning, tool call, text, text leaves the first two.
    while (dropsClosingText && !items.empty() && items.back().kind == Item::Kind::text)
        items.pop_back();
    return items;
}

// A stored request means the run is not over, or has failed. Without one, it counts as finished
// only if the last entry is a response, whose content is then the report.
Outcome outcomeOf(
    const std::vector<ConversationEntry>& history, const std::optional<duzudevi::ResumableChatRequest>& request)
{
    if (!request) {
        if (!history.empty()) {
            if (const auto* response = history.back().as<ConversationEntry::AgentResponse>())
                return {Outcome::Kind::finished, response->content};
        }
        return {Outcome::Kind::ended, {}};
    }
    if (request->pauseReason == duzudevi::ResumableChatPauseReason::failed)
        return {Outcome::Kind::failed, request->pauseMessage.value_or(QString())};
    return {Outcome::Kind::inProgress, {}};
}

void addCompaction(const Record& record, size_t index, std::vector<Step>& steps)
{
    const auto found = record.compactions.find(index);
    if (found != record.compactions.end())
        steps.push_back({0, Step::Kind::compaction, found->second, std::nullopt});
}

} // namespace

AgentRunTrace AgentRunTrace::read(const QString& runThreadID, const duzudevi::ChatStateStore& store)
{
    const std::vector<ConversationEntry> history = store.loadConversationHistory(runThreadID);
    const std::optional<duzudevi::ResumableChatRequest> request = store.loadResumableChatRequest(runThreadID);
    Record record = readHistory(history);
    // Added before the loop, since isLast and the key of a trailing summary depend on the full
    // number of transcripts.
    if (request && request->checkpoint)
        record.transcripts.push_back(AgentTranscript::fromCheckpoint(*request->checkpoint));

    AgentRunTrace trace;
    trace.brief = record.brief;
    trace.outcome = outcomeOf(history, request);
    const bool finished = trace.outcome.kind == Outcome::Kind::finished;
    for (size_t index = 0; index < record.transcripts.size(); ++index) {
        addCompaction(record, index, trace.steps);
        const bool isLast = index + 1 == record.transcripts.size();
        for (const Item& item : shownItems(record.transcripts[index], finished && isLast)) {
            if (std::optional<Step> step = stepOf(item))
                trace.steps.push_back(std::move(*step));
        }
    }
    // A summary stored after the last transcript has a key one past the last index, which the loop
    // does not reach.
    addCompaction(record, record.transcripts.size(), trace.steps);
    // Numbered once the list is complete, so each id is the step's position and skipped items
    // leave no gaps.
    for (size_t index = 0; index < trace.steps.size(); ++index)
        trace.steps[index].id = int(index);
    return trace;
}

QCoro::Task<AgentRunTrace> AgentRunTrace::load(QString runThreadID, std::shared_ptr<duzudevi::ChatStateStore> store)
{
    // The lambda holds its own shared pointer, so the store lives until the background read is
    // done.
    std::function<AgentRunTrace()> work = [runThreadID, store] { return read(runThreadID, *store); };
    co_return co_await duzudevi::runInBackground(std::move(work));
}

} // namespace vosk
