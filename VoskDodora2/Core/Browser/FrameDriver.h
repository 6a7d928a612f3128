#pragma once

#include <functional>

namespace vosk {

// One display frame, in seconds of a monotonic clock: when the current frame
// was shown and when the frame being made now will be.
struct DisplayFrame {
    double timestamp = 0;
    double targetTimestamp = 0;
};

// What hands the chrome's physics a call per display frame while it moves.
// The application's driver ticks on a precise timer (PreciseFrameDriver);
// tests hand frames of their own times.
class FrameDriver {
public:
    using FrameAction = std::function<void(const DisplayFrame&)>;

    virtual ~FrameDriver() = default;

    // Replaces the per-frame action; starts the frames when none run. The
    // action may stop the driver.
    virtual void start(FrameAction action) = 0;
    // No more frames; the action is dropped.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

} // namespace vosk
