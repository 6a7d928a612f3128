#pragma once

#include "Core/Workspace/ProjectLinkMatch.h"

#include <QObject>

namespace vosk {

class DeepLinkRouter;

// Takes the pending project link addressed to one workspace: the link of
// its window and chat, or of its project when the link names no chat. The
// chat is already on screen, so taking it only clears it. A "resume" link
// never restarts the chat's paused turn: links come from outside the app
// (any program can open a "tarnwick:" address), and a restarted turn runs
// tools; the person resumes it from the chat. A link for another window or
// chat stays for that one. Main thread only.
class WorkspaceProjectLinks final : public QObject {
    Q_OBJECT

public:
    WorkspaceProjectLinks(DeepLinkRouter& router, ProjectLinkMatch::Workspace workspace, QObject* parent = nullptr);

    // The window's id came or changed: the link pending now is taken at once
    // when it is for this workspace.
    void setSceneID(std::optional<QString> sceneID);
    void setProjectID(std::optional<QString> projectID);

private:
    void linkChanged();
    void take(const ProjectDeepLink& link);

    DeepLinkRouter& m_router;
    ProjectLinkMatch::Workspace m_workspace;
};

} // namespace vosk
