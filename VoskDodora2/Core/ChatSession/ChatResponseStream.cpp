/*
 * Folds the updates of a turn into the one answer shown while it streams. Rounds only move
 * forward: a newer one clears the answer and the tool mark, and a tool call drops the answer of
 * its round. Completion then replaces the streamed text with the final one and freezes the stream.
 */
#include "Core/ChatSession/ChatResponseStream.h"

#include "Conversation/FinalAnswerEnvelope.h"

namespace vosk {

using duzudevi::AgentStreamUpdateKind;

void ChatResponseStream::apply(const duzudevi::AgentStreamUpdate& update, qsizetype entryIndex, duzudevi::Date now)
{
    if (response && response->isComplete)
        return;
    // Late events of an earlier round.
    if (update.round < round)
        return;
    if (update.round > round) {
        round = update.round;
        hasTools = false;
        response.reset();
    }
    switch (update.kind) {
    case AgentStreamUpdateKind::thinking:
        return;
    case AgentStreamUpdateKind::tool:
        hasTools = true;
        // Text written before a tool call was not the final answer, so what was already shown is
        // withdrawn.
        response.reset();
        return;
    case AgentStreamUpdateKind::response:
        break;
    }
    if (hasTools)
        return;
    // Only the text inside the final-answer tags is the answer; before the
    // opening tag arrives nothing is shown.
    if (!outputReading.reader)
        outputReading.reader = std::make_shared<duzudevi::FinalAnswerEnvelope::StreamingAnswerReader>();
    const std::optional<QString> visible = outputReading.reader->read(update.text);
    if (!visible || visible->trimmed().isEmpty())
        return;
    // Later text replaces the earlier text whole; the entry index and date stay those of the first
    // visible text.
    if (response)
        response->text = *visible;
    else
        response = Response{entryIndex, now, *visible, false};
}

void ChatResponseStream::complete(const QString& finalText)
{
    // A blank final text leaves no answer to keep, so the streamed one goes too.
    if (finalText.trimmed().isEmpty()) {
        response.reset();
        return;
    }
    if (!response)
        return;
    response->text = finalText;
    response->isComplete = true;
}

bool ChatResponseStream::Slot::fits(const std::vector<duzudevi::ConversationEntry>& history) const
{
    const auto count = qsizetype(history.size());
    if (entryIndex == count)
        return true;
    // With five entries, slot 5 fits; slot 4 fits only when complete and entry 4 is an agent
    // response.
    return isComplete && entryIndex >= 0 && entryIndex == count - 1
        && history[std::size_t(entryIndex)].type() == duzudevi::ConversationEntry::EntryType::agentResponse;
}

} // namespace vosk
