#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace vosk {

// What a window was opened for: the chat it shows. Kept with the window so a
// reopened window comes back to it.
struct ChatWindow {
    QString chatID;

    bool operator==(const ChatWindow&) const = default;

    // The encoded form: {"chatID": <id>}.
    QVariantMap encoded() const;
    // None unless the map holds "chatID" as text.
    static std::optional<ChatWindow> decoded(const QVariantMap& map);
};

} // namespace vosk
