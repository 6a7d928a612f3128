/*
 * Keeps the set of chats with a running turn and answers questions about it by combining the set
 * with the chat store and each chat's project folders. The set changes in setRunning alone, which
 * emits the whole new set after a real change.
 */
#include "Core/RunningChats/RunningChats.h"

#include "Core/ChatLookup/ChatLookup.h"
#include "Foundation/Paths.h"
#include "Storage/ChatStore.h"

namespace vosk {

RunningChats::RunningChats(QObject* parent)
    : QObject(parent)
{
}

RunningChats::~RunningChats() = default;

RunningChats& RunningChats::shared()
{
    static RunningChats running;
    return running;
}

void RunningChats::setRunning(const QString& chatID, bool running)
{
    // A repeated start or end returns here and emits nothing. Starts are not counted: after two
    // starts, one end takes the chat out of the set.
    if (running == isRunning(chatID))
        return;
    if (running)
        m_runningChatIDs.insert(chatID);
    else
        m_runningChatIDs.remove(chatID);
    emit runningChatIDsChanged(m_runningChatIDs);
}

QSet<QString> RunningChats::chatIDsInProject(const std::optional<QString>& projectID)
{
    QSet<QString> ids;
    for (const auto& thread : duzudevi::ChatStore::shared().threadsInProject(projectID))
        ids.insert(thread.id);
    return ids;
}

QSet<QString> RunningChats::runningChatIDs(const std::optional<QString>& projectID) const
{
    // With nothing running the intersection is empty anyway, so the store is not asked.
    if (m_runningChatIDs.isEmpty())
        return {};
    return chatIDsInProject(projectID).intersect(m_runningChatIDs);
}

bool RunningChats::runningChatReaches(const std::optional<QString>& folder,
                                      const std::optional<QString>& excludingThreadID) const
{
    if (!folder)
        return false;
    const QString target = duzudevi::Paths::standardized(*folder);
    for (const QString& threadID : m_runningChatIDs) {
        // An unset excludingThreadID equals no id, so then no chat is skipped.
        if (threadID == excludingThreadID)
            continue;
        for (const QString& projectFolder : ChatLookup::scope(threadID).projectFolders()) {
            const QString reached = duzudevi::Paths::standardized(projectFolder);
            // The added slash keeps siblings apart: with /work/app reached, /work/app/src matches
            // and /work/apple does not. A parent such as /work does not match either.
            if (target == reached || target.startsWith(reached + u'/'))
                return true;
        }
    }
    return false;
}

void RunningChats::pauseTurn(const QString& chatID, const QString& message) const
{
    if (m_pauseTurn)
        m_pauseTurn(chatID, message);
}

} // namespace vosk
