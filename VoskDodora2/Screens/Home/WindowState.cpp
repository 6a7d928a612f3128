/*
 * Translates a window's tab, column and chat to and from their stored form and leaves the reading
 * and writing to the caller.
 */
#include "Screens/Home/WindowState.h"

namespace vosk::WindowState {

QString storedTab(HomeTab tab)
{
    return tab == HomeTab::integrations ? QStringLiteral("integrations") : QStringLiteral("threads");
}

std::optional<QString> storedThreadsColumn(bool isHidden)
{
    if (!isHidden)
        return std::nullopt;
    return QStringLiteral("hidden");
}

Restored restore(const Stored& stored, const std::optional<ChatWindow>& window,
    const std::function<bool(const QString& chatID)>& chatExists)
{
    Restored restored;
    if (stored.tab == storedTab(HomeTab::integrations))
        restored.tab = HomeTab::integrations;
    // Comparing with the written form keeps both directions in agreement; an absent or unknown
    // string leaves the column shown.
    restored.isThreadsColumnHidden = stored.threadsColumn == storedThreadsColumn(true);
    std::optional<QString> chat = stored.openChat;
    // Only a missing entry falls back: if the stored chat A is gone, the window's chat B is not
    // tried.
    if (!chat && window)
        chat = window->chatID;
    if (chat && chatExists(*chat))
        restored.chat = chat;
    return restored;
}

std::optional<ChatWindow> followingValue(
    const std::optional<ChatWindow>& window, const std::optional<QString>& lastChat)
{
    if (!window || !lastChat || window->chatID == *lastChat)
        return std::nullopt;
    return ChatWindow{*lastChat};
}

} // namespace vosk::WindowState
