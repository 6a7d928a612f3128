#pragma once

namespace vosk {

// Decides where a session's page lives (a host the person sees, a window
// nobody sees, or none) and keeps the idle timer that takes an idle page out
// of every window. The session asks it after each change that may move the
// page; GUI thread.
class WebPagePlacement {
public:
    virtual ~WebPagePlacement() = default;

    // Chooses the page's place now and moves it there.
    virtual void update() = 0;
    // The agent has just acted: the idle timer starts again.
    virtual void restartIdleTimer() = 0;
    // The session ends: stop every timer and observation, forget every host
    // and take the page out of every window. Nothing moves the page after it.
    virtual void tearDown() = 0;
};

} // namespace vosk
