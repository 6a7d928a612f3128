#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace duzudevi {
class ChatStore;
} // namespace duzudevi

namespace vosk {

class RunningChats;
class LastOpenChatStore;
class UnreadChatsStore;

// Which chat a project opens on when a window is asked to show it: the one
// running chat, else the one unread chat, else the chat left a moment ago,
// else a blank chat; with several unread chats, the project's chat list.
class InitialProjectChat {
public:
    // What is known of the project when it is opened.
    struct Facts {
        QSet<QString> projectChatIDs;
        QSet<QString> runningChatIDs;
        QSet<QString> unreadChatIDs;
        // The chat left less than ten minutes ago, if any.
        std::optional<QString> lastVisitedChatID;
    };

    struct Choice {
        enum class Kind { chat, chatList, blankChat };
        Kind kind = Kind::blankChat;
        // Set for Kind::chat.
        QString chatID;
        friend bool operator==(const Choice&, const Choice&) = default;
    };

    // The decision alone. Marks of chats that are not the project's (deleted
    // or moved since) never choose a chat.
    static Choice choose(const Facts& facts);

    struct Stores {
        duzudevi::ChatStore* chats;
        RunningChats* sessions;
        UnreadChatsStore* unread;
        LastOpenChatStore* visits;
    };

    // The chat the project opens on, none for its chat list. Opening the list
    // forgets the project's remembered visit, so it is not reopened later; a
    // blank chat is the project's untouched "Chat", made when there is none.
    static std::optional<QString> open(const QString& projectID, const Stores& stores);
};

} // namespace vosk
