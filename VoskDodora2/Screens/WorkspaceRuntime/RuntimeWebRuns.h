#pragma once

namespace vosk {

class ProjectWorkspaceView;
class WorkspaceWebRuns;
struct WorkspacePieces;

// The workspace's web runs and previews: its startWebRun, showWebPage and
// preview opening go through the workspace's WorkspaceWebRuns.
namespace RuntimeWebRuns {

void install(WorkspacePieces& pieces);

// The workspace's web runs, made on first use; they live as long as the
// workspace.
WorkspaceWebRuns& webRuns(ProjectWorkspaceView& workspace);

} // namespace RuntimeWebRuns
} // namespace vosk
