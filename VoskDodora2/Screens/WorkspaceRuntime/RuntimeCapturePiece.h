#pragma once

#include "Screens/WorkspaceRuntime/RuntimeCaptures.h"

namespace vosk {

class ProjectWorkspaceView;
struct WorkspacePieces;

// The workspace's runtime captures joined to its composer: the input bar's
// send goes through them, and the attachment menu ends with the page's or
// the simulator's capture section while one stands beside or over the chat,
// the composer's camera and annotation buttons acting on the same captures.
namespace RuntimeCapturePiece {

// What the simulator's captures do for the composer; each may be empty
// (then the simulator has no picture and its buttons do nothing). They
// hold the same capture flag as the page's.
struct SimulatorHooks {
    // The simulator's screen, with its strokes when annotated, if any.
    std::function<QCoro::Task<std::optional<QImage>>(ProjectWorkspaceView& workspace, bool annotated)> screenshot;
    // The composer's Camera and "Screenshot Simulator".
    std::function<void(ProjectWorkspaceView& workspace)> startScreenshot;
    // Annotate over the simulator, and its done button.
    std::function<void(ProjectWorkspaceView& workspace)> toggleAnnotation;
};

// Adds the captures to the workspace's pieces, after its attachment menu.
void install(WorkspacePieces& pieces, SimulatorHooks simulator = {});

// Joins the built workspace: makes its captures over the services and
// wires its composer to them.
RuntimeCaptures* attach(
    ProjectWorkspaceView& workspace, RuntimeCaptures::Services services, SimulatorHooks simulator = {});

// The workspace's captures, once attached.
RuntimeCaptures* of(const ProjectWorkspaceView& workspace);

// For the browser's toolbar menu: the page's picture to the composer, and
// annotation of the page; each does nothing without the captures.
void attachBrowserScreenshot(ProjectWorkspaceView& workspace);
void startBrowserAnnotation(ProjectWorkspaceView& workspace);
bool canAttachBrowserScreenshot(const ProjectWorkspaceView& workspace);

} // namespace RuntimeCapturePiece
} // namespace vosk
