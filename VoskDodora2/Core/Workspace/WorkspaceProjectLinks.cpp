/*
 * Follows the router's pending project link on behalf of one workspace and clears it once it
 * matches. A changed link is checked at once but taken a turn later; a new window id takes a
 * matching link immediately. Both paths end in the same method, which checks again before
 * clearing.
 */
#include "Core/Workspace/WorkspaceProjectLinks.h"

#include <QPointer>
#include <QTimer>

namespace vosk {

WorkspaceProjectLinks::WorkspaceProjectLinks(DeepLinkRouter& router, ProjectLinkMatch::Workspace workspace,
                                             QObject* parent)
    : QObject(parent)
    , m_router(router)
    , m_workspace(std::move(workspace))
{
    connect(&m_router, &DeepLinkRouter::pendingProjectLinkChanged, this, &WorkspaceProjectLinks::linkChanged);
}

void WorkspaceProjectLinks::setSceneID(std::optional<QString> sceneID)
{
    if (sceneID == m_workspace.sceneID)
        return;
    // Stored before the match, which compares the link with the new window.
    m_workspace.sceneID = std::move(sceneID);
    const std::optional<ProjectDeepLink> link = m_router.pendingProjectLink();
    if (link && ProjectLinkMatch::isForWorkspace(*link, m_workspace))
        take(*link);
}

void WorkspaceProjectLinks::setProjectID(std::optional<QString> projectID)
{
    m_workspace.projectID = std::move(projectID);
}

// Taken on the next turn of the event loop, so that every window has heard
// the link before one of them clears it.
void WorkspaceProjectLinks::linkChanged()
{
    const std::optional<ProjectDeepLink> link = m_router.pendingProjectLink();
    if (!link || !ProjectLinkMatch::isForWorkspace(*link, m_workspace))
        return;
    QTimer::singleShot(0, this, [this, found = *link] { take(found); });
}

void WorkspaceProjectLinks::take(const ProjectDeepLink& link)
{
    // During the wait another workspace may have taken the link or a newer one replaced it;
    // clearing now would lose that newer link.
    if (m_router.pendingProjectLink() != link)
        return;
    if (link.threadID && *link.threadID != m_workspace.chatID)
        return;
    m_router.setPendingProjectLink(std::nullopt);
}

} // namespace vosk
