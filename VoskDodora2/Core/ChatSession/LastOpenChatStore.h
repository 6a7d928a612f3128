#pragma once

#include "Foundation/Date.h"

#include <QString>

#include <functional>
#include <map>

namespace vosk {

// Which chat to show again when a project is opened shortly after it was
// left: per project, the chat last on screen and when it was left. Kept in
// the settings under "lastOpenChats" as JSON text, so it survives a relaunch.
// Main thread only.
class LastOpenChatStore {
public:
    static inline const QString settingsKey = QStringLiteral("lastOpenChats");
    // A project left this long ago or longer opens on its default chat.
    static constexpr double reopenWindowSeconds = 600;

    using Clock = std::function<duzudevi::Date()>;

    // Reads the stored visits; nothing stored, or text that does not decode,
    // starts empty.
    explicit LastOpenChatStore(Clock now = &duzudevi::Date::now);

    // The application's store, made on first use.
    static LastOpenChatStore& shared();

    // The chat to reopen in the project, if it was left within the window.
    std::optional<QString> lastChat(const QString& projectID) const;
    // A chat of the project came on screen, or the workspace switched to it.
    void recordVisit(const QString& projectID, const QString& threadID);
    // A chat's screen in the project's workspace went away.
    void chatDisappeared(const QString& projectID, const QString& threadID);
    // The app left the front: the chats on screen count as left now.
    void saveOnLeave();
    // Forgets the project's visit and saves at once; false when there was none.
    bool forgetProject(const QString& projectID);
    void persist() const;

private:
    struct Visit {
        QString threadID;
        duzudevi::Date leftAt;
    };

    static std::map<QString, Visit> loadVisits();

    Clock m_now;
    std::map<QString, Visit> m_visits;
    // Kept in memory only: what each project's workspace shows now.
    std::map<QString, QString> m_chatsOnScreen;
};

} // namespace vosk
