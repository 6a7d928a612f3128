#pragma once

#include "Core/Application/ChatWindow.h"
#include "Views/Controls/HomeTab.h"

#include <QString>

#include <functional>
#include <optional>

// The small state each window remembers under its scene id ("tab",
// "threadsColumn", "openChat" in "windows.state"), what of it comes back
// when the window is restored, and the window's value following the chat
// on screen.
namespace vosk::WindowState {

inline const QString tabKey = QStringLiteral("tab");
inline const QString threadsColumnKey = QStringLiteral("threadsColumn");
inline const QString openChatKey = QStringLiteral("openChat");

// "integrations" or "threads".
QString storedTab(HomeTab tab);
// "hidden" for a hidden column; none (the key removed) for a shown one.
std::optional<QString> storedThreadsColumn(bool isHidden);

struct Stored {
    std::optional<QString> tab;
    std::optional<QString> threadsColumn;
    std::optional<QString> openChat;
};

struct Restored {
    HomeTab tab = HomeTab::threads;
    bool isThreadsColumnHidden = false;
    // The chat to show; none when nothing is stored or the chat is gone.
    std::optional<QString> chat;

    friend bool operator==(const Restored&, const Restored&) = default;
};

// Only "integrations" and "hidden" change the tab and the column. The
// stored chat wins over the window's value; a chat that no longer exists
// opens nothing.
Restored restore(const Stored& stored, const std::optional<ChatWindow>& window,
    const std::function<bool(const QString& chatID)>& chatExists);

// The window's new value when the chat on screen becomes the last chat:
// only a window that has a value follows, and never to no chat.
std::optional<ChatWindow> followingValue(
    const std::optional<ChatWindow>& window, const std::optional<QString>& lastChat);

} // namespace vosk::WindowState
