#pragma once

#include "Core/Browser/WindowStates.h"

namespace vosk {

// The application's windows for the browser pages' placement: a shown
// window is in the foreground, a minimised or hidden one in the background,
// and a host view inside a hidden part of a window counts as in no window.
// Windows that are never shown on screen (the pages' stage) are none of the
// application's windows. Main thread.
class ApplicationWindowStates final : public WindowStates {
    Q_OBJECT

public:
    explicit ApplicationWindowStates(QObject* parent = nullptr);

    static ApplicationWindowStates& shared();

    bool hasForegroundWindow() const override;
    HostWindowState stateOf(const QObject* view) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vosk
