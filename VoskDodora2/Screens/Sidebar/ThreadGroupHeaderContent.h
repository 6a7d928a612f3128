#pragma once

#include <QString>
#include <QStringList>

namespace vosk {

// What a project's group header in the thread list shows and says, read
// from the project and the shared stores by whoever places the header.
struct ThreadGroupHeaderContent {
    QString projectID;
    QString name;
    bool isFolderMissing = false;
    // Names of the listed projects this project uses; ids naming no listed
    // project are left out before they get here.
    QStringList usedProjectNames;
    // 0 when the project is one repository.
    int repositoryCount = 0;
    int chatCount = 0;
    // A chat of this project runs.
    bool isRunning = false;
    // A running chat, of any project, works in this project's folder.
    bool isReachedByRunningChat = false;
    int unreadCount = 0;
    bool isExpanded = true;
    bool isSelecting = false;
    bool isSelected = false;

    bool operator==(const ThreadGroupHeaderContent&) const = default;

    // "Demo, folder missing, 3 repositories, 5 threads, Chats running, 2 unread chats"
    QString spokenLabel() const;
    // Empty in selection mode, else whether the group is open.
    QString spokenValue() const;

    // What a collapsed group shows after its name: its running mark, else
    // its unread count; an expanded group shows nothing (its rows do).
    enum class TrailingMark { none, running, unreadBadge };
    TrailingMark trailingMark() const;

    // Remove may not take a folder a running chat works in.
    bool canRemove() const { return !isReachedByRunningChat; }
    double selectionCircleOpacity() const { return isReachedByRunningChat ? 0.35 : 1.0; }
};

} // namespace vosk
