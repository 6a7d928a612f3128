#pragma once

#include <QObject>

namespace vosk {

// Where a host view is, as the page's placement sees it: windows play the
// part of scenes, and a window is in the foreground while it is shown.
enum class HostWindowState {
    // The view is in no window.
    noWindow,
    // The view's window belongs to none of the application's windows (a
    // window of its own).
    windowWithoutScene,
    // Shown and active.
    foregroundActive,
    // Shown, another window is active.
    foregroundInactive,
    // Minimised or hidden.
    background,
    // The window is closing or was never attached.
    unattached,
};

// The application's windows as the browser pages' placement needs them,
// with the changes that move a page. The real one watches the application's
// windows; tests set the states. Main thread.
class WindowStates : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether one of the application's windows is in the foreground (active
    // or inactive): while none is, the application is in the background.
    virtual bool hasForegroundWindow() const = 0;
    // The state of the window a view (a host of a page) is in.
    virtual HostWindowState stateOf(const QObject* view) const = 0;

signals:
    void applicationActivated();
    // A window went to the background or is coming to the foreground.
    void windowVisibilityChanged();
};

} // namespace vosk
