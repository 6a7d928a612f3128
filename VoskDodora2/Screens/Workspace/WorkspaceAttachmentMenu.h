#pragma once

namespace vosk {

class ProjectWorkspaceView;

// The composer's attachment menu in a workspace: Photos, Files, Sketch and
// Camera open through the workspace's attachment sources and what the
// presenter shows, and the menu carries the workspace's project section.
namespace WorkspaceAttachmentMenu {

// Joins the built workspace; what it makes hangs off the workspace.
void attach(ProjectWorkspaceView& workspace);

} // namespace WorkspaceAttachmentMenu
} // namespace vosk
