#pragma once

#include "Core/WorkspaceRuntime/BrowserScreenshotRules.h"
#include "Core/WorkspaceRuntime/RuntimeFront.h"

#include <cstddef>

namespace vosk {

// How a prompt sent from the workspace's input bar goes out: with a fresh
// picture of what the runtime shows in front of the person, with the strokes
// drawn over it, or at once. Every picture is taken under the workspace's
// one capture flag, so a send that finds a capture running, or the chat
// still working on a turn, is refused and leaves the draft as it was.
namespace InputBarSend {

// Where the prompt is sent from, the first that applies.
enum class Route {
    // The compact browser stands over the chat with its own composer open.
    browserInFront,
    // Side by side, the runtime (a page or a simulator) in the side column.
    runtimeColumn,
    // Not side by side, a simulator over the chat.
    simulatorOverChat,
    plain,
};

// What the send does.
enum class Step {
    refuse,
    sendNow,
    // Pictures the page (with its strokes in annotation mode) and sends.
    sendFromBrowser,
    // Pictures the annotated page or simulator of the side column and sends.
    sendAnnotatedFromColumn,
    // Pictures the simulator (annotated or not) and sends.
    sendWithSimulatorScreenshot,
};

struct Inputs {
    RuntimeFront front;
    bool isBrowserAnnotationMode = false;
    bool isSimulatorAnnotationMode = false;
    // Some stroke over the page, or over the simulator, has a point.
    bool browserHasInk = false;
    bool simulatorHasInk = false;
    // The capture flag.
    bool isCapturing = false;
    bool isProcessing = false;
    std::size_t pendingAttachments = 0;
};

Route route(const Inputs& inputs);

// Whether the send would add a picture with strokes drawn over it: such a
// picture is the point of the prompt, so with no room left for it the
// prompt is refused rather than sent without it.
bool addsAnnotatedPicture(const Inputs& inputs);

Step step(const Inputs& inputs);

} // namespace InputBarSend
} // namespace vosk
