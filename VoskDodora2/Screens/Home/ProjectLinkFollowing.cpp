/*
 * Turns a link and a snapshot of a window into a Decision that the caller carries out. The scene
 * is tested first, then a chat, then a project, and a link that passes none of these is cleared.
 * Chats and projects are looked up through the callbacks in Window, so the stores are not reached
 * directly here.
 */
#include "Screens/Home/ProjectLinkFollowing.h"

namespace vosk::ProjectLinkFollowing {

namespace {

using Kind = Decision::Kind;

// The chat's project must be the link's: both none, or one project that exists.
bool belongsToLinkedProject(
    const std::optional<QString>& chatProject, const ProjectDeepLink& link, const Window& window)
{
    if (!chatProject && !link.projectID)
        return true;
    // A set optional never equals an empty one, so a chat in a project fails here when the link
    // names none.
    return chatProject && chatProject == link.projectID && window.projectExists(*chatProject);
}

bool showsInOpenedProject(const QString& chatID, const Window& window)
{
    if (!window.openedProject || window.openedProject->path.empty())
        return false;
    return window.openedProject->path.back().chatID == chatID;
}

Decision followChat(const QString& chatID, const ProjectDeepLink& link, const Window& window)
{
    const std::optional<std::optional<QString>> chatProject = window.chatProject(chatID);
    if (!chatProject || !belongsToLinkedProject(*chatProject, link, window))
        return {Kind::clear, {}};
    if (showsInOpenedProject(chatID, window))
        return {Kind::alreadyShown, {}};
    // A path that already ends at the chat is handed back whole, which keeps its earlier entries.
    if (lastChatID(window.threadsPath) == chatID)
        return {Kind::showThreads, window.threadsPath};
    return {Kind::showThreads, {ThreadsRoute{chatID, false}}};
}

} // namespace

Decision follow(const ProjectDeepLink& link, const Window& window)
{
    if (link.sceneID && link.sceneID != window.sceneID)
        return {Kind::otherWindow, {}};
    if (link.threadID)
        return followChat(*link.threadID, link, window);
    // The existence test comes first, because pathOpening expects a known project.
    if (link.projectID && window.projectExists(*link.projectID))
        return {Kind::showThreads, window.pathOpening(*link.projectID)};
    return {Kind::clear, {}};
}

QString unfollowableText(const ProjectDeepLink& link)
{
    return link.threadID ? QStringLiteral("The chat this link opens is not on this computer.")
                         : QStringLiteral("The project this link opens is not on this computer.");
}

} // namespace vosk::ProjectLinkFollowing
