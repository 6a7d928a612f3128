#pragma once

namespace vosk::BrowserTabClearance {

// The room the chat column keeps at its bottom for the browser's pull tab.
inline constexpr double tabHeight = 20;

struct Inputs {
    bool isSimulatorFullScreenPresented = false;
    bool isBrowserClosing = false;
    bool isSideBySide = false;
    bool showSimulator = false;
    bool isBrowserOverlayPresented = false;
    bool isBrowserPulled = false;
    // The browser's dismiss drag is under way.
    bool isDismissDragging = false;
};

// None under a full-screen simulator or a closing browser; the tab's height
// over a compact chat that a runtime layer covers; elsewhere only while the
// tab is pulled or dragged.
double of(const Inputs& inputs);

} // namespace vosk::BrowserTabClearance
