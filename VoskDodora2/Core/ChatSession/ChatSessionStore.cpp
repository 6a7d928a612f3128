/*
 * Keeps one view model per chat id, so that everyone who asks for a chat gets the same object and
 * its running state. View models are made on first request and dropped only when asked, with
 * running chats held back. Tool line changes and expired runs are passed on to the view model
 * concerned, if there is one.
 */
#include "Core/ChatSession/ChatSessionStore.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/ToolCalls/ToolLineUpdates.h"
#include "Storage/ChatModel.h"
#include "Core/RunningChats/RunningChats.h"
#include "Storage/ChatStore.h"

#include <QThread>

namespace vosk {

ChatSessionStore::ChatSessionStore(RunningChats& running)
    : m_running(running)
{
    // A chat without a view model has no line to show.
    connect(&ToolLineUpdates::shared(), &ToolLineUpdates::lineChanged, this,
            [this](const QString& threadID, const QString& invocationID, const QString& text) {
                if (const auto kept = m_viewModels.find(threadID); kept != m_viewModels.end())
                    kept->second->updateToolLine(invocationID, text);
            });
}

ChatSessionStore::~ChatSessionStore() = default;

ChatSessionStore& ChatSessionStore::shared()
{
    static ChatSessionStore store;
    return store;
}

std::shared_ptr<ChatViewModel> ChatSessionStore::viewModel(const QString& threadID)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (const auto kept = m_viewModels.find(threadID); kept != m_viewModels.end())
        return kept->second;
    const auto chat = duzudevi::ChatStore::shared().model(threadID);
    // An id the chat store does not know gives null, and nothing is kept for it.
    if (!chat)
        return nullptr;
    return makeViewModel(chat);
}

std::shared_ptr<ChatViewModel> ChatSessionStore::makeViewModel(const std::shared_ptr<duzudevi::ChatModel>& chat)
{
    // The lookup inserts an empty pointer for a new id, and the reference lets it be filled in
    // place. For an id already kept, the existing view model is returned and the given chat is not
    // used.
    auto& kept = m_viewModels[chat->id()];
    if (!kept)
        kept = std::make_shared<ChatViewModel>(chat);
    return kept;
}

std::optional<QString> ChatSessionStore::chatWorkingOn(const QString& roadmapItemID,
                                                       const std::optional<QString>& projectID) const
{
    // Only running chats are considered, so a chat that has stopped no longer counts as working on
    // the item even if its view model still names it.
    for (const QString& id : m_running.runningChatIDs(projectID)) {
        const auto kept = m_viewModels.find(id);
        if (kept != m_viewModels.end() && kept->second->workingRoadmapItemID() == roadmapItemID)
            return id;
    }
    return std::nullopt;
}

void ChatSessionStore::releaseIdleViewModels(const std::optional<QString>& projectID)
{
    // One running chat keeps the view models of its whole project; nothing is released until none
    // of them runs.
    if (!m_running.runningChatIDs(projectID).isEmpty())
        return;
    // Erasing drops only the store's share. Whoever still holds the view model keeps it alive, but
    // the next request makes a new one.
    for (const QString& id : RunningChats::chatIDsInProject(projectID))
        m_viewModels.erase(id);
}

void ChatSessionStore::forgetViewModel(const QString& threadID)
{
    // For a running chat this does nothing, and the call is not remembered for when the run ends.
    if (!m_running.isRunning(threadID))
        m_viewModels.erase(threadID);
}

void ChatSessionStore::pauseRun(const QUuid& runID)
{
    for (const auto& [id, model] : m_viewModels) {
        if (model->activeRunID() != runID)
            continue;
        // The run may have ended while its id is still set; then there is nothing to pause, and
        // the search stops all the same.
        if (model->isProcessing())
            model->pause(duzudevi::ResumableChatPauseReason::backgroundTaskExpired, QStringLiteral("Paused."));
        return;
    }
}

} // namespace vosk
