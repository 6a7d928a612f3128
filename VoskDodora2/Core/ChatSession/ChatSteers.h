#pragma once

#include "Core/ChatSession/ChatSteer.h"
#include "Foundation/Date.h"

#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vosk {

// The steering messages handed to a running turn, each with the history
// entry that was the chat's last one at that moment, so the transcript can
// show it below that entry, also after a relaunch. Kept per chat in
// "steers.json" in the chat's state folder; marks are only ever added. Every
// file read or written stays cached for the run. Main thread only.
class ChatSteers {
    struct Mark;

public:
    static inline const QString fileName = QStringLiteral("steers.json");

    // Edits a chat's marks in place.
    using Change = std::function<void(std::vector<Mark>&)>;

    // Over the chats folder given, else the current chat state store's.
    explicit ChatSteers(std::optional<QString> chatsDirectory = std::nullopt);

    static ChatSteers& shared();

    // None for an id that cannot name a folder.
    std::optional<QString> fileURL(const QString& chatID) const;
    // The messages delivered after the entry of that time (within a
    // millisecond), in the order they were recorded.
    std::vector<ChatSteer> deliveredSteers(const QString& chatID, duzudevi::Date afterEntryAt);
    // Applies the change to the chat's marks and writes them all. A failure
    // is logged; the cache keeps the change either way.
    void save(const QString& chatID, const Change& change);
    // The change that adds one mark per message whose id no mark holds yet.
    static Change recordDelivered(std::vector<ChatSteer> steers, duzudevi::Date afterEntryAt,
                                  duzudevi::Date deliveredAt);

private:
    struct Mark {
        duzudevi::Date afterEntryAt;
        ChatSteer steer;
        duzudevi::Date deliveredAt;

        static Mark fromJson(const duzudevi::JsonObjectReader& reader);
        duzudevi::Json toJson() const;
    };

    std::vector<Mark>& marks(const QString& chatID);
    std::vector<Mark> readMarks(const QString& chatID);
    // A file that could not be used goes out of the way of the first write,
    // so the marks it holds are kept. False when it could not be moved.
    bool setAsideUnreadFile(const QString& chatID, const QString& path);
    std::optional<QString> write(const QString& path, const std::vector<Mark>& marks) const;

    const std::optional<QString> m_chatsDirectory;
    std::map<QString, std::vector<Mark>> m_files;
    // Chats whose file exists but could not be read or decoded.
    QSet<QString> m_unreadFiles;
};

} // namespace vosk
