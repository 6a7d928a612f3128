#include "Core/Chats/ChatSessionStore.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Conversation/ChatModel.h"
#include "Storage/ChatStore.h"

#include <QThread>

namespace vosk {

namespace {

QSet<QString> chatIDsInProject(const std::optional<QString>& projectID)
{
    QSet<QString> ids;
    for (const auto& thread : duzudevi::ChatStore::shared().threadsInProject(projectID))
        ids.insert(thread.id);
    return ids;
}

} // namespace

ChatSessionStore::ChatSessionStore(QObject* parent)
    : QObject(parent)
{
}

ChatSessionStore::~ChatSessionStore() = default;

ChatSessionStore& ChatSessionStore::shared()
{
    static ChatSessionStore store;
    return store;
}

void ChatSessionStore::setRunning(const QString& chatID, bool running)
{
    if (running == isRunning(chatID))
        return;
    if (running)
        m_runningChatIDs.insert(chatID);
    else
        m_runningChatIDs.remove(chatID);
    emit runningChatIDsChanged(m_runningChatIDs);
}

void ChatSessionStore::pauseTurn(const QString& chatID, const QString& message) const
{
    if (m_pauseTurn)
        m_pauseTurn(chatID, message);
}

std::shared_ptr<ChatViewModel> ChatSessionStore::viewModel(const QString& threadID)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (const auto kept = m_viewModels.find(threadID); kept != m_viewModels.end())
        return kept->second;
    const auto chat = duzudevi::ChatStore::shared().model(threadID);
    if (!chat)
        return nullptr;
    return makeViewModel(chat);
}

std::shared_ptr<ChatViewModel> ChatSessionStore::makeViewModel(const std::shared_ptr<duzudevi::ChatModel>& chat)
{
    auto& kept = m_viewModels[chat->id()];
    if (!kept)
        kept = std::make_shared<ChatViewModel>(chat);
    return kept;
}

QSet<QString> ChatSessionStore::runningChatIDs(const std::optional<QString>& projectID) const
{
    if (m_runningChatIDs.isEmpty())
        return {};
    return chatIDsInProject(projectID).intersect(m_runningChatIDs);
}

std::optional<QString> ChatSessionStore::chatWorkingOn(const QString& roadmapItemID,
                                                       const std::optional<QString>& projectID) const
{
    for (const QString& id : runningChatIDs(projectID)) {
        const auto kept = m_viewModels.find(id);
        if (kept != m_viewModels.end() && kept->second->workingRoadmapItemID() == roadmapItemID)
            return id;
    }
    return std::nullopt;
}

void ChatSessionStore::releaseIdleViewModels(const std::optional<QString>& projectID)
{
    if (!runningChatIDs(projectID).isEmpty())
        return;
    for (const QString& id : chatIDsInProject(projectID))
        m_viewModels.erase(id);
}

void ChatSessionStore::forgetViewModel(const QString& threadID)
{
    if (!isRunning(threadID))
        m_viewModels.erase(threadID);
}

void ChatSessionStore::pauseRun(const QUuid& runID)
{
    for (const auto& [id, model] : m_viewModels) {
        if (model->activeRunID() != runID)
            continue;
        if (model->isProcessing())
            model->pause(duzudevi::ResumableChatPauseReason::backgroundTaskExpired, QStringLiteral("Paused."));
        return;
    }
}

} // namespace vosk
