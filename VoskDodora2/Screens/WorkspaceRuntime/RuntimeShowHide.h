#pragma once

#include <functional>

namespace vosk {

class ProjectWorkspaceView;
class RuntimePresentation;
struct WorkspacePieces;

// Showing and hiding the workspace's runtime: the workspace's
// setBrowserPresented, hideSimulator and showBrowser go through the
// workspace's RuntimePresentation.
namespace RuntimeShowHide {

void install(WorkspacePieces& pieces);

// The workspace's presentation, made on first use; it lives as long as the
// workspace.
RuntimePresentation& presentation(ProjectWorkspaceView& workspace);

// Runs done once a closing spring of the runtime (response 0.3 s, no
// bounce) is logically complete, unless the workspace has gone.
void afterClosingAnimation(ProjectWorkspaceView& workspace, std::function<void()> done);

} // namespace RuntimeShowHide
} // namespace vosk
