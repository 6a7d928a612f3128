#pragma once

#include "Core/Workspace/WorkspacePane.h"

// What the workspace tells the browser's pull tab.
namespace vosk::BrowserPullTabArguments {

struct Inputs {
    WorkspacePane pane = WorkspacePane::chat;
    bool hasProject = false;
    bool isRegularWidth = false;
    double workspaceWidth = 0;
    bool isEndingSession = false;
    bool isPresented = false;
    bool isMoving = false;
    bool isKeyboardVisible = false;
    bool isPageWorthKeeping = false;
};

struct Arguments {
    // No full pane covers the chat, the width is measured and the page is
    // not ending.
    bool isAllowed = false;
    // The presented layer at rest covers the tab; otherwise the keyboard does.
    bool isCovered = false;
    bool isResting = false;
    bool canEnd = false;
    double edge = 16;

    bool operator==(const Arguments&) const = default;
};

Arguments of(const Inputs& inputs);

} // namespace vosk::BrowserPullTabArguments
