#pragma once

#include "Core/ChatSession/TurnOutcome.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <QMap>
#include <optional>

namespace duzudevi {
class ChatStore;
} // namespace duzudevi

namespace vosk {

class RunningChats;
class CompletionNotificationController;

// Which chats ended a turn while nobody looked at them, and which hold a
// paused request, for the sidebar's marks and the launcher badge. Finished
// and failed marks are kept in the settings under "unreadChatsByID" (chat id
// to outcome name) and survive a relaunch; pause marks live in memory and are
// found again on disk at the first prune. Every operation publishes, writes
// and updates the badge only on a real change. Main thread only.
class UnreadChatsStore : public QObject {
    Q_OBJECT

public:
    static inline const QString settingsKey = QStringLiteral("unreadChatsByID");

    struct Services {
        // Its center shows the badge; it clears a chat's delivered notifications.
        CompletionNotificationController* notifications;
        // None: the shared chat store of the moment of each use.
        duzudevi::ChatStore* chats;
        RunningChats* sessions;
    };

    // Reads the stored marks; touches neither the settings nor the badge.
    explicit UnreadChatsStore(Services services, QObject* parent = nullptr);

    // The application's store over the shared services, made on first use.
    static UnreadChatsStore& shared();

    const QMap<QString, TurnOutcome>& unseenChats() const { return m_unseenChats; }
    const QSet<QString>& pausedChats() const { return m_pausedChats; }

    // A turn of the chat ended (finished, failed) or paused. A pause is
    // marked even for a watched chat; an end only for one not watched.
    void record(TurnOutcome outcome, const QString& chatID);
    // The chat's request runs again or was discarded.
    void clearPause(const QString& chatID);
    // The chat is deleted or its work stopped: both marks go.
    void markRead(const QString& chatID);

    // Shown in a view of the active app.
    bool isWatched(const QString& chatID) const;
    std::optional<TurnOutcome> state(const QString& chatID) const;
    // The unread chats among those of the project; none selects chats outside projects.
    QSet<QString> unreadChats(const std::optional<QString>& projectID) const;

    // Views of chats come and go; a chat counts as on screen while one shows
    // it. The notification controller keeps that record for both.
    void chatAppeared(const QString& chatID);
    void chatDisappeared(const QString& chatID);
    // The app came to the front: what is on screen is seen now.
    void refreshVisible();
    // Drops marks of chats that are gone; the first time, also marks the
    // chats that hold a paused request on disk and are not running.
    void prune();

signals:
    void unseenChatsChanged(const QMap<QString, TurnOutcome>& unseenChats);
    void pausedChatsChanged(const QSet<QString>& pausedChats);

private:
    static QMap<QString, TurnOutcome> loadUnseen();

    void setUnseen(TurnOutcome outcome, const QString& chatID);
    void removeUnseen(const QString& chatID);
    void pruneUnseen(const QSet<QString>& chatIDs);
    void publishUnseen(QMap<QString, TurnOutcome> unseen);
    void publishPaused(QSet<QString> paused);
    void updateBadge() const;
    duzudevi::ChatStore& chats() const;
    QSet<QString> pausedChatsOnDisk(const QSet<QString>& chatIDs) const;

    Services m_services;
    QMap<QString, TurnOutcome> m_unseenChats;
    QSet<QString> m_pausedChats;
    bool m_hasReadPauses = false;
};

} // namespace vosk
