/*
 * Decides in two stages how a prompt goes out: route finds where it is sent from, then step turns
 * that into a plain send, a capture or a refusal. Both work from the same inputs and change
 * nothing.
 */
#include "Core/WorkspaceRuntime/InputBarSend.h"

namespace vosk::InputBarSend {
namespace {

// A picture is wanted: refused while another is taken or a turn runs, and
// when its strokes would make a sixth attachment.
Step captureOrRefuse(const Inputs& inputs, Step capture)
{
    if (inputs.isCapturing || inputs.isProcessing)
        return Step::refuse;
    // Only a picture with strokes is held to the limit; without them the capture goes ahead
    // however many attachments are pending.
    if (addsAnnotatedPicture(inputs) && inputs.pendingAttachments >= BrowserScreenshotRules::mostAttachments)
        return Step::refuse;
    return capture;
}

bool columnIsAnnotated(const Inputs& inputs)
{
    return inputs.isBrowserAnnotationMode || inputs.isSimulatorAnnotationMode;
}

} // namespace

Route route(const Inputs& inputs)
{
    const RuntimeFront& front = inputs.front;
    if (front.isBrowserComposerShowing())
        return Route::browserInFront;
    // Tested before the simulator, so a simulator standing in the side column takes the column's
    // route.
    if (front.showsRuntimeColumn)
        return Route::runtimeColumn;
    if (front.showSimulator && !front.isSideBySide)
        return Route::simulatorOverChat;
    return Route::plain;
}

bool addsAnnotatedPicture(const Inputs& inputs)
{
    switch (route(inputs)) {
    case Route::browserInFront:
        return inputs.isBrowserAnnotationMode && inputs.browserHasInk;
    case Route::runtimeColumn:
        // The page's strokes count only while the chat has a browser session; otherwise the
        // simulator's strokes decide.
        if (inputs.isBrowserAnnotationMode && inputs.browserHasInk && inputs.front.hasBrowserSession)
            return true;
        return inputs.isSimulatorAnnotationMode && inputs.simulatorHasInk;
    case Route::simulatorOverChat:
        return inputs.isSimulatorAnnotationMode && inputs.simulatorHasInk;
    case Route::plain:
        return false;
    }
    return false;
}

Step step(const Inputs& inputs)
{
    switch (route(inputs)) {
    case Route::browserInFront:
        return captureOrRefuse(inputs, Step::sendFromBrowser);
    case Route::runtimeColumn:
        // Annotation mode alone is enough for a picture here, even with nothing drawn. Ink matters
        // only for the attachment limit.
        if (!columnIsAnnotated(inputs))
            return Step::sendNow;
        return captureOrRefuse(inputs, Step::sendAnnotatedFromColumn);
    case Route::simulatorOverChat:
        return captureOrRefuse(inputs, Step::sendWithSimulatorScreenshot);
    // Takes no picture, so the checks in captureOrRefuse do not apply.
    case Route::plain:
        return Step::sendNow;
    }
    return Step::sendNow;
}

} // namespace vosk::InputBarSend
