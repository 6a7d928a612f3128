#pragma once

// What the chat's composer offers for the runtime on screen: its runtime
// buttons (Camera and Annotate, or done while annotating), which surface
// they act on, and which page menu its attachment menu ends with.
namespace vosk::ComposerRuntimeControls {

struct Snapshot {
    bool showSimulator = false;
    bool isBrowserOverlayPresented = false;
    bool chatHasBrowserPage = false;
    bool isSideBySide = false;
    bool isBrowserComposerRevealed = false;
    // The runtime stands in the side column beside the chat.
    bool showsRuntimeColumn = false;
    bool isBrowserAnnotationMode = false;
    bool isSimulatorAnnotationMode = false;
    // A screenshot for a prompt or an attachment is being taken.
    bool isCaptureRunning = false;
};

enum class PageMenu { none, browserPage, simulatorScreen };

struct Values {
    // The runtime buttons take the place of the attachment menu's sources.
    bool showsRuntimeButtons = false;
    // The buttons and menus act on the browser page, not the simulator.
    bool targetsBrowser = false;
    bool isAnnotationMode = false;
    bool isControlDisabled = false;
    PageMenu pageMenu = PageMenu::none;

    bool operator==(const Values&) const = default;
};

// The compact browser over the chat with its own composer open.
bool isBrowserComposerShowing(const Snapshot& snapshot);
Values values(const Snapshot& snapshot);

} // namespace vosk::ComposerRuntimeControls
