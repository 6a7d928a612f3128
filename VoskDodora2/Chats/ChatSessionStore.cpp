/*
 * Keeps the set of chats with a running turn and signals when it changes, and hands pause requests
 * to an installed function.
 */
#include "Chats/ChatSessionStore.h"

namespace vosk {

ChatSessionStore::ChatSessionStore(QObject* parent)
    : QObject(parent)
{
}

ChatSessionStore& ChatSessionStore::shared()
{
    static ChatSessionStore store;
    return store;
}

void ChatSessionStore::setRunning(const QString& chatID, bool running)
{
    // Reporting the same state twice emits nothing, so each signal stands for a real change.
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

} // namespace vosk
