#pragma once

#include "Screens/Sidebar/ChatRowContent.h"

#include <QString>

#include <vector>

// The words of a chat's row in the thread list: its trailing time, what a
// screen reader says for it and its context menu.
namespace vosk::ChatRowText {

// "<1m ago", "5m ago", "2h ago", "3d ago": whole units, truncated, the
// future read as just now.
QString relativeTime(duzudevi::Date updatedAt, duzudevi::Date now);

// A longer form for screen readers: "now", "2 hours ago", "yesterday".
QString spokenRelativeTime(duzudevi::Date updatedAt, duzudevi::Date now);

// The title, when it changed, then whether it runs and how an unseen turn
// ended: "Plan, 2 hours ago, Running, Failed, unread".
QString spokenLabel(const ChatRowContent& row, duzudevi::Date now);

// What the row shows at its trailing edge: nothing while the chat runs (its
// shine says so), else its unread mark, else the time.
enum class TrailingStatus { none, unreadMark, time };
TrailingStatus trailingStatus(const ChatRowContent& row);

struct MenuItem {
    QString title;
    QString symbol;
    bool isEnabled = true;
    bool isDestructive = false;
    bool operator==(const MenuItem&) const = default;
};
enum class MenuAction { openInNewWindow, rename, remove };

// The row's context menu: empty in selection mode; otherwise Open in New
// Window, Rename and Delete, Delete disabled while the chat runs.
std::vector<std::pair<MenuAction, MenuItem>> menuItems(const ChatRowContent& row);

} // namespace vosk::ChatRowText
