#pragma once

#include "Core/Browser/WindowStates.h"

#include <QHash>

namespace vosk::testing {

// Windows as the test sets them: each host view's window state, whether a
// window is in the foreground, and the changes the test announces.
class FakeWindowStates final : public WindowStates {
public:
    bool hasForegroundWindow() const override { return foreground; }
    HostWindowState stateOf(const QObject* view) const override
    {
        return states.value(view, HostWindowState::noWindow);
    }

    void set(const QObject* view, HostWindowState state) { states.insert(view, state); }
    void activate() { emit applicationActivated(); }
    void changeVisibility() { emit windowVisibilityChanged(); }

    bool foreground = true;
    QHash<const QObject*, HostWindowState> states;
};

} // namespace vosk::testing
