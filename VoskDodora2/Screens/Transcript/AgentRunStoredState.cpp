/*
 * Works out how a stopped run ended from what the store holds for its thread, and words that state
 * as a name or a translated status line. load() asks for a resumable request first and reads the
 * history only when there is none, so a waiting request outranks an answer already recorded.
 */
#include "Screens/Transcript/AgentRunStoredState.h"

#include "Storage/ChatStateStore.h"

#include <QCoreApplication>

namespace vosk::AgentRunStoredStates {

QString name(AgentRunStoredState state)
{
    switch (state) {
    case AgentRunStoredState::unknown:
        return QStringLiteral("unknown");
    case AgentRunStoredState::paused:
        return QStringLiteral("paused");
    case AgentRunStoredState::finished:
        return QStringLiteral("finished");
    case AgentRunStoredState::failed:
        return QStringLiteral("failed");
    case AgentRunStoredState::ended:
        return QStringLiteral("ended");
    }
    return QStringLiteral("unknown");
}

AgentRunStoredState load(const QString& runThreadID, const duzudevi::ChatStateStore& store)
{
    using duzudevi::ConversationEntry;
    if (const auto request = store.loadResumableChatRequest(runThreadID)) {
        return request->pauseReason == duzudevi::ResumableChatPauseReason::failed ? AgentRunStoredState::failed
                                                                                  : AgentRunStoredState::paused;
    }
    const std::vector<ConversationEntry> history = store.loadConversationHistory(runThreadID);
    // Only the last entry decides: a history with an answer further back still counts as ended,
    // and so does an empty one. back() needs the emptiness test before it.
    if (!history.empty() && history.back().type() == ConversationEntry::EntryType::agentResponse)
        return AgentRunStoredState::finished;
    return AgentRunStoredState::ended;
}

QString statusLine(bool isRunning, const std::optional<QString>& currentStep, AgentRunStoredState stored)
{
    // A free function has no tr() of its own, so the translation context is named here;
    // translations are looked up under exactly this name.
    const auto tr = [](const char* text) { return QCoreApplication::translate("AgentRunRow", text); };
    if (isRunning)
        return currentStep.value_or(tr("Starting..."));
    switch (stored) {
    case AgentRunStoredState::unknown:
        return QString();
    case AgentRunStoredState::paused:
        return tr("Paused, resumes with the chat");
    case AgentRunStoredState::finished:
        return tr("Finished");
    case AgentRunStoredState::failed:
        return tr("Failed");
    case AgentRunStoredState::ended:
        return tr("Ended without a report");
    }
    return QString();
}

} // namespace vosk::AgentRunStoredStates
