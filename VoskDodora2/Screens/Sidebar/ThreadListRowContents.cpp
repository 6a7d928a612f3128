/*
 * Gathers what a header or a chat row shows into a plain value, so the row widgets need not ask
 * the stores themselves. Both functions read the stores through the Context at the moment of the
 * call and keep nothing, so a later change shows only once they are called again.
 */
#include "Screens/Sidebar/ThreadListRowContents.h"

#include "Core/ChatSession/UnreadChatsStore.h"

#include "Conversation/ChatThread.h"
#include "Core/RunningChats/RunningChats.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"

namespace vosk::ThreadListRowContents {

ThreadGroupHeaderContent header(
    const duzudevi::ProjectModel& project, int chatCount, bool isExpanded, const Context& context)
{
    ThreadGroupHeaderContent content;
    content.projectID = project.id();
    content.name = project.name();
    content.isFolderMissing = !project.folderExists();
    // Ids the manager does not know are skipped, so there can be fewer names than used ids.
    for (const QString& usedID : project.usedProjectIDs()) {
        if (const auto used = context.projects.project(usedID))
            content.usedProjectNames.append(used->name());
    }
    // A project that is itself a repository reports 0; the number counts repositories only for a
    // project that is not one.
    content.repositoryCount = project.layout().isRepository() ? 0 : int(project.layout().repositories().size());
    content.chatCount = chatCount;
    content.isRunning = !context.sessions.runningChatIDs(project.id()).isEmpty();
    // Asked by the project's folder, not its id, so this can differ from isRunning, which looks at
    // the project's own chats.
    content.isReachedByRunningChat = RunningChats::shared().runningChatReaches(project.url(), std::nullopt);
    content.unreadCount = int(context.unread.unreadChats(project.id()).size());
    content.isExpanded = isExpanded;
    content.isSelecting = context.isSelecting;
    content.isSelected = context.isSelecting && context.selectedProjectIDs.contains(project.id());
    return content;
}

ChatRowContent chat(const duzudevi::ChatThread& thread, const Context& context)
{
    ChatRowContent content;
    content.chatID = thread.id;
    content.title = thread.title;
    content.updatedAt = thread.updatedAt;
    content.isRunning = context.sessions.isRunning(thread.id);
    content.unread = context.unread.state(thread.id);
    if (context.isSelecting)
        content.isSelected = context.selectedChatIDs.contains(thread.id);
    // Without an open chat the optional is empty and equals no id, so no row is marked.
    content.isOpen = !context.isSelecting && context.openChatID == thread.id;
    return content;
}

} // namespace vosk::ThreadListRowContents
