#include "Core/ChatSession/UnreadChatsStore.h"

#include "Core/Notifications/CompletionNotificationController.h"
#include "Core/RunningChats/RunningChats.h"
#include "Settings/UserDefaults.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"

#include <QFileInfo>

namespace vosk {

namespace {

QSet<QString> idsOf(const std::vector<duzudevi::ChatThread>& threads)
{
    QSet<QString> ids;
    for (const duzudevi::ChatThread& thread : threads)
        ids.insert(thread.id);
    return ids;
}

} // namespace

UnreadChatsStore::UnreadChatsStore(Services services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_unseenChats(loadUnseen())
{
}

UnreadChatsStore& UnreadChatsStore::shared()
{
    // The chat store is looked up at each use, so a replaced one is never used.
    static UnreadChatsStore store({&CompletionNotificationController::shared(), nullptr, &RunningChats::shared()});
    return store;
}

duzudevi::ChatStore& UnreadChatsStore::chats() const
{
    return m_services.chats ? *m_services.chats : duzudevi::ChatStore::shared();
}

QMap<QString, TurnOutcome> UnreadChatsStore::loadUnseen()
{
    const std::optional<QVariantMap> stored = duzudevi::UserDefaults::shared()->map(settingsKey);
    if (!stored)
        return {};
    for (const QVariant& value : *stored) {
        if (value.typeId() != QMetaType::QString)
            return {};
    }
    QMap<QString, TurnOutcome> unseen;
    for (auto entry = stored->begin(); entry != stored->end(); ++entry) {
        const std::optional<TurnOutcome> outcome = duzudevi::enumFromString<TurnOutcome>(entry.value().toString());
        // Pauses are found on disk again; only ends are kept across launches.
        if (outcome && *outcome != TurnOutcome::paused)
            unseen.insert(entry.key(), *outcome);
    }
    return unseen;
}

void UnreadChatsStore::record(TurnOutcome outcome, const QString& chatID)
{
    if (outcome == TurnOutcome::paused) {
        QSet<QString> paused = m_pausedChats;
        paused.insert(chatID);
        publishPaused(std::move(paused));
        return;
    }
    if (!isWatched(chatID))
        setUnseen(outcome, chatID);
}

void UnreadChatsStore::clearPause(const QString& chatID)
{
    QSet<QString> paused = m_pausedChats;
    paused.remove(chatID);
    publishPaused(std::move(paused));
}

void UnreadChatsStore::markRead(const QString& chatID)
{
    removeUnseen(chatID);
    clearPause(chatID);
}

bool UnreadChatsStore::isWatched(const QString& chatID) const
{
    return m_services.notifications->isWatched(chatID);
}

std::optional<TurnOutcome> UnreadChatsStore::state(const QString& chatID) const
{
    if (m_pausedChats.contains(chatID))
        return TurnOutcome::paused;
    const auto unseen = m_unseenChats.find(chatID);
    if (unseen == m_unseenChats.end())
        return std::nullopt;
    return *unseen;
}

QSet<QString> UnreadChatsStore::unreadChats(const std::optional<QString>& projectID) const
{
    if (m_unseenChats.isEmpty() && m_pausedChats.isEmpty())
        return {};
    QSet<QString> unread = m_pausedChats;
    for (const QString& chatID : m_unseenChats.keys())
        unread.insert(chatID);
    return idsOf(chats().threadsInProject(projectID)).intersect(unread);
}

void UnreadChatsStore::chatAppeared(const QString& chatID)
{
    m_services.notifications->chatAppeared(chatID);
    removeUnseen(chatID);
}

void UnreadChatsStore::chatDisappeared(const QString& chatID)
{
    m_services.notifications->chatDisappeared(chatID);
}

void UnreadChatsStore::refreshVisible()
{
    for (const QString& chatID : m_services.notifications->chatsOnScreen()) {
        removeUnseen(chatID);
        m_services.notifications->clearDelivered(chatID);
    }
    updateBadge();
}

void UnreadChatsStore::prune()
{
    const QSet<QString> chatIDs = idsOf(chats().chatThreads());
    QSet<QString> paused = QSet<QString>(m_pausedChats).intersect(chatIDs);
    if (!m_hasReadPauses)
        paused.unite(pausedChatsOnDisk(chatIDs));
    publishPaused(std::move(paused));
    m_hasReadPauses = true;
    pruneUnseen(chatIDs);
}

void UnreadChatsStore::setUnseen(TurnOutcome outcome, const QString& chatID)
{
    QMap<QString, TurnOutcome> unseen = m_unseenChats;
    unseen.insert(chatID, outcome);
    publishUnseen(std::move(unseen));
}

void UnreadChatsStore::removeUnseen(const QString& chatID)
{
    QMap<QString, TurnOutcome> unseen = m_unseenChats;
    unseen.remove(chatID);
    publishUnseen(std::move(unseen));
}

void UnreadChatsStore::pruneUnseen(const QSet<QString>& chatIDs)
{
    QMap<QString, TurnOutcome> unseen = m_unseenChats;
    unseen.removeIf([&chatIDs](const auto& entry) { return !chatIDs.contains(entry.key()); });
    publishUnseen(std::move(unseen));
}

void UnreadChatsStore::publishUnseen(QMap<QString, TurnOutcome> unseen)
{
    if (unseen == m_unseenChats)
        return;
    m_unseenChats = std::move(unseen);
    emit unseenChatsChanged(m_unseenChats);
    QVariantMap stored;
    for (auto entry = m_unseenChats.begin(); entry != m_unseenChats.end(); ++entry)
        stored.insert(entry.key(), duzudevi::enumToString(entry.value()));
    duzudevi::UserDefaults::shared()->setValue(settingsKey, stored);
    updateBadge();
}

void UnreadChatsStore::publishPaused(QSet<QString> paused)
{
    if (paused == m_pausedChats)
        return;
    m_pausedChats = std::move(paused);
    emit pausedChatsChanged(m_pausedChats);
    updateBadge();
}

void UnreadChatsStore::updateBadge() const
{
    QSet<QString> unread = m_pausedChats;
    for (const QString& chatID : m_unseenChats.keys())
        unread.insert(chatID);
    m_services.notifications->center()->setBadgeCount(int(unread.size()));
}

QSet<QString> UnreadChatsStore::pausedChatsOnDisk(const QSet<QString>& chatIDs) const
{
    const std::shared_ptr<duzudevi::ChatStateStore> states = duzudevi::ChatStateStore::current();
    QSet<QString> paused;
    for (const QString& chatID : chatIDs) {
        if (m_services.sessions->isRunning(chatID))
            continue;
        const std::optional<QString> folder = states->threadDirectory(chatID);
        if (folder && QFileInfo::exists(*folder + QStringLiteral("/resumable.json")))
            paused.insert(chatID);
    }
    return paused;
}

} // namespace vosk
