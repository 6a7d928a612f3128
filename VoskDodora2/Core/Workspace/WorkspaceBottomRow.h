#pragma once

namespace vosk {

// The one row below the workspace's bars: the browser's bottom bar while
// the browser stands in front of a compact chat, else the chat's composer.
enum class WorkspaceBottomRow { composer, browser };

namespace WorkspaceBottomRows {

struct Inputs {
    bool isSideBySide = false;
    bool isBrowserOverlayPresented = false;
    bool showSimulator = false;
    // The chat's browser session is found among the sessions.
    bool hasBrowserSession = false;
    // The screen can draw the browser's bottom bar at all.
    bool hasBrowserBottomBar = false;
};

// The compact browser is in front: presented, no simulator, the chat has a
// session, and not side by side.
bool isBrowserInFront(const Inputs& inputs);

WorkspaceBottomRow choose(const Inputs& inputs);

} // namespace WorkspaceBottomRows

} // namespace vosk
