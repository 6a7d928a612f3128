#pragma once

#include "Core/Browser/FrameDriver.h"

#include <QElapsedTimer>
#include <QTimer>

namespace vosk {

// Display frames at 125 per second from a precise timer on the thread that
// made the driver (the GUI thread), timed by a monotonic clock: the desktop's
// stand-in for a display link that asks for 60 to 120 frames, preferring 120.
class PreciseFrameDriver final : public FrameDriver {
public:
    static constexpr int frameIntervalMilliseconds = 8;

    PreciseFrameDriver();

    void start(FrameAction action) override;
    void stop() override;
    bool isRunning() const override { return m_timer.isActive(); }

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    FrameAction m_action;
};

} // namespace vosk
