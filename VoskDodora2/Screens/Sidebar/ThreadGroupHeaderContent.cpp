/*
 * Derives the spoken texts and the trailing mark from the plain fields and keeps nothing, so equal
 * contents give equal results.
 */
#include "Screens/Sidebar/ThreadGroupHeaderContent.h"

namespace vosk {

QString ThreadGroupHeaderContent::spokenLabel() const
{
    QString label = name;
    if (isFolderMissing)
        label += QStringLiteral(", folder missing");
    // At most one of these details is spoken. Used projects win over repositories: two used
    // projects and three repositories give only ", uses 2 projects".
    if (usedProjectNames.size() == 1)
        label += QStringLiteral(", uses ") + usedProjectNames.first();
    else if (usedProjectNames.size() > 1)
        label += QStringLiteral(", uses %1 projects").arg(usedProjectNames.size());
    else if (repositoryCount == 1)
        label += QStringLiteral(", 1 repository");
    else if (repositoryCount > 1)
        label += QStringLiteral(", %1 repositories").arg(repositoryCount);
    label += chatCount == 1 ? QStringLiteral(", 1 thread") : QStringLiteral(", %1 threads").arg(chatCount);
    if (isRunning)
        label += QStringLiteral(", Chats running");
    if (unreadCount == 1)
        label += QStringLiteral(", 1 unread chat");
    else if (unreadCount > 1)
        label += QStringLiteral(", %1 unread chats").arg(unreadCount);
    return label;
}

QString ThreadGroupHeaderContent::spokenValue() const
{
    if (isSelecting)
        return {};
    return isExpanded ? QStringLiteral("Expanded") : QStringLiteral("Collapsed");
}

ThreadGroupHeaderContent::TrailingMark ThreadGroupHeaderContent::trailingMark() const
{
    // The order of the checks ranks the marks: a collapsed group that runs and has 3 unread chats
    // shows the running mark, not the 3.
    if (isExpanded)
        return TrailingMark::none;
    if (isRunning)
        return TrailingMark::running;
    if (unreadCount > 0)
        return TrailingMark::unreadBadge;
    return TrailingMark::none;
}

} // namespace vosk
