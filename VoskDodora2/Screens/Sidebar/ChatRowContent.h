#pragma once

#include "Core/ChatSession/TurnOutcome.h"
#include "Foundation/Date.h"

#include <QString>

#include <optional>

namespace vosk {

// What one chat's row in the sidebar's thread list shows, read from the
// chat and the shared stores by whoever places the row.
struct ChatRowContent {
    QString chatID;
    QString title;
    duzudevi::Date updatedAt;
    bool isRunning = false;
    // How an unseen turn ended; none when nothing waits unseen.
    std::optional<TurnOutcome> unread;
    // None outside selection mode; in it, whether the chat is ticked.
    std::optional<bool> isSelected;
    // The chat is the one open beside the sidebar.
    bool isOpen = false;

    bool operator==(const ChatRowContent&) const = default;
};

} // namespace vosk
