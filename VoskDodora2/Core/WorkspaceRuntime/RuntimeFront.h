#pragma once

namespace vosk {

// What stands in front of the person in a workspace with a runtime: the
// facts the composer, its page menu and the input bar's send read.
struct RuntimeFront {
    bool isBrowserOverlayPresented = false;
    bool showSimulator = false;
    // The chat's page is among the browser sessions.
    bool hasBrowserSession = false;
    bool isSideBySide = false;
    // In the compact browser: its composer, not its address bar, shows.
    bool isBrowserComposerRevealed = false;
    // Side by side, the runtime stands in the side column.
    bool showsRuntimeColumn = false;

    // The compact browser over the chat.
    bool isBrowserInFront() const;
    bool isBrowserComposerShowing() const;
    // The composer's page menu and annotation act on the page: its own in
    // the compact browser, or the chat's beside a page in the side column.
    bool composerTargetsBrowser() const;

    bool operator==(const RuntimeFront&) const = default;
};

} // namespace vosk
