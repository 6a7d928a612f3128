/*
 * Stores per chat what its workspace shows or waits for, and signals the changes that a workspace
 * must react to. Column targets and the open request emit a signal, but only when the value really
 * changes; the chats away and the waiting run keys change silently and are read on demand. An
 * empty optional passed to a setter clears the value.
 */
#include "Core/LocalRuns/IOSRunColumns.h"

#include "Foundation/MainThread.h"

namespace vosk::LocalIOSRuns {

RunColumns& RunColumns::shared()
{
    Q_ASSERT(duzudevi::isOnMainThread());
    // Never deleted, so that this QObject is not destroyed among the statics at exit, when the
    // application object may be gone.
    static RunColumns* columns = new RunColumns;
    return *columns;
}

std::optional<RunColumns::Target> RunColumns::columnTarget(const QString& chatID) const
{
    const auto found = m_columnTargets.find(chatID);
    return found == m_columnTargets.end() ? std::nullopt : std::optional(found->second);
}

void RunColumns::setColumnTarget(const QString& chatID, std::optional<Target> target)
{
    Q_ASSERT(duzudevi::isOnMainThread());
    if (columnTarget(chatID) == target)
        return;
    if (target)
        m_columnTargets[chatID] = std::move(*target);
    else
        m_columnTargets.erase(chatID);
    // Emitted after the map is updated, so that a directly connected slot reads the new target.
    emit columnTargetChanged(chatID);
}

void RunColumns::setAway(const QString& chatID, bool away)
{
    Q_ASSERT(duzudevi::isOnMainThread());
    if (away)
        m_chatsAway.insert(chatID);
    else
        m_chatsAway.remove(chatID);
}

std::optional<QString> RunColumns::waitingToOpen(const QString& chatID) const
{
    const auto found = m_waitingToOpen.find(chatID);
    return found == m_waitingToOpen.end() ? std::nullopt : std::optional(found->second);
}

void RunColumns::setWaitingToOpen(const QString& chatID, std::optional<QString> runKey)
{
    Q_ASSERT(duzudevi::isOnMainThread());
    if (runKey)
        m_waitingToOpen[chatID] = std::move(*runKey);
    else
        m_waitingToOpen.erase(chatID);
}

void RunColumns::setOpenRequest(std::optional<OpenRequest> request)
{
    Q_ASSERT(duzudevi::isOnMainThread());
    // Clearing a request also signals, but clearing it twice does not. As the value is stored
    // before the signal, a slot may clear the request from inside it.
    if (m_openRequest == request)
        return;
    m_openRequest = std::move(request);
    emit openRequestChanged();
}

} // namespace vosk::LocalIOSRuns
